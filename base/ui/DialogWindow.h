#pragma once
// What the program's dialogs share: the fixed dialog border (title bar and close box, no minimise
// or maximise button, no task-bar entry) and the window icon "Main.ico" of the folder Grafics,
// whose absence the window reports with the standard error box.
//
//   frmConsole::frmConsole(QWidget* owner, IMessageBox& box, const QString& programFolder)
//       : QDialog(owner, FixedDialogFlags), ... {
//       ...
//       LocalizeForm(this);
//       if (!LoadMainIcon(*this, box, programFolder))
//           return; // the load ends here, as with any failed step
//       ...
//   }
//
// A dialog gets an owner that outlives it (the main window, or the modal dialog that opened it),
// so that Qt centres it there and keeps it in front. It never owns a message box itself: boxes
// choose their owner on their own (platform/qt/QtMessageBox.h, DialogOwner).
#include <QString>
#include <Qt>

class CIni;
class IMessageBox;
class QLabel;
class QWidget;

inline constexpr Qt::WindowFlags FixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
    Qt::MSWindowsFixedSizeDialogHint;

// Sets "Main.ico" as the window's icon. A missing or unreadable picture shows the standard error
// box with the reason, leaves the icon as it was and returns false.
bool LoadMainIcon(QWidget& window, IMessageBox& box, const QString& programFolder);

// The manufacturer's logo that Settings.ini names, in imgLogo: the label takes the picture's size,
// or keeps its own (the About box's fixed frame). A logo that is named and exists but cannot be
// read shows the standard error box with the reason.
enum class LogoLoad { None, Loaded, Invalid };
enum class LogoLabel { FitsPicture, KeepsSize };
LogoLoad LoadLogo(QLabel& imgLogo, IMessageBox& box, const CIni& ini, const QString& programFolder,
                  LogoLabel label = LogoLabel::FitsPicture);
