/*
 * Builds the program console's controls in code and passes each click, list selection and timer
 * tick to ProgConsoleFlow. As the flow's host it reads and writes fields, refills the lists,
 * enables buttons, and opens boxes, the wait window and the editor. The constructor builds and
 * wires the controls; Load then sets texts, pictures and tab order, starts the refresh timer and
 * lets the flow load. The flow holds the list contents and the selection, and the window only
 * mirrors them. List signals are blocked while the window mirrors them, so a refill is never taken
 * for a user click. Closing is refused while the flow is busy.
 */
#include "programs/frmProgConsole.h"

#include "base/StringTable.h"
#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/MainHost.h"
#include "base/ui/ToolbarIcons.h"
#include "base/ui/Twips.h"
#include "base/ui/frmChangeDir.h"
#include "base/ui/frmConfirm.h"
#include "base/ui/frmWait.h"
#include "programs/InputHold.h"
#include "programs/ProgramFieldWidgets.h"
#include "programs/frmProgEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Pointer code that, besides setting the host's pointer, holds input through InputHold while it is
// shown.
constexpr int Hourglass = 11;

// Text and tooltip come from string ids; a tooltip id of 0 leaves the button without one.
QPushButton* makeButton(QWidget* parent, const char* name, int textId, int toolTipId = 0) {
    auto* button = NewControl<QPushButton>(parent, name);
    setTag(button, textId);
    if (toolTipId)
        setToolTipId(button, toolTipId);
    // Enter presses no command behind the user's back.
    button->setAutoDefault(false);
    return button;
}

// Only the width differs between the two lists; both share a minimum height of 2600 twips.
QListWidget* makeList(QWidget* parent, const char* name, int widthTwips) {
    auto* list = NewControl<QListWidget>(parent, name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumSize(Twips::toSize(widthTwips, 2600));
    list->setUniformItemSizes(true);
    return list;
}

// Gives -1 when nothing is selected; with single selection the first selected item is the only
// one.
int selectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}
} // namespace

frmProgConsole::frmProgConsole(MainHost& host, const WindowServices& services,
                               const ProgramServices& programs, QWidget* parent)
    : QDialog(parent, FixedDialogFlags), m_host(host), m_services(services), m_programs(programs),
      m_flow(*this, programs.store, programs.session, services.messageBox, services.fileDialogs),
      m_hold(new InputHold(this)) {
    setObjectName(QStringLiteral("frmProgConsole"));
    setModal(true);
    // Created here so that WireCommands can connect its timeout; it ticks only once Load starts
    // it.
    timUpdate = new QTimer(this);
    timUpdate->setObjectName(QStringLiteral("timUpdate"));
    BuildControls();
    WireCommands();
}

frmProgConsole::~frmProgConsole() = default;

// ---- controls ----------------------------------------------------------------------------------

void frmProgConsole::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    // The window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(0, 0, 0, Twips::toPixelsY(120));

    // The banner runs across the top and is cut at the window's edge; the logo sits on it.
    imgHead = NewControl<QLabel>(this, "imgHead");
    // An ignored horizontal policy lets the banner pixmap be wider than the window without
    // widening it.
    imgHead->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    imgHead->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The logo is a child of the banner, not of the layout, and stays hidden unless LoadPictures
    // loads it.
    imgLogo = NewControl<QLabel>(imgHead, "imgLogo");
    imgLogo->hide();
    layout->addWidget(imgHead);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(Twips::toPixelsX(120), 0, Twips::toPixelsX(120), 0);
    auto* lists = new QHBoxLayout;
    // Built before the meter frame, which reads cmdChangeWorkDir's size hint and would find no
    // button otherwise.
    QGroupBox* pcFrame = BuildPCFrame();
    lists->addWidget(BuildMeterFrame());
    lists->addWidget(BuildCopyButtons(), 0, Qt::AlignVCenter);
    // Stretch 1 gives any spare width to the PC list rather than to the meter list or the copy
    // column.
    lists->addWidget(pcFrame, 1);
    body->addLayout(lists);
    body->addWidget(BuildProgramFrame());
    body->addWidget(BuildBottomRow());
    layout->addLayout(body);
}

