#pragma once
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"

#include <QPointer>
#include <QWidget>

// The window the program's boxes and file dialogs belong to: the modal dialog the user is in (the
// login, a console), else the main window. Never the active window as such: that may be a modeless
// window (the wait window) that closes while the box runs, and Qt deletes a closed window with
// WA_DeleteOnClose in the next event loop, the box's own, together with its children.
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

private:
    const DialogOwner& m_owner;
};

class QtFileDialogs : public IFileDialogs {
public:
    explicit QtFileDialogs(const DialogOwner& owner) : m_owner(owner) {}
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    // "desc|*.csv|All|*.*" -> "desc (*.csv);;All (*.*)"
    static QString toQtFilter(const QString& classicFilter);

private:
    const DialogOwner& m_owner;
};

class QtBrowser : public IBrowser {
public:
    bool openUrl(const QUrl& url) override;
};
