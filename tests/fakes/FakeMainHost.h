/*
 * Stands in for MainHost in tests: MainWidget hands out a plain widget owned by the fake, and the
 * other overrides do nothing or give fixed answers (no documents, toolbar checked, meter idle,
 * menu update succeeding).
 */
#pragma once
// The main window as the program and record windows see it: it owns their wait window and records
// the mouse pointer they set.
#include "base/ui/MainHost.h"

#include <QList>
#include <QWidget>

class FakeMainHost : public MainHost {
public:
    QWidget window;
    // Each code passed to SetMousePointer, in call order, so a test can check a set-and-restore
    // pair.
    QList<int> pointers;

    QWidget* MainWidget() override { return &window; }
    int NumDocs() override { return 0; }
    void SetStatusBarCOM(const QString&, const QString&) override {}
    void SetStatusBarDevice(const QString&, const QString&) override {}
    void SetStatusBarUserName(const QString&) override {}
    void SetMousePointer(int code) override { pointers << code; }
    bool ToolbarIsChecked() override { return true; }
    bool MeterBusy() override { return false; }
    bool UpdateMenuAndToolbar(bool) override { return true; }
    void MenuFileNew() override {}
    void MenuFileOpen() override {}
    void MenuFileExit() override {}
    void MenuDeviceSearch() override {}
    void MenuChangeUser() override {}
    void MenuProgsUserDef() override {}
    void MenuCalProtPH() override {}
    void MenuCalProtTurb() override {}
    void MenuViewToolbar() override {}
    void MenuWindowCascade() override {}
    void MenuWindowTileHorizontal() override {}
    void MenuWindowTileVertical() override {}
    void MenuHelpApp() override {}
    void MenuHelpAbout() override {}
};