QGroupBox* frmProgConsole::BuildMeterFrame() {
    fraProgsMeter = NewControl<QGroupBox>(this, "fraProgsMeter");
    setTag(fraProgsMeter, 1092);
    lstProgsMeter = makeList(fraProgsMeter, "lstProgsMeter", 1800);
    cmdDeleteMeter = makeButton(fraProgsMeter, "cmdDeleteMeter", 1094, 1188);
    cmdDeleteAllMeter = makeButton(fraProgsMeter, "cmdDeleteAllMeter", 1098, 1189);
    auto* grid = new QGridLayout(fraProgsMeter);
    // Level with the directory list, which has the change-directory button above it.
    grid->setRowMinimumHeight(0, cmdChangeWorkDir->sizeHint().height());
    // Row 0 stays empty so that this list starts one button height down, like the PC list.
    grid->addWidget(lstProgsMeter, 1, 0, 1, 2);
    grid->addWidget(cmdDeleteMeter, 2, 0);
    grid->addWidget(cmdDeleteAllMeter, 2, 1);
    return fraProgsMeter;
}

QGroupBox* frmProgConsole::BuildPCFrame() {
    fraProgsPC = NewControl<QGroupBox>(this, "fraProgsPC");
    lstProgsPC = makeList(fraProgsPC, "lstProgsPC", 3600);
    cmdDeletePC = makeButton(fraProgsPC, "cmdDeletePC", 1094, 1188);
    cmdDeleteAllPC = makeButton(fraProgsPC, "cmdDeleteAllPC", 1098, 1190);
    cmdChangeWorkDir = NewControl<QPushButton>(fraProgsPC, "cmdChangeWorkDir");
    setToolTipId(cmdChangeWorkDir, 1172);
    cmdChangeWorkDir->setAutoDefault(false);
    cmdChangeWorkDir->setIconSize(QSize(24, 24));
    auto* grid = new QGridLayout(fraProgsPC);
    // Column 2 takes all the stretch, so the delete buttons keep their natural width and the icon
    // button sits at the right edge.
    grid->addWidget(cmdChangeWorkDir, 0, 2, Qt::AlignRight);
    grid->addWidget(lstProgsPC, 1, 0, 1, 3);
    grid->addWidget(cmdDeletePC, 2, 0);
    grid->addWidget(cmdDeleteAllPC, 2, 1);
    grid->setColumnStretch(2, 1);
    return fraProgsPC;
}

QWidget* frmProgConsole::BuildCopyButtons() {
    auto* column = new QWidget(this);
    cmdCopyToPC = makeButton(column, "cmdCopyToPC", 1165, 1191);
    cmdCopyToMeter = makeButton(column, "cmdCopyToMeter", 1166, 1192);
    cmdCopyToPCAll = makeButton(column, "cmdCopyToPCAll", 1168, 1193);
    cmdCopyToMeterAll = makeButton(column, "cmdCopyToMeterAll", 1167, 1194);
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(cmdCopyToPC);
    box->addWidget(cmdCopyToMeter);
    // The gap sets the two single-program copies apart from the two copy-all commands.
    box->addSpacing(Twips::toPixelsY(240));
    box->addWidget(cmdCopyToPCAll);
    box->addWidget(cmdCopyToMeterAll);
    return column;
}

