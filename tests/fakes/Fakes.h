#pragma once
// Fakes of the platform services for headless tests.
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/SpecialFolders.h"
#include "platform/Trash.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// Records every box and answers from a queue; an empty queue answers with the default button.
class FakeMessageBox : public IMessageBox {
public:
    MsgButton show(const MessageRequest& request) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;

    QList<MessageRequest> shown;
    QList<MsgButton> answers;
    // Called when a box is shown, before it is answered (lets a test act "while the box is up").
    std::function<void(const MessageRequest&)> onShow;

    struct InputCall {
        QString prompt, title, defaultText;
    };
    QList<InputCall> inputs;
    QList<std::optional<QString>> inputAnswers;

    void clear() { shown.clear(); inputs.clear(); }
    // Texts of the boxes shown, for compact assertions.
    QStringList texts() const;
};

class FakeFileDialogs : public IFileDialogs {
public:
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;

    QList<FileDialogRequest> openRequests, saveRequests;
    QList<std::optional<QString>> openAnswers, saveAnswers; // empty queue: cancelled
};

class FakeClock : public IClock {
public:
    qint64 monotonicSeconds() const override { return seconds; }
    QDateTime now() const override { return wallClock; }
    qint64 seconds = 0;
    QDateTime wallClock = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
};

class FakeSettingsStore : public ISettingsStore {
public:
    QVariant value(const QString& section, const QString& key,
                   const QVariant& defaultValue) const override {
        return values.value(section + QLatin1Char('/') + key, defaultValue);
    }
    void setValue(const QString& section, const QString& key, const QVariant& value) override {
        values.insert(section + QLatin1Char('/') + key, value);
    }
    QMap<QString, QVariant> values;
};

// Special folders inside one temporary directory: docs/, appdata/, program/.
class FakeSpecialFolders : public ISpecialFolders {
public:
    FakeSpecialFolders();
    QString documents() const override { return docs; }
    QString appData() const override { return app; }
    QString programFolder() const override { return program; }
    QTemporaryDir dir;
    QString docs, app, program;
};

class FakeTrash : public ITrash {
public:
    bool moveToTrash(const QString& path, QString* error) override;
    QStringList moved;
    QStringList failPaths; // these fail with "locked"
};

class FakeHelp : public IHelp, public IBrowser {
public:
    bool showTopic(const QString& helpFile, int contextId) override {
        topics.append({helpFile, contextId});
        return true;
    }
    bool openUrl(const QUrl& url) override {
        urls.append(url);
        return true;
    }
    QList<QPair<QString, int>> topics;
    QList<QUrl> urls;
};

// Loads the edition's string table (all four are compiled into every test).
void useEdition(const QString& edition);
