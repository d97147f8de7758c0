/*
 * Builds message-box requests for the platform box from a text, an icon, buttons and a title id.
 */
#include "base/ErrorBox.h"

#include "base/StringTable.h"

void ShowErrorBox(IMessageBox& box, const QString& description) {
    // Title 1033 is the table's "Error".
    box.show({description, MsgIcon::Critical, MsgButtons::Ok, MsgButton::Ok, LoadResString(1033)});
}

MsgButton ShowMessage(IMessageBox& box, const QString& text, MsgIcon icon, MsgButtons buttons,
                      int titleId, MsgButton defaultButton) {
    return box.show({text, icon, buttons, defaultButton, LoadResString(titleId)});
}