QGroupBox* frmProgConsole::BuildProgramFrame() {
    fraProgram = NewControl<QGroupBox>(this, "fraProgram");
    setTag(fraProgram, 1075);
    m_fields = std::make_unique<ProgramFieldWidgets>(fraProgram);
    auto* grid = new QGridLayout(fraProgram);
    grid->setHorizontalSpacing(Twips::toPixelsX(120));
    // Three columns of label and field, the check boxes in the last row.
    const int rows[][3] = {{0, 1, 11}, {2, 3, 8}, {4, 5, 10}, {6, 7, 9}, {32, 33, 34}};
    // Each entry is a field index placed at grid column 2c for its label and 2c+1 for its control;
    // for example, index 8 lands in row 1, columns 2 and 3.
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int index = rows[r][c];
            grid->addWidget(m_fields->label(index), r, 2 * c);
            grid->addWidget(m_fields->control(index), r, 2 * c + 1);
            // Shown, never edited, for the window's whole life.
            m_fields->control(index)->setEnabled(false);
        }
    }
    // The field columns 1, 3 and 5 get a floor of 1200 twips so that short values do not shrink
    // them.
    for (int c : {1, 3, 5})
        grid->setColumnMinimumWidth(c, Twips::toPixelsX(1200));
    return fraProgram;
}

QWidget* frmProgConsole::BuildBottomRow() {
    auto* row = new QWidget(this);
    cmdCancel = makeButton(row, "cmdCancel", 1069);
    cmdModifyProgram = makeButton(row, "cmdModifyProgram", 1161, 1186);
    cmdNewProgram = makeButton(row, "cmdNewProgram", 1020, 1187);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes Cancel, Modify and New to the right end of the row.
    box->addStretch(1);
    box->addWidget(cmdCancel);
    box->addWidget(cmdModifyProgram);
    box->addWidget(cmdNewProgram);
    return row;
}

void frmProgConsole::WireCommands() {
    // f refers to the member m_flow, and every connection has this window as context, so no lambda
    // outlives the flow.
    ProgConsoleFlow& f = m_flow;
    // A selected entry is the click; the current row alone is not, since a list that gains the
    // focus makes its first entry current without selecting it.
    connect(lstProgsMeter, &QListWidget::itemSelectionChanged, this, [this, &f] {
        if (const int row = selectedRow(lstProgsMeter); row >= 0)
            f.ClickMeter(row);
    });
    connect(lstProgsPC, &QListWidget::itemSelectionChanged, this, [this, &f] {
        if (const int row = selectedRow(lstProgsPC); row >= 0)
            f.ClickPC(row);
    });
    connect(cmdChangeWorkDir, &QPushButton::clicked, this, [&f] { f.ChangeWorkDir(); });
    connect(cmdDeleteMeter, &QPushButton::clicked, this, [&f] { f.DeleteMeter(); });
    connect(cmdDeleteAllMeter, &QPushButton::clicked, this, [&f] { f.DeleteAllMeter(); });
    connect(cmdDeletePC, &QPushButton::clicked, this, [&f] { f.DeletePC(); });
    connect(cmdDeleteAllPC, &QPushButton::clicked, this, [&f] { f.DeleteAllPC(); });
    connect(cmdCopyToPC, &QPushButton::clicked, this, [&f] { f.CopyToPC(); });
    connect(cmdCopyToPCAll, &QPushButton::clicked, this, [&f] { f.CopyToPCAll(); });
    connect(cmdCopyToMeter, &QPushButton::clicked, this, [&f] { f.CopyToMeter(); });
    connect(cmdCopyToMeterAll, &QPushButton::clicked, this, [&f] { f.CopyToMeterAll(); });
    connect(cmdNewProgram, &QPushButton::clicked, this, [&f] { f.NewProgram(); });
    connect(cmdModifyProgram, &QPushButton::clicked, this, [&f] { f.ModifyProgram(); });
    // Cancel goes through reject so that the busy check applies to it as well.
    connect(cmdCancel, &QPushButton::clicked, this, &frmProgConsole::reject);
    // Refresh runs every RefreshMs, which is 5000 ms, once Load has started the timer.
    connect(timUpdate, &QTimer::timeout, this, [&f] { f.Refresh(); });
}

