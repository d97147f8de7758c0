#include "shell/frmMain.h"

#include "base/ErrorBox.h"
#include "base/LocaleText.h"
#include "base/StringTable.h"
#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/GraficsPicture.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/MenuBuilder.h"
#include "base/ui/Twips.h"
#include "calrecords/frmCalProtocolPH.h"
#include "calrecords/frmCalProtocolTurb.h"
#include "datasets/CExportExcel.h"
#include "datasets/CImportMVal.h"
#include "datasets/CMeasVal.h"
#include "datasets/CPrint.h"
#include "datasets/DocumentServices.h"
#include "datasets/frmDocument.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/SettingsStore.h"
#include "programs/CCalibration.h"
#include "programs/CUsrDefProg.h"
#include "programs/ProgramSession.h"
#include "programs/frmProgConsole.h"
#include "shell/Services.h"
#include "shell/basMain.h"
#include "shell/frmAbout.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {
const QString kSection = QStringLiteral("Settings");
const char* const kPlacementKeys[4] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
const char* const kKeyProperty = "Key";

// The seven panels keep their designed width whatever the window's: a narrow window shows the
// first panels whole and cuts the row at its right edge instead of squeezing every panel.
class PanelStatusBar : public QStatusBar {
public:
    using QStatusBar::QStatusBar;
    QList<QLabel*> panels;

    QSize minimumSizeHint() const override { return {0, panelHeight()}; }
    QSize sizeHint() const override {
        const int width = panels.isEmpty() ? 0 : panels.size() * panels.first()->width();
        return {width, panelHeight()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QStatusBar::resizeEvent(event);
        int x = 0;
        for (QLabel* p : panels) {
            p->setGeometry(x, 1, p->width(), height() - 2);
            x += p->width();
        }
    }

private:
    int panelHeight() const { return fontMetrics().height() + 10; }
};

// A placement value as the store holds it: text, read as a number in the user's locale (the
// program writes plain digits, which every locale reads).
std::optional<int> placementNumber(const QVariant& value) {
    const QString text = value.toString().trimmed();
    bool ok = false;
    double number = QLocale().toDouble(text, &ok);
    if (!ok)
        number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number) || std::abs(number) > 10'000'000)
        return std::nullopt;
    return int(std::lround(number));
}

// A place the user can reach: a good part of the window lies on one of the screens.
bool onSomeScreen(const QRect& pixels) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true;
    for (const QScreen* screen : screens) {
        const QRect common = screen->availableGeometry().intersected(pixels);
        if (common.width() >= qMin(100, pixels.width()) &&
            common.height() >= qMin(50, pixels.height()))
            return true;
    }
    return false;
}
} // namespace

frmMain::frmMain(Services& services, QWidget* parent) : QMainWindow(parent), m_services(services) {
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMain::OnSubWindowActivated);

    menuBar()->setNativeMenuBar(false);
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();

    // F1 shows the help of the active window: the data-set window's topic, or the contents.
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
    connect(f1, &QShortcut::activated, this,
            [this] { ShowHelpTopic(ActiveDocument() ? ActiveDocument()->HelpContextID() : 0); });

    // A command chosen in the menu bar (the main window's or the data-set window's menus) has
    // returned when the bar reports it.
    connect(menuBar(), &QMenuBar::triggered, this, [this] { CommandDone(); });

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMain::UpdateClock);
}

frmMain::~frmMain() {
    // The data-set windows, closed ones waiting for deletion included, go with the frame; they
    // must not report back to a window that is half gone.
    for (frmDocument* doc : findChildren<frmDocument*>())
        disconnect(doc, nullptr, this, nullptr);
    m_docs.clear();
}

