#include "shell/basMain.h"

#include "base/CLogin.h"
#include "base/ErrorBox.h"
#include "base/StringTable.h"
#include "base/ui/frmWait.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "shell/Services.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"

#include <optional>

namespace {
QString offline() {
    return LoadResString(1062);
}
} // namespace

namespace {
// The identification under the wait window. The window is held here for the search's length and
// is gone when this returns: a closed window left for Qt to delete later would be deleted inside
// the next event loop, that of the box that reports the result. Nothing when the menu form's
// wait window refused its text.
std::optional<int> RecogniseUnderWait(frmMain& main, bool menuForm, QString& deviceName,
                                      QString& serialNumber) {
    Services& s = services();
    frmWait wait(&main, s.messageBox(), s.programFolder(), [&s] { s.StopMeterOperations(); });
    wait.show();
    const bool textSet = wait.SetText(LoadResString(1071));
    if (menuForm && !textSet) {
        wait.close();
        return std::nullopt;
    }
    const int result = s.device().Recognise(deviceName, serialNumber);
    // Already unloaded when its Cancel stopped the search; closing it again does nothing.
    wait.close();
    return result;
}

void ReportSearch(frmMain& main, int result, const QString& deviceName,
                  const QString& serialNumber) {
    Services& s = services();
    IMessageBox& box = s.messageBox();
    if (result == CDevice::FirmwareTooOld) {
        ShowErrorBox(box, LoadResString(1201) + QStringLiteral("\r\n") + LoadResString(1202));
        return;
    }
    if (result != CDevice::Recognised) {
        ShowErrorBox(box, LoadResString(1060));
        return;
    }
    main.SetStatusBarCOM(QStringLiteral("COM ") + QString::number(s.communication().COMPort()),
                         s.communication().Baudrate() + QStringLiteral(" Baud"));
    const MsgButton answer =
        ShowMessage(box, deviceName + QLatin1Char(' ') + LoadResString(1061), MsgIcon::Information,
                    MsgButtons::OkCancel, 1054, MsgButton::Ok);
    if (answer == MsgButton::Ok) {
        main.SetStatusBarDevice(deviceName, serialNumber);
    } else {
        main.SetStatusBarCOM(offline(), QString());
        s.device().setOnline(false);
    }
}
} // namespace

void MeterSearch(frmMain& main, bool menuForm) {
    // One dialogue at a time: a search asked for while another meter dialogue waits is refused
    // (its menu item and button are off then as well).
    if (main.MeterBusy())
        return;

    if (menuForm)
        main.SetStatusBarDevice(QString(), QString());
    main.SetMousePointer(11);
    QString deviceName, serialNumber;
    const auto result = RecogniseUnderWait(main, menuForm, deviceName, serialNumber);
    main.SetMousePointer(0);
    if (!result) {
        ShowErrorBox(services().messageBox(), LoadResString(1151));
        return;
    }
    main.SetStatusBarCOM(offline(), QString());
    ReportSearch(main, *result, deviceName, serialNumber);

    if (menuForm) {
        main.NewDocumentWindow(QString());
        main.UpdateMenuAndToolbar(true);
    }
}

void ChangeUser(frmMain& main) {
    Services& s = services();
    const auto input = s.messageBox().input(LoadResString(1176), LoadResString(1208), QString());
    if (!input || input->isEmpty())
        return;
    // CLogin keeps ";" and line breaks out of the name and cuts it to its length.
    s.login().setUserName(*input);
    main.SetStatusBarUserName(s.login().UserName());
}

void Main(frmMain& main) {
    Services& s = services();
    main.SetStatusBarCOM(offline(), QString());

    {
        frmLogin login(s.login(), s.messageBox(), s.programFolder(), &main);
        login.exec();
    }
    if (!s.login().Successful()) {
        main.MenuFileExit();
        return;
    }
    if (s.login().SearchDevice())
        MeterSearch(main, false);
    main.SetStatusBarUserName(s.login().UserName());
    main.UpdateMenuAndToolbar(true);
    main.CommandDone();
}
