#pragma once
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

// The window the program's boxes and file dialogs belong to: the modal dialog the user is in (the
// login, a console), else the main window. Never the active window as such: that may be a modeless
// window (the wait window) that closes while the box runs, and Qt deletes a closed window with
// WA_DeleteOnClose in the next event loop, the box's own, together with its children.
class QFileDialog;

class DialogOwner {
public:
    // Set by the start-up before the main window loads; a deleted main window counts as none.
    void setMainWindow(QWidget* main) { m_main = main; }
    QWidget* parentForDialog() const;

private:
    QPointer<QWidget> m_main;
};

// Message and input boxes as QMessageBox / QInputDialog, owned as DialogOwner says. A box whose
// owner goes away while it runs answers as if closed (Cancel, or No where there is no Cancel).
class QtMessageBox : public IMessageBox {
public:
    explicit QtMessageBox(const DialogOwner& owner) : m_owner(owner) {}
    MsgButton show(const MessageRequest& request) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;

    // The edition's own words for buttons ("Abbrechen" for Cancel): they win over Qt's
    // translation. A button without one shows Qt's text in the language of the translations
    // loaded.
    void setButtonTexts(const QMap<MsgButton, QString>& texts) { m_buttonTexts = texts; }

private:
    const DialogOwner& m_owner;
    QMap<MsgButton, QString> m_buttonTexts;
};

// The open and save dialogs. A dialog opens in the folder the request names, else in the folder
// of the last file chosen in this run, else in the documents folder, else in the home folder (the
// first of these that exists); a proposed name without a folder lies in that folder.
class QtFileDialogs : public IFileDialogs {
public:
    // documentsFolder: where the first dialog of a run opens (empty: the user's documents).
    explicit QtFileDialogs(const DialogOwner& owner, const QString& documentsFolder = {});
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;

    // "desc|*.csv|All|*.*" -> "desc (*.csv);;All (*.*)". A description that already ends in its
    // pattern, as the program's filters do ("CSV (separator-delimited) (*.csv)|*.csv"), is kept as
    // it is, so the pattern shows once.
    static QString toQtFilter(const QString& classicFilter);
    // The folder a dialog opens in now.
    QString startFolder(const FileDialogRequest& request) const;

private:
    std::optional<QString> chosen(std::optional<QString> path);
    QString startPath(const FileDialogRequest& request) const;
    QFileDialog* newDialog(const FileDialogRequest& request) const;

    const DialogOwner& m_owner;
    QString m_documentsFolder;
    QString m_lastFolder;
};

class QtBrowser : public IBrowser {
public:
    bool openUrl(const QUrl& url) override;
};
