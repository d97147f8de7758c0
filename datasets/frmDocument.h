#pragma once
// The data-set window: one data set (a read-out of the meter or a measured-value file) in a grid,
// as a child window of the main window.
//
// This is the first, small form of the window; it grows into the full one (header, grid fill,
// save, export, print, close question). What the main window relies on stays as it is here:
//   - construction builds the window; Load() runs the load (the main window counts the window
//     from before Load() on, so the menu state sees it);
//   - FillFromFile, MenuFileSave, MenuFilePrint, MenuImport, MenuExport, SetMousePointer;
//   - QueryClose() asks whether the window may close; closeEvent() refuses while
//     MainHost::MeterBusy(), else asks it and, when the window does close, calls
//     MainHost::UpdateMenuAndToolbar(false) while it is still counted;
//   - Menus(): the top-level menus of its own menu bar, which the main window shows in place of
//     its own while this window is active; the items mnuImport, mnuCalProtPH, mnuCalProtTurb,
//     mnuPrograms, mnuDeviceSearch, mnuFileNew, mnuFileOpen and mnuFileClose are QAction / QMenu
//     descendants of this window with those object names (the main window sets their state);
//   - HelpContextID() for F1.
// It reaches the main window only through MainHost.
#include "datasets/MValsRecord.h"

#include <QWidget>

class MainHost;
class QMenu;
class QMenuBar;
class QTableWidget;

class frmDocument : public QWidget {
    Q_OBJECT
public:
    explicit frmDocument(MainHost& host, QWidget* parent = nullptr);
    ~frmDocument() override;

    void Load();

    void FillFromFile(const QString& strPath);
    void MenuFileSave();
    void MenuFilePrint();
    void MenuImport();
    void MenuExport();
    void SetMousePointer(int intMousePointerVal);
    // The close question; false keeps the window open.
    bool QueryClose();
    int HelpContextID() const { return 10000; }
    QList<QMenu*> Menus() const;

    const MValsRecord& Record() const { return m_rec; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    bool ShowDocument(bool show);
    void NoDataSets();

    MainHost& m_host;
    MValsRecord m_rec;
    QString mstrFilePath;
    bool mfModified = false;

    QMenuBar* m_menuBar;
    QTableWidget* hfgMVals;
};