void frmMain::BuildMenus() {
    MenuBuilder menus(this);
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
    MenuBuilder::HideAndDisable(mnuWindow->menuAction());

    mnuHelp = menus.Menu("mnuHelp", 1016);
    mnuHelpApp = menus.Item(mnuHelp, "mnuHelpApp", 1018, command(&frmMain::MenuHelpApp));
    menus.Separator(mnuHelp);
    mnuHelpAbout = menus.Item(mnuHelp, "mnuHelpAbout", 1019, command(&frmMain::MenuHelpAbout));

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
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, tbToolBar);

    struct Button {
        const char* key;
        int toolTipId;
    };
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
        button->setObjectName(key);
        button->setProperty(kKeyProperty, key);
        setToolTipId(button, b.toolTipId);
        connect(button, &QAction::triggered, this, [this, button] { ToolbarButtonClick(button); });
    }
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void frmMain::BuildStatusBar() {
    auto* bar = new PanelStatusBar(this);
    sbStatusBar = bar;
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(sbStatusBar);
    const int width = Twips::toPixelsX(PanelWidth);
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QLabel(sbStatusBar);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        panel->setContentsMargins(3, 0, 3, 0);
        panel->resize(width, panel->sizeHint().height());
        panel->setTextFormat(Qt::PlainText);
        m_panels[i] = panel;
        bar->panels << panel;
    }
    m_panels[0]->setText(LoadResString(1062));
}

void frmMain::Load() {
    if (m_loaded)
        return;
    m_loaded = true;

    // 1. Tool tips of panels 1 to 5; 2. every text of the window from the table.
    const int panelTips[] = {1182, 1183, 1092, 1184, 1185};
    for (int i = 0; i < 5; ++i)
        setToolTipId(m_panels[i], panelTips[i]);
    LocalizeForm(this);

    // 3. Placement; 4. icon; 5. caption. A bad stored place or a missing icon is reported or
    // replaced, never a reason to skip the steps after: everything else needs the service
    // objects and the first data-set window.
    RestorePlacement();
    LoadIcon();
    setWindowTitle(QStringLiteral("Kolvar"));

    // 8. The global objects; the port probe reports to this window, which exists by now.
    m_services.CreateObjects(
        [this](const QString& com, const QString& baud) { SetStatusBarCOM(com, baud); });
    connect(&m_services.link(), &SerialLink::busyChanged, this, [this](bool) { ApplyMenuState(); });

    UpdateClock();
    m_clockTimer->start();

    // 9. The first, empty data-set window; 10. offline; 11. the menu state.
    MenuFileNew();
    SetStatusBarCOM(LoadResString(1062), QString());
    UpdateMenuAndToolbar(true);
}

void frmMain::LoadIcon() {
    LoadMainIcon(*this, m_services.messageBox(), m_services.programFolder());
}

QRect frmMain::StoredPlacement() const {
    const QRect fallback(DefaultLeft, DefaultTop, DefaultWidth, DefaultHeight);
    const int defaults[4] = {DefaultLeft, DefaultTop, DefaultWidth, DefaultHeight};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const QVariant stored = m_services.settings().value(
            kSection, QLatin1String(kPlacementKeys[i]), QString::number(defaults[i]));
        const auto number = placementNumber(stored);
        if (!number)
            return fallback;
        values[i] = *number;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return fallback;
    const QRect twips(values[0], values[1], values[2], values[3]);
    if (!onSomeScreen(Twips::toRect(values[0], values[1], values[2], values[3])))
        return fallback;
    return twips;
}

void frmMain::RestorePlacement() {
    const QRect t = StoredPlacement();
    move(Twips::toPixelsX(t.left()), Twips::toPixelsY(t.top()));
    resize(Twips::toPixelsX(t.width()), Twips::toPixelsY(t.height()));
}

void frmMain::StorePlacement() {
    // A minimised window's place means nothing to the next start; a maximised one stores the
    // bounds it has while maximised.
    if (isMinimized())
        return;
    const int values[4] = {Twips::fromPixelsX(x()), Twips::fromPixelsY(y()),
                           Twips::fromPixelsX(width()), Twips::fromPixelsY(height())};
    for (int i = 0; i < 4; ++i)
        m_services.settings().setValue(kSection, QLatin1String(kPlacementKeys[i]),
                                       QString::number(values[i]));
}

QString frmMain::HelpFile() const {
    return QDir(m_services.programFolder()).filePath(QStringLiteral("Help/") + LoadResString(1215));
}

QString frmMain::PanelText(int panel) const {
    return panel >= 1 && panel <= PanelCount ? m_panels[panel - 1]->text() : QString();
}

