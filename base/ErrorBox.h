#pragma once
#include "platform/MessageBox.h"

// The standard error box: the error's description, the critical icon, OK, and the title "Error"
// of the edition's table.
void ShowErrorBox(IMessageBox& box, const QString& description);
// A message box whose texts come from the table: text id, icon, buttons, title id.
MsgButton ShowMessage(IMessageBox& box, const QString& text, MsgIcon icon, MsgButtons buttons,
                      int titleId, MsgButton defaultButton = MsgButton::None);
