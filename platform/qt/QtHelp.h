#pragma once
// The help viewer: a small window of the program's own that shows the pages of a compiled help
// file (.chm), with their pictures, style sheets and links read from inside the file. No outside
// viewer is needed.
#include "platform/Help.h"

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>
#include <memory>

class ChmArchive;

// Resolves the "chm:" addresses of the pages against the open help file.
class ChmBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit ChmBrowser(QWidget* parent = nullptr);
    ~ChmBrowser() override;
    // The help file whose pages it shows.
    void setArchive(std::unique_ptr<ChmArchive> archive);
    const ChmArchive* archive() const { return m_archive.get(); }
    // Shows a page of the file, such as "/index.html".
    void showPage(const QString& internalPath);

    static QUrl urlOf(const QString& internalPath);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::unique_ptr<ChmArchive> m_archive;
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner = nullptr);
    ChmBrowser* browser() const { return m_browser; }

private:
    ChmBrowser* m_browser;
};

class QtHelp : public IHelp {
public:
    ~QtHelp() override;
    // Opens the help file and shows the page of the context id (0: the contents). False, and
    // nothing shown, when the file cannot be read or maps no page to the id.
    bool showTopic(const QString& helpFile, int contextId) override;

    // The viewer, once a topic was shown (for tests).
    HelpWindow* window() const { return m_window; }

private:
    QPointer<HelpWindow> m_window;
    QString m_openFile;
};
