#pragma once
// Message boxes and input boxes. Logic reports through this interface so that tests can answer
// from a script and check exactly what the user would have seen.
#include <QString>
#include <optional>

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgButton { None, Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // MsgButton::None means the first button of the set is the default.
    MsgButton defaultButton = MsgButton::None;
    QString title;
};

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    // Returns the button the user chose; closing the box counts as Cancel (or No for Yes/No).
    virtual MsgButton show(const MessageRequest& request) = 0;
    // An input box; nullopt when the user cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText) = 0;
};
