// The main window's own menus and toolbar, and the commands they run.
#include "shell/frmMain.h"

#include "base/StringTable.h"
#include "base/ui/Controls.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/MenuBuilder.h"
#include "calrecords/frmCalProtocolPH.h"
#include "calrecords/frmCalProtocolTurb.h"
#include "datasets/frmDocument.h"
#include "meter/SerialLink.h"
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "programs/CCalibration.h"
#include "programs/CUsrDefProg.h"
#include "programs/ProgramSession.h"
#include "programs/frmProgConsole.h"
#include "shell/Services.h"
#include "shell/basMain.h"
#include "shell/frmAbout.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
// Name of the dynamic property under which each toolbar action keeps its key; ToolbarButtonClick
// reads it back to pick the command.
const char* const kKeyProperty = "Key";
} // namespace

void frmMain::BuildMenus() {
    MenuBuilder menus(this);
    // Turns a pointer to a no-argument member into a callable bound to this window, so every menu
    // item below runs that member on this frmMain.
    const auto command = [this](void (frmMain::*member)()) {
        return [this, member] { (this->*member)(); };
    };

    mnuFile = menus.Menu("mnuFile", 1000);
    mnuFileNew = menus.Item(mnuFile, "mnuFileNew", 1001, command(&frmMain::MenuFileNew),
                            QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = menus.Item(mnuFile, "mnuFileOpen", 1002, command(&frmMain::MenuFileOpen),
                             QKeySequence(Qt::CTRL | Qt::Key_O));
    menus.Separator(mnuFile);
    mnuFileExit = menus.Item(mnuFile, "mnuFileExit", 1009, command(&frmMain::MenuFileExit));

    mnuDevice = menus.Menu("mnuDevice", 1110);
    mnuDeviceSearch =
        menus.Item(mnuDevice, "mnuDeviceSearch", 1207, command(&frmMain::MenuDeviceSearch));
    mnuChangeUser = menus.Item(mnuDevice, "mnuChangeUser", 1206, command(&frmMain::MenuChangeUser));

    mnuDataExchange = menus.Menu("mnuDataExchange", 1204);
    mnuCalProtocols = menus.SubMenu(mnuDataExchange, "mnuCalProtocols", 1216);
    mnuCalProtPH =
        menus.Item(mnuCalProtocols, "mnuCalProtPH", 1217, command(&frmMain::MenuCalProtPH));
    mnuCalProtTurb =
        menus.Item(mnuCalProtocols, "mnuCalProtTurb", 1218, command(&frmMain::MenuCalProtTurb));

    mnuPrograms = menus.Menu("mnuPrograms", 1072);
    mnuProgsUserDef =
        menus.Item(mnuPrograms, "mnuProgsUserDef", 1073, command(&frmMain::MenuProgsUserDef));

    mnuView = menus.Menu("mnuView", 1010);
    mnuViewToolbar =
        menus.CheckItem(mnuView, "mnuViewToolbar", 1011, true, command(&frmMain::MenuViewToolbar));

    mnuWindow = menus.Menu("mnuWindow", 1012);
    menus.Item(mnuWindow, "mnuWindowCascade", 1013, command(&frmMain::MenuWindowCascade));
    menus.Item(mnuWindow, "mnuWindowTileHorizontal", 1014,
               command(&frmMain::MenuWindowTileHorizontal));
    menus.Item(mnuWindow, "mnuWindowTileVertical", 1015, command(&frmMain::MenuWindowTileVertical));
    // The Window menu and its three items are built, but its menu action starts hidden and
    // disabled.
    MenuBuilder::HideAndDisable(mnuWindow->menuAction());

    mnuHelp = menus.Menu("mnuHelp", 1016);
    mnuHelpApp = menus.Item(mnuHelp, "mnuHelpApp", 1018, command(&frmMain::MenuHelpApp));
    menus.Separator(mnuHelp);
    mnuHelpAbout = menus.Item(mnuHelp, "mnuHelpAbout", 1019, command(&frmMain::MenuHelpAbout));

    // Kept so that ShowMenusOf can put these menus back on the bar whenever it is given no
    // document.
    m_ownMenus = menus.Menus();
    for (QMenu* m : m_ownMenus)
        menuBar()->addMenu(m);
}

void frmMain::BuildToolbar() {
    tbToolBar = NewControl<QToolBar>(this, "tbToolBar");
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    // The toolbar is shown and hidden through View > Toolbar only, so the check mark stays true.
    tbToolBar->toggleViewAction()->setEnabled(false);
    // The main window's default right-click menu would list the toolbar's toggle action; turning
    // it off leaves View > Toolbar as the only switch.
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, tbToolBar);

    struct Button {
        const char* key;
        int toolTipId;
    };
    // A null key marks a separator. The key also serves as the icon name, the object name and the
    // property, so "Print" loads ":/icons/Print.png" and is found again as "Print" by
    // ApplyMenuState and ToolbarButtonClick.
    const Button buttons[] = {
        {"New", 1020}, {"Open", 1021},   {"Save", 1022},   {nullptr, 0}, {"Print", 1023},
        {nullptr, 0},  {"Import", 1147}, {"Export", 1148}, {nullptr, 0}, {"UsrProgs", 1102}};
    for (const Button& b : buttons) {
        if (!b.key) {
            tbToolBar->addSeparator();
            continue;
        }
        const QString key = QLatin1String(b.key);
        QAction* button =
            tbToolBar->addAction(QIcon(QStringLiteral(":/icons/%1.png").arg(key)), key);
        // ApplyMenuState finds the button by this object name through findChild.
        button->setObjectName(key);
        button->setProperty(kKeyProperty, key);
        setToolTipId(button, b.toolTipId);
        // The lambda captures the action itself, so one handler serves every button and tells them
        // apart by the property.
        connect(button, &QAction::triggered, this, [this, button] { ToolbarButtonClick(button); });
    }
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void frmMain::ApplyMenuState() {
    // Starts from the stored state and narrows it once for a busy meter and again for a busy
    // data-set window; both narrowings can apply together.
    MenuState s = MeterBusy() ? WhileMeterBusy(m_menuState) : m_menuState;
    if (DocumentBusy())
        s = WhileDocumentBusy(s);
    auto setEnabled = [](QObject* root, const QString& name, bool enabled) {
        // A menu is enabled through its menu action; an item is an action.
        if (auto* menu = root->findChild<QMenu*>(name))
            menu->menuAction()->setEnabled(enabled);
        else if (auto* item = root->findChild<QAction*>(name))
            item->setEnabled(enabled);
    };
    // The menus of every data-set window are set, not just those of the active one. findChild
    // searches a window's descendants by name, and a name that window lacks is skipped silently.
    for (frmDocument* doc : Documents()) {
        setEnabled(doc, QStringLiteral("mnuImport"), s.import);
        setEnabled(doc, QStringLiteral("mnuCalProtPH"), s.calProtPH);
        setEnabled(doc, QStringLiteral("mnuCalProtTurb"), s.calProtTurb);
        setEnabled(doc, QStringLiteral("mnuPrograms"), s.programs);
        setEnabled(doc, QStringLiteral("mnuDeviceSearch"), s.deviceSearch);
        setEnabled(doc, QStringLiteral("mnuFileNew"), s.fileNew);
        setEnabled(doc, QStringLiteral("mnuFileOpen"), s.fileOpen);
        setEnabled(doc, QStringLiteral("mnuFileClose"), s.fileClose);
    }
    // The main window's own items get the same values; import and fileClose have no item here.
    mnuFileNew->setEnabled(s.fileNew);
    mnuFileOpen->setEnabled(s.fileOpen);
    mnuCalProtPH->setEnabled(s.calProtPH);
    mnuCalProtTurb->setEnabled(s.calProtTurb);
    mnuPrograms->menuAction()->setEnabled(s.programs);
    mnuDeviceSearch->setEnabled(s.deviceSearch);
    // New and Open share their flags with the menu items, while the other buttons have flags of
    // their own.
    const std::pair<const char*, bool> buttons[] = {
        {"New", s.fileNew},     {"Open", s.fileOpen},  {"UsrProgs", s.btnUsrProgs},
        {"Save", s.btnSave},    {"Print", s.btnPrint}, {"Import", s.btnImport},
        {"Export", s.btnExport}};
    for (const auto& [key, enabled] : buttons)
        if (auto* button = tbToolBar->findChild<QAction*>(QLatin1String(key)))
            button->setEnabled(enabled);
}

// ---- menu commands ---------------------------------------------------------------------------

void frmMain::MenuFileNew() {
    // An empty path opens an empty window without reading any file.
    NewDocumentWindow(QString());
}

void frmMain::MenuFileOpen() {
    // The same check as in NewDocumentWindow, made first so that no file dialog opens when the
    // window could not be replaced anyway.
    if (MeterBusy() || DocumentBusy())
        return;
    FileDialogRequest request;
    request.title = LoadResString(1021);
    request.filter = LoadResString(1113) + QStringLiteral(" (*.csv)|*.csv");
    request.fileMustExist = true;
    request.overwritePrompt = false;
    // The result is empty when the dialog is cancelled; otherwise it holds the chosen path.
    const auto path = m_services.fileDialogs().openFile(request);
    if (!path)
        return; // cancelled: silently
    NewDocumentWindow(*path);
}

void frmMain::MenuFileExit() {
    close();
}

void frmMain::MenuDeviceSearch() {
    // The search ends in a new data-set window, and the old one cannot close while one of its
    // commands runs.
    if (DocumentBusy())
        return;
    MeterSearch(*this, true);
}

void frmMain::MenuChangeUser() {
    ChangeUser(*this);
}

void frmMain::MenuProgsUserDef() {
    if (MeterBusy())
        return;
    Services& s = services();
    // The session and the console are locals. exec() runs the console's modal loop before this
    // method returns, so the session stays alive for as long as the console uses it.
    ProgramSession session(s.device(), s.login(), s.link());
    const ProgramServices programs{s.usrDefProg(), session, s.calibration(),
                                   [this](int context) { ShowHelpTopic(context); }};
    frmProgConsole console(*this, s.windowServices(), programs, this);
    console.Load();
    console.exec();
}

namespace {
// Both record windows: made, loaded (the meter read) and shown modally, owned by the main window.
template <class Window> void ShowRecordWindow(frmMain& main, std::function<void(int)> showHelp) {
    Services& s = services();
    // The help callback is moved into the services the record window receives.
    const CalRecordServices records{s.calProtocol(), s.print(), s.device(), std::move(showHelp)};
    Window window(main, s.windowServices(), records, &main);
    window.Load();
    window.exec();
}
} // namespace

void frmMain::MenuCalProtPH() {
    if (MeterBusy())
        return;
    ShowRecordWindow<frmCalProtocolPH>(*this, [this](int context) { ShowHelpTopic(context); });
}

void frmMain::MenuCalProtTurb() {
    if (MeterBusy())
        return;
    ShowRecordWindow<frmCalProtocolTurb>(*this, [this](int context) { ShowHelpTopic(context); });
}

void frmMain::ShowHelpTopic(int context) {
    m_services.help().showTopic(HelpFile(), context);
}

void frmMain::MenuViewToolbar() {
    // The flag is the source of truth rather than tbToolBar->isVisible(), which Qt reports as
    // false whenever the main window itself is hidden.
    const bool show = !m_toolbarShown;
    m_toolbarShown = show;
    mnuViewToolbar->setChecked(show);
    tbToolBar->setVisible(show);
}

void frmMain::MenuWindowCascade() {
    m_mdi->cascadeSubWindows();
}

void frmMain::MenuWindowTileHorizontal() {
    TileSubWindows(true);
}

void frmMain::MenuWindowTileVertical() {
    TileSubWindows(false);
}

void frmMain::TileSubWindows(bool horizontal) {
    // Horizontal tiling stacks the windows one above the other, each as wide as the frame.
    QList<QMdiSubWindow*> subs;
    // Only visible sub-windows that are not minimized are laid out; minimized ones stay where they
    // are.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            subs << sub;
    if (subs.isEmpty())
        return;
    // Geometry is set relative to the MDI area's viewport, starting at its top-left corner.
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        // A maximized sub-window would keep filling the area, so each one is returned to normal
        // size before its geometry is set.
        subs[i]->showNormal();
        if (horizontal) {
            // Integer division leaves any remainder unused: a 700-pixel height with 3 windows
            // gives h = 233, tops at 0, 233 and 466, and a 1-pixel strip at the bottom.
            const int h = area.height() / n;
            subs[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            subs[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void frmMain::MenuHelpApp() {
    // Context 0 opens the help file without a particular topic id.
    m_services.help().showTopic(HelpFile(), 0);
}

void frmMain::MenuHelpAbout() {
    frmAbout about(this, m_services.messageBox(), m_services.browser(), m_services.ini(),
                   m_services.programFolder());
    about.exec();
}

// ---- toolbar -----------------------------------------------------------------------------------

void frmMain::ToolbarButtonClick(QAction* button) {
    const QString key = button->property(kKeyProperty).toString();
    // This may be null when no data-set window is open. Save, Print, Import and Export then do
    // nothing, and Import is also refused here while the meter is busy.
    frmDocument* doc = ActiveDocument();
    if (key == QLatin1String("New"))
        MenuFileNew();
    else if (key == QLatin1String("Open"))
        MenuFileOpen();
    else if (key == QLatin1String("Save") && doc)
        doc->MenuFileSave();
    else if (key == QLatin1String("Print") && doc)
        doc->MenuFilePrint();
    else if (key == QLatin1String("Import") && doc && !MeterBusy())
        doc->MenuImport();
    else if (key == QLatin1String("Export") && doc)
        doc->MenuExport();
    else if (key == QLatin1String("UsrProgs"))
        MenuProgsUserDef();
    // Runs after every click, including one that started no command.
    CommandDone();
}