void frmMain::UpdateClock() {
    const QDateTime now = m_services.clock().now();
    m_panels[5]->setText(LocaleText::shortDate(now.date()));
    m_panels[6]->setText(LocaleText::longTime(now.time()));
}

// ---- public members --------------------------------------------------------------------------

int frmMain::NumDocs() {
    return int(m_docs.size());
}

void frmMain::SetStatusBarCOM(const QString& strCOMPort, const QString& strBaudrate) {
    m_panels[0]->setText(strCOMPort);
    m_panels[1]->setText(strBaudrate);
}

void frmMain::SetStatusBarDevice(const QString& strDeviceName, const QString& strSerNum) {
    m_panels[2]->setText(strDeviceName);
    m_panels[3]->setText(strSerNum);
}

void frmMain::SetStatusBarUserName(const QString& strUserName) {
    m_panels[4]->setText(strUserName);
}

void frmMain::SetMousePointer(int intMousePointerVal) {
    if (intMousePointerVal == 11)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    for (frmDocument* doc : Documents())
        doc->SetMousePointer(intMousePointerVal);
}

bool frmMain::ToolbarIsChecked() {
    return mnuViewToolbar->isChecked();
}

bool frmMain::MeterBusy() {
    return m_services.ObjectsCreated() && m_services.link().isBusy();
}

bool frmMain::UpdateMenuAndToolbar(bool fDocumentStays) {
    if (!m_services.ObjectsCreated())
        return false;
    m_menuState =
        ComputeMenuState(MeterMenuInput::from(m_services.device()), NumDocs(), fDocumentStays);
    ApplyMenuState();
    return true;
}

void frmMain::DocumentBusyChanged() {
    ApplyMenuState();
}

void frmMain::ApplyMenuState() {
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
    mnuFileNew->setEnabled(s.fileNew);
    mnuFileOpen->setEnabled(s.fileOpen);
    mnuCalProtPH->setEnabled(s.calProtPH);
    mnuCalProtTurb->setEnabled(s.calProtTurb);
    mnuPrograms->menuAction()->setEnabled(s.programs);
    mnuDeviceSearch->setEnabled(s.deviceSearch);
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
    NewDocumentWindow(QString());
}