// ---- load --------------------------------------------------------------------------------------

void frmProgConsole::Load() {
    // Texts come first because LoadPictures and SetTabOrder work on controls that LocalizeForm has
    // already labelled.
    SetTexts();
    LoadPictures();
    SetTabOrder();
    // The timer runs from here on; the flow lets a tick pass while the console is busy.
    timUpdate->start(RefreshMs);
    m_flow.Load();
}

void frmProgConsole::SetTexts() {
    // The window's own tag is set before LocalizeForm runs over the form.
    setTag(this, 1102);
    LocalizeForm(this);
    // The label beside each of these check boxes carries the text, so the box's own text is
    // cleared after localizing.
    for (int index : {32, 33, 34})
        m_fields->check(index)->setText(QString());
}

void frmProgConsole::LoadPictures() {
    // A missing picture is reported, and the console still loads the programs: without them it
    // would be of no use at all.
    LoadMainIcon(*this, m_services.messageBox, m_services.programFolder);

    const QPixmap banner = ImageListPicture(QStringLiteral("Head"));
    imgHead->setPixmap(banner);
    // The label's height follows the banner, so the layout reserves exactly the picture's height
    // at the top.
    imgHead->setFixedHeight(banner.height());
    cmdChangeWorkDir->setIcon(QIcon(ImageListPicture(QStringLiteral("ChangeWorkDir"))));

    // On any result other than Loaded the logo stays hidden and no layout is put on the banner.
    if (LoadLogo(*imgLogo, m_services.messageBox, m_services.ini, m_services.programFolder) !=
        LogoLoad::Loaded)
        return;
    // A layout on the banner with a leading stretch puts the logo at the right end of the banner's
    // visible width, top-aligned.
    auto* onBanner = new QHBoxLayout(imgHead);
    onBanner->setContentsMargins(0, 0, 0, 0);
    onBanner->addStretch(1);
    onBanner->addWidget(imgLogo, 0, Qt::AlignTop);
    imgLogo->show();
}

void frmProgConsole::SetTabOrder() {
    // The change-directory button comes last in the tab chain even though it sits at the top of
    // the PC frame.
    const QList<QWidget*> order = {
        lstProgsMeter,  cmdDeleteMeter,    cmdDeleteAllMeter, cmdCopyToPC,     cmdCopyToMeter,
        cmdCopyToPCAll, cmdCopyToMeterAll, lstProgsPC,        cmdDeletePC,     cmdDeleteAllPC,
        cmdCancel,      cmdModifyProgram,  cmdNewProgram,     cmdChangeWorkDir};
    // Links each widget to the one before it; fourteen widgets give thirteen links.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The meter list starts with the focus, at the head of the tab chain.
    lstProgsMeter->setFocus();
}

// ---- closing and help --------------------------------------------------------------------------

void frmProgConsole::reject() {
    // A command waits in a box, a dialog or a meter exchange below this call.
    if (m_flow.busy())
        return;
    // The timer stops before closing so that no Refresh tick reaches the flow after the dialog has
    // ended.
    timUpdate->stop();
    QDialog::reject();
}

