#include "shell/frmMain.h"

#include "base/LocaleText.h"
#include "base/StringTable.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/GraficsPicture.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/Twips.h"
#include "datasets/frmDocument.h"
#include "meter/SerialLink.h"
#include "platform/Clock.h"
#include "platform/Help.h"
#include "shell/MainPlacement.h"
#include "shell/MainStatusBar.h"
#include "shell/Services.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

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
    // must not report back to a window that is half gone. Nor must the frame area: QWidget's
    // destructor closes the window after this body, and hiding the child windows makes the area
    // report a newly active one.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (frmDocument* doc : findChildren<frmDocument*>())
        disconnect(doc, nullptr, this, nullptr);
    m_docs.clear();
}

void frmMain::BuildStatusBar() {
    auto* bar = new MainStatusBar(Twips::toPixelsX(PanelWidth), this);
    sbStatusBar = bar;
    setStatusBar(sbStatusBar);
    for (int i = 0; i < PanelCount; ++i)
        m_panels[i] = bar->Panel(i + 1);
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
    return MainPlacement::Stored(m_services.settings(),
                                 QRect(DefaultLeft, DefaultTop, DefaultWidth, DefaultHeight));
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
    MainPlacement::Store(m_services.settings(),
                         QRect(Twips::fromPixelsX(x()), Twips::fromPixelsY(y()),
                               Twips::fromPixelsX(width()), Twips::fromPixelsY(height())));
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
