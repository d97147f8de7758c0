#include "datasets/frmDocument.h"

#include "base/StringTable.h"
#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/GraficsPicture.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/MainHost.h"
#include "base/ui/MenuBuilder.h"
#include "base/ui/ToolbarIcons.h"
#include "base/ui/Twips.h"
#include "base/ui/frmWait.h"
#include "meter/SerialLink.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>

namespace {
constexpr int Hourglass = 11;

// Places of the design, in twips.
constexpr int Margin = 100;   // left and right of the header frame and the grid
constexpr int GridTop = 2200; // the grid starts below the header frame
constexpr int GridBottomMargin = 100;
constexpr int HeaderGap = 60;       // between the banner and the header frame
constexpr int LogoFromRight = 3250; // the logo's left edge, from the window's right edge
constexpr int LogoMinWidth = 3500;  // narrower windows hide the logo
// Records measured for the column widths: the first screens, not the whole data set.
constexpr int MeasuredRows = 200;

QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Meter, serial number and user come from the meter and the login: shown as they stand,
    // never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

MsgButton frmDocument::AnswerWatch::show(const MessageRequest& request) {
    const MsgButton answer = m_box.show(request);
    if (m_listening && m_first == MsgButton::None)
        m_first = answer;
    return answer;
}

frmDocument::frmDocument(MainHost& host, const WindowServices& services,
                         std::unique_ptr<IDocumentServices> documentServices, QWidget* parent)
    : QWidget(parent), m_host(host), m_services(services), m_box(services.messageBox),
      m_svc(std::move(documentServices)),
      m_flow(*this, *m_svc, m_box, services.fileDialogs, services.clock) {
    setObjectName(QStringLiteral("frmDocument"));
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    BuildMenus();
}

frmDocument::~frmDocument() {
    // The grid's model is a member of the flow, which goes before the grid (a child widget).
    hfgMVals->setModel(nullptr);
    // The last wait window, closed long since; the main window may have taken it already.
    delete m_wait.data();
}

// ---- controls ----------------------------------------------------------------------------------

void frmDocument::BuildControls() {
    // The toolbar of the design has no buttons and takes no room.
    Toolbar1 = NewControl<QToolBar>(this, "Toolbar1");
    Toolbar1->hide();

    picHead = makeLabel(this, "picHead");
    picHead->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    picHead->setFrameShape(QFrame::NoFrame);
    imgLogo = makeLabel(picHead, "imgLogo");
    imgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogo->hide();

    BuildHeader();
    BuildGrid();
}

void frmDocument::BuildHeader() {
    fraHeader = NewControl<QGroupBox>(this, "fraHeader");
    // The labels keep their size in a narrow window: the frame cuts them at its edge instead of
    // squeezing them into each other.
    m_headerFields = new QWidget(fraHeader);
    m_headerFields->setObjectName(QStringLiteral("fraHeaderFields"));
    QWidget* f = m_headerFields;

    lblMeter = makeLabel(f, "lblMeter");
    lblMeterValue = makeLabel(f, "lblMeterValue");
    lblSerNo = makeLabel(f, "lblSerNo");
    lblSerNoValue = makeLabel(f, "lblSerNoValue");
    lblUser = makeLabel(f, "lblUser");
    lblUserValue = makeLabel(f, "lblUserValue");
    lblPCDate = makeLabel(f, "lblPCDate");
    lblPCDateValue = makeLabel(f, "lblPCDateValue");
    lblPCTime = makeLabel(f, "lblPCTime");
    lblPCTimeValue = makeLabel(f, "lblPCTimeValue");

    // Two lines: what the data set came from, then when. The caption columns grow with the
    // edition's texts; the value fields are wide enough for the longest model name, a serial
    // number, a full user name, the date and the time.
    const QFontMetrics fm(fraHeader->font());
    const int pad = fm.averageCharWidth() * 2;
    const int meterWidth = qMax(fm.horizontalAdvance(QStringLiteral("Quantorix Turb")),
                                fm.horizontalAdvance(QStringLiteral("00/00/0000"))) +
                           pad;
    const int serNoWidth = qMax(fm.horizontalAdvance(QStringLiteral("00000000")),
                                fm.horizontalAdvance(QStringLiteral("00:00:00 PM"))) +
                           pad;
    const int userWidth = fm.averageCharWidth() * 15 + pad;
    const int valueHeight = fm.height() + Twips::toPixelsY(120);

    auto* grid = new QGridLayout(f);
    grid->setContentsMargins(Twips::toPixelsX(120), Twips::toPixelsY(60), Twips::toPixelsX(120),
                             Twips::toPixelsY(60));
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(Twips::toPixelsX(90));
    grid->setVerticalSpacing(Twips::toPixelsY(60));
    auto place = [grid, valueHeight](QLabel* caption, QLabel* value, int row, int column,
                                     int width) {
        grid->addWidget(caption, row, column * 2);
        grid->addWidget(value, row, column * 2 + 1);
        value->setMinimumSize(width, valueHeight);
        value->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        value->setContentsMargins(Twips::toPixelsX(30), 0, Twips::toPixelsX(30), 0);
    };
    place(lblMeter, lblMeterValue, 0, 0, meterWidth);
    place(lblSerNo, lblSerNoValue, 0, 1, serNoWidth);
    place(lblUser, lblUserValue, 0, 2, userWidth);
    place(lblPCDate, lblPCDateValue, 1, 0, meterWidth);
    place(lblPCTime, lblPCTimeValue, 1, 1, serNoWidth);
}

void frmDocument::BuildGrid() {
    hfgMVals = NewControl<QTableView>(this, "hfgMVals");
    hfgMVals->setModel(&m_flow.model());
    // Shown only: no editing, no selection, no focus rectangle.
    hfgMVals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    hfgMVals->setSelectionMode(QAbstractItemView::NoSelection);
    hfgMVals->setFocusPolicy(Qt::NoFocus);
    hfgMVals->setTabKeyNavigation(false);
    hfgMVals->setWordWrap(false);
    hfgMVals->setCornerButtonEnabled(false);
    // Row 0 of the grid, the column headers, is the view's header row.
    QHeaderView* columns = hfgMVals->horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setMinimumSectionSize(Twips::toPixelsX(150));
    // Every row has the same height: the view never measures rows, so 100,000 records scroll as
    // quickly as twenty.
    QHeaderView* rows = hfgMVals->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(hfgMVals->fontMetrics().height() + Twips::toPixelsY(90));
    connect(&m_flow.model(), &QAbstractItemModel::modelReset, this,
            &frmDocument::ApplyColumnWidths);
}

void frmDocument::ApplyColumnWidths() {
    // The layout's widths were chosen for a small bitmap font; with the desktop's font a date or a
    // German header would be cut. A column grows to its header and to the records of the first
    // screens (a measured value rarely outgrows its column later), and never shrinks below the
    // layout's width. A width of 0 keeps the view's default (the empty grid).
    const QAbstractItemModel* model = hfgMVals->model();
    const QFontMetrics cellFont(hfgMVals->font());
    const QFontMetrics headerFont(hfgMVals->horizontalHeader()->font());
    const int pad = cellFont.averageCharWidth() + Twips::toPixelsX(120, hfgMVals);
    const int sampleRows = qMin(model->rowCount(), MeasuredRows);
    for (int c = 0; c < model->columnCount(); ++c) {
        const int twips =
            model->headerData(c, Qt::Horizontal, DataSetTableModel::WidthTwipsRole).toInt();
        if (twips <= 0)
            continue;
        int width = qMax(
            Twips::toPixelsX(twips, hfgMVals),
            headerFont.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + pad);
        for (int r = 0; r < sampleRows; ++r)
            width =
                qMax(width, cellFont.horizontalAdvance(model->index(r, c).data().toString()) + pad);
        hfgMVals->setColumnWidth(c, width);
    }
}

void frmDocument::BuildMenus() {
    // The menu bar is never shown here: the main window shows its menus while this window is
    // active, as a multiple-document frame does.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("mnuDocumentBar"));
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->hide();

    MenuBuilder menus(this);
    MainHost& h = m_host;

    QMenu* file = menus.Menu("mnuFile", 1000);
    menus.Item(
        file, "mnuFileNew", 1001, [&h] { h.MenuFileNew(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    menus.Item(
        file, "mnuFileOpen", 1002, [&h] { h.MenuFileOpen(); }, QKeySequence(Qt::CTRL | Qt::Key_O));
    menus.Item(file, "mnuFileClose", 1003, [this] { CloseFrame(); });
    menus.Separator(file, "mnuFileBar0");
    menus.Item(
        file, "mnuFileSave", 1004, [this] { MenuFileSave(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    menus.Item(file, "mnuFileSaveAs", 1005, [this] { MenuFileSaveAs(); });
    menus.Separator(file, "mnuFileBar1");
    MenuBuilder::HideAndDisable(menus.Item(file, "mnuFilePageSetup", 1006, {}));
    MenuBuilder::HideAndDisable(menus.Item(file, "mnuFilePrintPreview", 1007, {}));
    MenuBuilder::HideAndDisable(menus.Item(
        file, "mnuFilePrint", 1008, [this] { MenuFilePrint(); },
        QKeySequence(Qt::CTRL | Qt::Key_P)));
    menus.Separator(file, "mnuFileBar2")->setVisible(false);
    menus.Item(file, "mnuFileExit", 1009, [&h] { h.MenuFileExit(); });

    QMenu* device = menus.Menu("mnuDevice", 1110);
    menus.Item(device, "mnuDeviceSearch", 1207, [&h] { h.MenuDeviceSearch(); });
    menus.Item(device, "mnuChangeUser", 1206, [&h] { h.MenuChangeUser(); });

    QMenu* exchange = menus.Menu("mnuDataExchange", 1204);
    // Off until the menu state finds a meter online.
    menus.Item(exchange, "mnuImport", 1031, [this] { MenuImport(); })->setEnabled(false);
    menus.Item(exchange, "mnuExport", 1052, [this] { MenuExport(); });
    QMenu* records = menus.SubMenu(exchange, "mnuCalProtocols", 1216);
    menus.Item(records, "mnuCalProtPH", 1217, [&h] { h.MenuCalProtPH(); });
    menus.Item(records, "mnuCalProtTurb", 1218, [&h] { h.MenuCalProtTurb(); });

    QMenu* programs = menus.Menu("mnuPrograms", 1072);
    menus.Item(programs, "mnuProgsUserDef", 1073, [&h] { h.MenuProgsUserDef(); });

    QMenu* view = menus.Menu("mnuView", 1010);
    QAction* toolbar = menus.CheckItem(view, "mnuViewToolbar", 1011, true, {});
    connect(toolbar, &QAction::triggered, this, [toolbar, &h] {
        h.MenuViewToolbar();
        toolbar->setChecked(h.ToolbarIsChecked());
    });

    QMenu* window = menus.Menu("mnuWindow", 1012);
    menus.Item(window, "mnuWindowCascade", 1013, [&h] { h.MenuWindowCascade(); });
    menus.Item(window, "mnuWindowTileHorizontal", 1014, [&h] { h.MenuWindowTileHorizontal(); });
    menus.Item(window, "mnuWindowTileVertical", 1015, [&h] { h.MenuWindowTileVertical(); });
    MenuBuilder::HideAndDisable(window->menuAction());

    QMenu* help = menus.Menu("mnuHelp", 1016);
    menus.Item(help, "mnuHelpApp", 1018, [&h] { h.MenuHelpApp(); });
    menus.Separator(help, "mnuHelpBar0");
    menus.Item(help, "mnuHelpAbout", 1019, [&h] { h.MenuHelpAbout(); });

    for (QMenu* m : menus.Menus())
        m_menuBar->addMenu(m);
}

QList<QMenu*> frmDocument::Menus() const {
    QList<QMenu*> menus;
    for (QAction* a : m_menuBar->actions())
        if (a->menu())
            menus << a->menu();
    return menus;
}

// ---- load --------------------------------------------------------------------------------------

void frmDocument::Load() {
    // The manufacturer (Settings.ini) is read with the logo, below.
    setTag(this, 1068);
    setTag(fraHeader, 1205);
    setTag(lblMeter, 1063);
    setTag(lblSerNo, 1064);
    setTag(lblUser, 1176);
    setTag(lblPCDate, 1049);
    setTag(lblPCTime, 1050);
    LocalizeForm(this);

    // A missing picture is reported and the pictures after it are left out; the rest of the
    // load still runs, since without it the window would stand with the wrong menu state.
    LoadPictures();

    showHeader({});
    ApplyColumnWidths();
    LayOut();
    m_host.UpdateMenuAndToolbar(true);
    if (auto* toolbar = findChild<QAction*>(QStringLiteral("mnuViewToolbar")))
        toolbar->setChecked(m_host.ToolbarIsChecked());
    m_helpContextID = HelpContext;
}

bool frmDocument::LoadPictures() {
    const WindowServices& s = m_services;
    if (!LoadMainIcon(*this, s.messageBox, s.programFolder))
        return false;

    m_banner = ImageListPicture(QStringLiteral("Head"));
    picHead->setPixmap(m_banner);
    picHead->resize(m_banner.size());

    return LoadLogo(*imgLogo, s.messageBox, s.ini, s.programFolder) != LogoLoad::Invalid;
}

// ---- layout ------------------------------------------------------------------------------------

void frmDocument::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void frmDocument::FitBanner() {
    // The banner runs across the whole top at its own height. A window wider than the picture
    // gets it enlarged evenly (a stretch in one direction only would distort it), and the part
    // beyond its height is cut, so that everything below keeps its place.
    if (m_banner.isNull())
        return;
    const QSize shown =
        width() > m_banner.width() ? QSize(width(), m_banner.height()) : m_banner.size();
    if (picHead->size() == shown)
        return;
    picHead->setPixmap(shown.width() > m_banner.width()
                           ? m_banner.scaledToWidth(shown.width(), Qt::SmoothTransformation)
                           : m_banner);
    picHead->resize(shown);
}

void frmDocument::LayOut() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->isMinimized())
        return;
    const int W = Twips::fromPixelsX(width(), this);
    const int H = Twips::fromPixelsY(height(), this);
    auto px = [this](int twips) { return Twips::toPixelsX(twips, this); };
    auto py = [this](int twips) { return Twips::toPixelsY(twips, this); };

    const int bannerHeight = m_banner.isNull() ? 0 : m_banner.height();
    FitBanner();
    imgLogo->move(px(W - LogoFromRight), 0);
    imgLogo->setVisible(W > LogoMinWidth && !imgLogo->pixmap().isNull());

    // The header frame fills the band between the banner and the grid.
    const QMargins frame = fraHeader->contentsMargins();
    const QSize fields = m_headerFields->sizeHint();
    const int headerTop = bannerHeight + py(HeaderGap);
    const int headerHeight =
        qMax(fields.height() + frame.top() + frame.bottom(), py(GridTop - Margin) - headerTop);
    fraHeader->setGeometry(px(Margin), headerTop, qMax(0, px(W - 2 * Margin)), headerHeight);
    const QRect inside = fraHeader->contentsRect();
    m_headerFields->setGeometry(QRect(
        QPoint(inside.left(), inside.top() + qMax(0, (inside.height() - fields.height()) / 2)),
        fields));

    // A header taller than the design's (large fonts) pushes the grid down rather than hiding
    // the date under it.
    const int gridTop = qMax(py(GridTop), fraHeader->geometry().bottom() + 1 + py(Margin));
    const int gridHeight = py(H - GridTop - GridBottomMargin) - (gridTop - py(GridTop));
    if (W > 2 * Margin && H > GridTop + GridBottomMargin && gridHeight > 0) {
        hfgMVals->setGeometry(px(Margin), gridTop, px(W - 2 * Margin), gridHeight);
        hfgMVals->show();
    } else {
        hfgMVals->hide();
    }
}

// ---- commands ----------------------------------------------------------------------------------

void frmDocument::FillFromFile(const QString& strPath) {
    m_flow.FillFromFile(strPath);
}

void frmDocument::MenuFileSave() {
    m_flow.MenuFileSave();
}

void frmDocument::MenuFileSaveAs() {
    m_flow.MenuFileSaveAs();
}

void frmDocument::MenuFilePrint() {
    m_flow.MenuFilePrint();
}

void frmDocument::MenuImport() {
    m_flow.MenuImport();
}

void frmDocument::MenuExport() {
    m_flow.MenuExport();
}

void frmDocument::SetMousePointer(int intMousePointerVal) {
    const Qt::CursorShape shape =
        intMousePointerVal == Hourglass ? Qt::WaitCursor : Qt::ArrowCursor;
    setCursor(shape);
    hfgMVals->setCursor(shape);
}

// ---- closing -----------------------------------------------------------------------------------

bool frmDocument::QueryClose() {
    m_box.listen();
    const bool stays = m_flow.IsModified();
    const MsgButton answer = m_box.stop();
    // Yes with a save that did not happen is worth asking again; Cancel and a running command
    // are not.
    m_closeMayBeRetried = stays && answer == MsgButton::Yes;
    return !stays;
}

void frmDocument::closeEvent(QCloseEvent* event) {
    m_closeMayBeRetried = false;
    // One of this window's commands waits in a yield below this call: the flow cancels a
    // read-out and hands the close back once the command has ended.
    if (m_flow.busy()) {
        m_flow.IsModified();
        event->ignore();
        return;
    }
    // Another meter dialogue (a search) holds the link: stay until it is over.
    if (m_host.MeterBusy() || !QueryClose()) {
        event->ignore();
        return;
    }
    m_host.UpdateMenuAndToolbar(false);
    event->accept();
}

void frmDocument::CloseFrame() {
    // Closed through its frame, so the frame goes with it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// ---- what the flow asks of the window ----------------------------------------------------------

void frmDocument::setMousePointer(int code) {
    // The main window passes the pointer on to this window as well.
    m_host.SetMousePointer(code);
}

bool frmDocument::showWait(int textId) {
    // The window of the previous read-out goes now, while nothing of it runs; closing only hides
    // it, so that no deletion is left pending for the event loop of the box that follows a
    // read-out.
    delete m_wait.data();
    m_wait = new frmWait(m_host.MainWidget(), m_services.messageBox, m_services.programFolder,
                         m_services.stopMeterOperations);
    m_wait->show();
    return m_wait->SetText(LoadResString(textId));
}

void frmDocument::closeWait() {
    if (m_wait)
        m_wait->close();
}

bool frmDocument::isLinkBusy() const {
    return m_services.linkBusy();
}

void frmDocument::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void frmDocument::showHeader(const DocumentHeader& header) {
    lblMeterValue->setText(header.meter);
    lblSerNoValue->setText(header.serNo);
    lblUserValue->setText(header.user);
    lblPCDateValue->setText(header.date);
    lblPCTimeValue->setText(header.time);
}

void frmDocument::busyChanged(bool busy) {
    for (const char* name : {"mnuFileSave", "mnuFileSaveAs", "mnuExport"})
        if (auto* item = findChild<QAction*>(QLatin1String(name)))
            item->setEnabled(!busy);
    m_host.DocumentBusyChanged();
}

void frmDocument::closeLater() {
    QMetaObject::invokeMethod(
        this, [this] { CloseFrame(); }, Qt::QueuedConnection);
}