void frmProgConsole::keyPressEvent(QKeyEvent* event) {
    // Without a help function, F1 falls through to QDialog's own handling.
    if (event->key() == Qt::Key_F1 && m_programs.showHelp) {
        m_programs.showHelp(HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- what the flow asks of the window ----------------------------------------------------------

QString frmProgConsole::field(int index) const {
    return m_fields->field(index);
}

void frmProgConsole::setField(int index, const QString& text) {
    m_fields->setField(index, text);
}

void frmProgConsole::listsChanged() {
    // Blocked signals keep clear, addItems and setCurrentRow from reaching ClickMeter or ClickPC
    // as if the user had clicked.
    const QSignalBlocker meterQuiet(lstProgsMeter);
    const QSignalBlocker pcQuiet(lstProgsPC);
    lstProgsMeter->clear();
    lstProgsMeter->addItems(m_flow.meterList());
    lstProgsPC->clear();
    // The PC list shows text built by ConsoleRules from each entry's number and file name, not the
    // raw file name.
    for (const auto& entry : m_flow.pcList())
        lstProgsPC->addItem(ConsoleRules::PcEntryText(entry.number, entry.fileName));
    // Clearing dropped the old highlight, so the flow's selection is put back onto the new rows.
    selectionChanged();
}

void frmProgConsole::selectionChanged() {
    const QSignalBlocker meterQuiet(lstProgsMeter);
    const QSignalBlocker pcQuiet(lstProgsPC);
    const auto list = m_flow.selectedList();
    const int index = m_flow.selectedIndex();
    // Row -1 clears the list that the flow does not select; for example, PC row 2 selected gives
    // meter row -1 and PC row 2.
    lstProgsMeter->setCurrentRow(list == ProgConsoleFlow::List::Meter ? index : -1);
    lstProgsPC->setCurrentRow(list == ProgConsoleFlow::List::PC ? index : -1);
}

// Each flag of the flow enables exactly one button.
void frmProgConsole::setButtons(const ConsoleButtons& b) {
    cmdDeleteMeter->setEnabled(b.deleteMeter);
    cmdDeleteAllMeter->setEnabled(b.deleteAllMeter);
    cmdCopyToPC->setEnabled(b.copyToPC);
    cmdCopyToPCAll->setEnabled(b.copyToPCAll);
    cmdDeletePC->setEnabled(b.deletePC);
    cmdDeleteAllPC->setEnabled(b.deleteAllPC);
    cmdCopyToMeter->setEnabled(b.copyToMeter);
    cmdCopyToMeterAll->setEnabled(b.copyToMeterAll);
    cmdModifyProgram->setEnabled(b.modifyProgram);
    cmdNewProgram->setEnabled(b.newProgram);
}

void frmProgConsole::showWorkDir(const QString& caption, const QString& toolTip) {
    // The frame title takes the caption and its tooltip takes the second text.
    fraProgsPC->setTitle(caption);
    fraProgsPC->setToolTip(toolTip);
}

void frmProgConsole::setMousePointer(int code) {
    m_host.SetMousePointer(code);
    // Input is held only for the Hourglass code; any other code releases the hold.
    m_hold->setHeld(code == Hourglass);
}

bool frmProgConsole::showWait(int textId) {
    // The window of an earlier reading goes now, while nothing of it runs; closing only hides it.
    m_wait = std::make_unique<frmWait>(m_host.MainWidget(), m_services.messageBox,
                                       m_services.programFolder, m_services.stopMeterOperations);
    m_wait->show();
    // The result of SetText is passed back to the flow unchanged.
    return m_wait->SetText(LoadResString(textId));
}

void frmProgConsole::closeWait() {
    // Closing leaves the object in place; it is destroyed by the next showWait or with the
    // console.
    if (m_wait)
        m_wait->close();
}

bool frmProgConsole::confirm(const QString& text) {
    // A modal confirmation built on the stack; Result runs it and gives the user's choice.
    frmConfirm dialog(this, m_services.messageBox, m_services.programFolder);
    dialog.SetText(text);
    return dialog.Result();
}

QString frmProgConsole::chooseDirectory(const QString& startDir) {
    // The chosen path is returned as frmChangeDir gives it, starting from startDir.
    frmChangeDir dialog(this, m_services.messageBox, m_services.programFolder, startDir);
    return dialog.Path();
}

void frmProgConsole::showEditor() {
    // The editor gets the console's flow as its console link; exec blocks here, so the console and
    // its flow stay alive beneath the editor.
    frmProgEdit editor(m_host, m_services, m_programs, m_flow, this);
    editor.Load();
    editor.exec();
}
