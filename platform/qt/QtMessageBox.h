#pragma once
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"

class QWidget;

// Message and input boxes as QMessageBox / QInputDialog, parented to the active window.
class QtMessageBox : public IMessageBox {
public:
    MsgButton show(const MessageRequest& request) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
};

class QtFileDialogs : public IFileDialogs {
public:
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    // "desc|*.csv|All|*.*" -> "desc (*.csv);;All (*.*)"
    static QString toQtFilter(const QString& classicFilter);
};

class QtBrowser : public IBrowser {
public:
    bool openUrl(const QUrl& url) override;
};
