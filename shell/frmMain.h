#pragma once
// The multiple-document main window: menus, toolbar, seven-panel status bar, the frame of the
// data-set window, and the members the other windows call (MainHost). Its load creates the global
// service objects; its unload stores its placement and releases them.
// Its members live by concern: frmMain.cpp (load, status bar, menu state, close and unload),
// frmMainMenus.cpp (menus, toolbar and their commands), frmMainDocuments.cpp (the data-set
// windows), frmMainLink.cpp (the serial link); MainStatusBar and MainPlacement are its parts.
#include "base/ui/MainHost.h"
#include "shell/UpdateMenuAndToolbar.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

class Services;
class frmDocument;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

class frmMain : public QMainWindow, public MainHost {
    Q_OBJECT
public:
    static constexpr int DefaultLeft = 1000, DefaultTop = 1000; // twips
    static constexpr int DefaultWidth = 6500, DefaultHeight = 6500;
    static constexpr int PanelWidth = 2540;
    static constexpr int PanelCount = 7;

    explicit frmMain(Services& services, QWidget* parent = nullptr);
    ~frmMain() override;

    // The load: localises, restores the placement, creates the global service objects (the port
    // probe runs here), opens the first data-set window and computes the menu state. Run once,
    // before the window is first shown.
    void Load();
    bool IsLoaded() const { return m_loaded; }
    // The unload ran: the placement is stored and the service objects are released.
    bool IsUnloaded() const { return m_unloaded; }

    // MainHost
    QWidget* MainWidget() override { return this; }
    int NumDocs() override;
    void SetStatusBarCOM(const QString& strCOMPort, const QString& strBaudrate) override;
    void SetStatusBarDevice(const QString& strDeviceName, const QString& strSerNum) override;
    void SetStatusBarUserName(const QString& strUserName) override;
    void SetMousePointer(int intMousePointerVal) override;
    bool ToolbarIsChecked() override;
    bool UpdateMenuAndToolbar(bool fDocumentStays) override;

    void MenuFileNew() override;
    void MenuFileOpen() override;
    void MenuFileExit() override;
    void MenuDeviceSearch() override;
    void MenuChangeUser() override;
    void MenuProgsUserDef() override;
    void MenuCalProtPH() override;
    void MenuCalProtTurb() override;
    void MenuViewToolbar() override;
    void MenuWindowCascade() override;
    void MenuWindowTileHorizontal() override;
    void MenuWindowTileVertical() override;
    void MenuHelpApp() override;
    void MenuHelpAbout() override;

    // The serial link, for the dialogues that address it through the main window.
    bool COMInit(int intPortNum, const QString& strBaudrate, int intMaxAnswTime_s);
    bool COMDeinit();
    bool COMStop();
    bool COMContinue();
    bool COMChangeAnswerTime(int intMaxAnswTime_s);
    bool COMSendAndReceive(const QByteArray& strSend, QByteArray& strAnswer);

    // Closes every data-set window (each may ask to save) and opens one new, maximised one, filled
    // from the measured-value file when a path is given; none when a window stays open.
    void NewDocumentWindow(const QString& path);
    // True when no data-set window is left; false when one stayed open (the user kept it). A window
    // whose user wanted to save, but whose save failed, is asked again.
    bool CloseAllDocuments();
    // Closes the first data-set window (it may ask to save and stay); false when there is none.
    bool CloseFirstDocument();
    // The data-set window the toolbar's Save, Print, Import and Export act on, or nullptr.
    frmDocument* ActiveDocument() const;
    QList<frmDocument*> Documents() const;

    // The menu state last computed, and the one shown (with a running meter dialogue over it).
    MenuState LastMenuState() const { return m_menuState; }
    bool MeterBusy() override;
    void DocumentBusyChanged() override;
    // A data-set window's command (import, save, export, print, open) is running.
    bool DocumentBusy() const;

    // A command has returned to the main loop: a close that waited for a meter dialogue goes on.
    void CommandDone();

    QString HelpFile() const;
    void ShowHelpTopic(int context);
    // The panel texts 1..7.
    QString PanelText(int panel) const;

    // The placement helpers, in twips; exposed for the start-up and for tests.
    QRect StoredPlacement() const; // the stored or the default place, checked
    void StorePlacement();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    void ToolbarButtonClick(QAction* button);
    void ApplyMenuState();
    void UpdateClock();
    void ShowMenusOf(frmDocument* doc);
    void DocumentDestroyed(frmDocument* doc);
    void OnSubWindowActivated(QMdiSubWindow* sub);
    void TileSubWindows(bool horizontal);
    void RestorePlacement();
    void LoadIcon();
    void Unload();
    // Closes the data-set windows, first to last; true when none is left. A window that stays open
    // ends the closing, unless askAgainAfterFailedSave and its user wanted to save but the save
    // did not happen: then it is asked again, until it closes or the user answers No.
    bool CloseDocuments(bool askAgainAfterFailedSave);

    Services& m_services;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_closePending = false;
    bool m_toolbarShown = true;
    MenuState m_menuState;

    QMdiArea* m_mdi;
    QToolBar* tbToolBar;
    QStatusBar* sbStatusBar;
    QLabel* m_panels[PanelCount];
    QTimer* m_clockTimer;

    QList<QMenu*> m_ownMenus;
    QMenu* mnuFile;
    QMenu* mnuDevice;
    QMenu* mnuDataExchange;
    QMenu* mnuCalProtocols;
    QMenu* mnuPrograms;
    QMenu* mnuView;
    QMenu* mnuWindow;
    QMenu* mnuHelp;
    QAction* mnuFileNew;
    QAction* mnuFileOpen;
    QAction* mnuFileExit;
    QAction* mnuDeviceSearch;
    QAction* mnuChangeUser;
    QAction* mnuCalProtPH;
    QAction* mnuCalProtTurb;
    QAction* mnuProgsUserDef;
    QAction* mnuViewToolbar;
    QAction* mnuHelpApp;
    QAction* mnuHelpAbout;

    QList<frmDocument*> m_docs; // loaded data-set windows, in the order they were opened
    // The last active data-set window, and whose menus the menu bar shows (null: the main
    // window's). Held as QObject: while a window reports its destruction these still point at it,
    // and it is no frmDocument any more, so only qobject_cast may turn them back into one.
    QPointer<QObject> m_activeDoc;
    QPointer<QObject> m_menusOf;
};
