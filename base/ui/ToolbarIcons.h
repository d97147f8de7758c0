#pragma once
// The pictures the windows carry in their image lists, compiled into the program: the main
// window's toolbar pictures by the keys of its buttons ("New", "Open", "Save", "Print", "Import",
// "Export", "UsrProgs"), the banner "Head" across the top of the About box, the data-set window
// and the program console, and "ChangeWorkDir" of the console's change-directory button.
#include <QIcon>
#include <QPixmap>
#include <QString>

// The picture of a key; a null pixmap for an unknown key.
QPixmap ImageListPicture(const QString& key);
// The same as an icon, for toolbar buttons; a null icon for an unknown key.
QIcon ToolbarIcon(const QString& key);