void frmMain::MenuFileOpen() {
    if (MeterBusy() || DocumentBusy())
        return;
    FileDialogRequest request;
    request.title = LoadResString(1021);
    request.filter = LoadResString(1113) + QStringLiteral(" (*.csv)|*.csv");
    request.fileMustExist = true;
    request.overwritePrompt = false;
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
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            subs << sub;
    if (subs.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        subs[i]->showNormal();
        if (horizontal) {
            const int h = area.height() / n;
            subs[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            subs[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void frmMain::MenuHelpApp() {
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
    CommandDone();
}

// ---- serial link -------------------------------------------------------------------------------

bool frmMain::COMInit(int intPortNum, const QString& strBaudrate, int intMaxAnswTime_s) {
    return m_services.link().COMInit(intPortNum, strBaudrate, intMaxAnswTime_s);
}
bool frmMain::COMDeinit() {
    return m_services.link().COMDeinit();
}
bool frmMain::COMStop() {
    return m_services.link().COMStop();
}
bool frmMain::COMContinue() {
    return m_services.link().COMContinue();
}
bool frmMain::COMChangeAnswerTime(int intMaxAnswTime_s) {
    return m_services.link().COMChangeAnswerTime(intMaxAnswTime_s);
}
bool frmMain::COMSendAndReceive(const QByteArray& strSend, QByteArray& strAnswer) {
    return m_services.link().COMSendAndReceive(strSend, strAnswer);
}

// ---- data-set windows --------------------------------------------------------------------------

QList<frmDocument*> frmMain::Documents() const {
    return m_docs;
}

frmDocument* frmMain::ActiveDocument() const {
    if (QMdiSubWindow* sub = m_mdi->currentSubWindow())
        if (auto* doc = qobject_cast<frmDocument*>(sub->widget()); doc && m_docs.contains(doc))
            return doc;
    if (m_activeDoc && m_docs.contains(m_activeDoc.data()))
        return m_activeDoc.data();
    return m_docs.isEmpty() ? nullptr : m_docs.last();
}

void frmMain::NewDocumentWindow(const QString& path) {
    // The data-set window may be the one a running read-out fills, or one whose export or
    // printout yields to the window system: it cannot close now.
    if (MeterBusy() || DocumentBusy())
        return;
    // A window the user chose to keep stays the only one.
    if (!CloseAllDocuments())
        return;
    Services& s = services();
    auto* doc = new frmDocument(*this, s.windowServices(),
                                std::make_unique<DocumentServices>(s.importMVal(), s.measVal(),
                                                                   s.exportExcel(), s.print(),
                                                                   s.device(), s.login()));
    // Counted from before its load on: the load computes the menu state with itself included.
    m_docs.append(doc);
    connect(doc, &QObject::destroyed, this, &frmMain::DocumentDestroyed);
    doc->Load();
    doc->setWindowTitle(LoadResString(1068));
    QMdiSubWindow* sub = m_mdi->addSubWindow(doc);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    m_activeDoc = doc;
    ShowMenusOf(doc);
    if (!path.isEmpty())
        doc->FillFromFile(path);
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
}

bool frmMain::CloseAllDocuments() {
    return CloseDocuments(true);
}

bool frmMain::CloseDocuments(bool askAgainAfterFailedSave) {
    while (!m_docs.isEmpty()) {
        frmDocument* doc = m_docs.first();
        CloseFirstDocument();
        if (m_docs.contains(doc) && !(askAgainAfterFailedSave && doc->CloseMayBeRetried()))
            return false;
    }
    return true;
}

bool frmMain::DocumentBusy() const {
    for (frmDocument* doc : m_docs)
        if (doc->Busy())
            return true;
    return false;
}

bool frmMain::CloseFirstDocument() {
    if (m_docs.isEmpty())
        return false;
    frmDocument* doc = m_docs.first();
    auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    const bool closed = sub ? sub->close() : doc->close();
    // A window that refused stays first and is asked again; one that closed is gone from the
    // count at once, though Qt deletes it a moment later.
    if (closed) {
        m_docs.removeOne(doc);
        if (m_menusOf == doc)
            ShowMenusOf(ActiveDocument());
    }
    return true;
}

void frmMain::DocumentDestroyed(QObject* object) {
    // QObject::destroyed comes after the window's own part is gone: compare pointers only.
    for (qsizetype i = 0; i < m_docs.size(); ++i)
        if (static_cast<QObject*>(m_docs[i]) == object)
            m_docs.removeAt(i--);
    ShowMenusOf(ActiveDocument());
}

void frmMain::OnSubWindowActivated(QMdiSubWindow* sub) {
    // Activation is lost whenever another window of the program is active (the wait window, a
    // box): the menus stay as they were then.
    if (!sub)
        return;
    if (auto* doc = qobject_cast<frmDocument*>(sub->widget()); doc && m_docs.contains(doc)) {
        m_activeDoc = doc;
        ShowMenusOf(doc);
    }
}

void frmMain::ShowMenusOf(frmDocument* doc) {
    if (doc == m_menusOf.data() && (doc || !menuBar()->actions().isEmpty()))
        return;
    m_menusOf = doc;
    menuBar()->clear();
    const QList<QMenu*> menus = doc ? doc->Menus() : m_ownMenus;
    for (QMenu* m : menus)
        menuBar()->addMenu(m);
}

// ---- unload ------------------------------------------------------------------------------------

void frmMain::CommandDone() {
    if (!m_closePending || MeterBusy() || DocumentBusy())
        return;
    m_closePending = false;
    QTimer::singleShot(0, this, &QWidget::close);
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (m_unloaded) {
        event->accept();
        return;
    }
    // A meter dialogue, or a data-set window's export or printout, is waiting in a yield of this
    // one thread: stop the dialogue and close when the command has returned, instead of pulling
    // the windows and objects from under it.
    if (MeterBusy() || DocumentBusy()) {
        m_closePending = true;
        m_services.StopMeterOperations();
        event->ignore();
        return;
    }
    // Each data-set window may ask to save; one that stays open (a failed save included) keeps the
    // program running.
    if (!CloseDocuments(false)) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

void frmMain::Unload() {
    m_unloaded = true;
    m_clockTimer->stop();
    StorePlacement();
    m_services.ReleaseObjects();
}
