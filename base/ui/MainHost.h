#pragma once
// What the main window offers the other windows: the status-bar setters, the hourglass, the count
// of data-set windows, the toolbar state, the menu-state routine and the fourteen menu forwarders.
// The data-set window and the dialogues reach the main window only through this.
#include <QString>

class QWidget;

class MainHost {
public:
    virtual ~MainHost() = default;

    // The main window itself, as owner of modeless windows (the wait window) and parent of boxes.
    virtual QWidget* MainWidget() = 0;

    virtual int NumDocs() = 0;
    virtual void SetStatusBarCOM(const QString& strCOMPort, const QString& strBaudrate) = 0;
    virtual void SetStatusBarDevice(const QString& strDeviceName, const QString& strSerNum) = 0;
    virtual void SetStatusBarUserName(const QString& strUserName) = 0;
    // 11 hourglass, 0 default; passed on to every data-set window.
    virtual void SetMousePointer(int intMousePointerVal) = 0;
    virtual bool ToolbarIsChecked() = 0;
    // A meter dialogue waits in a yield of the one thread: a window it uses must not close now.
    virtual bool MeterBusy() = 0;
    // A data-set window's command (import, save, export, print) has started or ended: the main
    // window's toolbar buttons that act on it follow.
    virtual void DocumentBusyChanged() {}
    // False only from a data-set window that is unloading (it is still counted then).
    virtual bool UpdateMenuAndToolbar(bool fDocumentStays) = 0;

    virtual void MenuFileNew() = 0;
    virtual void MenuFileOpen() = 0;
    virtual void MenuFileExit() = 0;
    virtual void MenuDeviceSearch() = 0;
    virtual void MenuChangeUser() = 0;
    virtual void MenuProgsUserDef() = 0;
    virtual void MenuCalProtPH() = 0;
    virtual void MenuCalProtTurb() = 0;
    virtual void MenuViewToolbar() = 0;
    virtual void MenuWindowCascade() = 0;
    virtual void MenuWindowTileHorizontal() = 0;
    virtual void MenuWindowTileVertical() = 0;
    virtual void MenuHelpApp() = 0;
    virtual void MenuHelpAbout() = 0;
};
