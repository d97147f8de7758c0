/*
 * Builds the program editor. The program's fields and the Save, Clear, Cancel and Extended
 * commands sit on the left; the extended view adds value pairs, a calibration graph and its
 * results on the right, all placed in twips. ProgEditFlow makes the decisions, and the window
 * forwards clicks, typed text and the leaving of the number and pair boxes to it. As the flow's
 * host it answers calls for fields, enabled states and calibration results. Each edit of a wired
 * box is cleaned by ProgEditRules and cut to the design's length limit. ApplyExtended sizes the
 * window for the collapsed or open view and shifts the right-hand part by however far the program
 * part outgrows the divider.
 */
#include "programs/frmProgEdit.h"

#include "base/StringTable.h"
#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/MainHost.h"
#include "base/ui/ToolbarIcons.h"
#include "base/ui/Twips.h"
#include "programs/CalGraphWidget.h"
#include "programs/InputHold.h"
#include "programs/ProgConsoleFlow.h"
#include "programs/ProgramFieldWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace PF = ProgramField;

namespace {
// Pointer code that also holds input through InputHold while it is shown.
constexpr int Hourglass = 11;
// Places of the design, in twips.
constexpr int ProgramPartTop = 960;
// Top of the right-hand frames and of the divider line.
constexpr int FrameTop = 1080;
// Left edge of the logo in the two views; only the expanded place moves with m_shift.
constexpr int LogoCollapsed = 2770, LogoExpanded = 10500;
// Growth of the results frame, and with it the window, is measured against this width.
constexpr int ResultsWidthDesigned = 4815;
// Left edge of the "=" column, then left edge and minimum width of the value column.
constexpr int ResultEqualsLeft = 570, ResultValueLeft = 780, ResultValueWidth = 1500;
// The design's field width, used as the floor in fieldWidth.
constexpr int FieldWidth = 1050;
constexpr int Margin = 120;
// Holds the last accepted text of a box, which TextEdited restores when a longer entry goes over
// the limit.
const char* const LastTextProperty = "kolvarLastText";

// Wide enough for the longest text a field takes, nine characters (a citation form, a measuring
// range such as 12345.678), in capitals and whatever the font: the design's width is not.
int fieldWidth(const QWidget* field) {
    // The width of nine capital Ms, plus 180 twips of padding, wins whenever it is wider than the
    // designed 1050 twips.
    const int text = field->fontMetrics().horizontalAdvance(QString(9, QLatin1Char('M')));
    return qMax(Twips::toPixelsX(FieldWidth), text + Twips::toPixelsX(180));
}

// Object names and string ids of one results row: its symbol, its explaining text and its value
// label.
struct ResultRow {
    const char* symbol;
    int symbolId;
    const char* text;
    int textId;
    const char* value;
};
// Row k shows result k of the calibration in calibrationChanged; the two Q rows share text id
// 1134.
constexpr ResultRow ResultRows[9] = {
    {"lblA0", 1123, "lblA0Txt", 1132, "lblA0Value"},
    {"lblA1", 1124, "lblA1Txt", 1133, "lblA1Value"},
    {"lblYQ", 1125, "lblQTxt(0)", 1134, "lblYQValue"},
    {"lblXQ", 1126, "lblQTxt(1)", 1134, "lblXQValue"},
    {"lblN", 1127, "lblNTxt", 1135, "lblNValue"},
    {"lblSX0", 1128, "lblSX0Txt", 1136, "lblSX0Value"},
    {"lblVX0", 1129, "lblVX0Txt", 1137, "lblVX0Value"},
    {"lblXN", 1130, "lblXNTxt", 1138, "lblXNValue"},
    {"lblXB", 1131, "lblXBTxt", 1139, "lblXBValue"},
};

// The typed-character limits of the design; a text shown from a program may be longer.
int MaxLength(int index) {
    // A result of 0 means no limit, since TextEdited checks max > 0.
    switch (index) {
    case PF::Model:
        return 5;
    case PF::CitationForm:
        return 9;
    case PF::Unit:
        return 7;
    default:
        return 0;
    }
}

QPushButton* makeButton(QWidget* parent, const char* name, int textId) {
    auto* button = NewControl<QPushButton>(parent, name);
    setTag(button, textId);
    // Enter presses no command behind the user's back.
    button->setAutoDefault(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, int textId = 0) {
    auto* label = NewControl<QLabel>(parent, name);
    // Plain text, so values and texts are never read as rich text.
    label->setTextFormat(Qt::PlainText);
    if (textId)
        setTag(label, textId);
    return label;
}

// Pair indices fill the range [FirstPair, FirstPair + 2·PairCount), with an X index and then a Y
// index for each pair.
bool IsPairIndex(int index) {
    return index >= PF::FirstPair && index < PF::FirstPair + 2 * PF::PairCount;
}
} // namespace

// The flow gets this window as its host and the console as its link.
frmProgEdit::frmProgEdit(MainHost& host, const WindowServices& services,
                         const ProgramServices& programs, IProgConsoleLink& console,
                         QWidget* parent)
    : QDialog(parent, FixedDialogFlags), m_host(host), m_services(services), m_programs(programs),
      m_console(console), m_flow(*this, console, programs.store, programs.session,
                                 programs.calibration, services.messageBox, services.fileDialogs),
      m_hold(new InputHold(this)) {
    setObjectName(QStringLiteral("frmProgEdit"));
    setModal(true);
    BuildControls();
    WireCommands();
}

frmProgEdit::~frmProgEdit() = default;

// ---- controls ----------------------------------------------------------------------------------

void frmProgEdit::BuildControls() {
    // Apart from the program part, every control is placed by absolute geometry in ApplyExtended
    // rather than by a layout.
    imgHead = NewControl<QLabel>(this, "imgHead");
    imgHead->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogo = NewControl<QLabel>(imgHead, "imgLogo");
    imgLogo->hide();
    m_programPart = BuildProgramPart();
    linDiv = NewControl<QFrame>(this, "linDiv");
    // A sunken vertical line between the program part and the extended view.
    linDiv->setFrameShape(QFrame::VLine);
    linDiv->setFrameShadow(QFrame::Sunken);
    BuildPairs();
    cmdCalCalculate = makeButton(this, "cmdCalCalculate", 1121);
    cmdTransfer = makeButton(this, "cmdTransfer", 1141);
    BuildGraph();
    BuildResults();
}

QWidget* frmProgEdit::BuildProgramPart() {
    auto* part = new QWidget(this);
    part->setObjectName(QStringLiteral("fraProgramPart"));
    fraProgram = NewControl<QGroupBox>(part, "fraProgram");
    setTag(fraProgram, 1075);
    m_fields = std::make_unique<ProgramFieldWidgets>(fraProgram);
    auto* grid = new QGridLayout(fraProgram);
    grid->setHorizontalSpacing(Twips::toPixelsX(90));
    // Two columns of label and field in the order of the tab stops, the check boxes below.
    const int rows[][2] = {{0, 4}, {1, 5}, {2, 8}, {3, 6}, {9, 7}, {10, 11}};
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 2; ++c) {
            grid->addWidget(m_fields->label(rows[r][c]), r, 2 * c);
            grid->addWidget(m_fields->control(rows[r][c]), r, 2 * c + 1);
            QWidget* field = m_fields->control(rows[r][c]);
            // A fixed width keeps each field from being stretched or shrunk by the grid.
            field->setFixedWidth(fieldWidth(field));
        }
    }
    // Each check box right after its label, which carries its text.
    int r = 6;
    for (int index : ProgramFields::FlagFields) {
        auto* row = new QHBoxLayout;
        row->addWidget(m_fields->label(index));
        row->addWidget(m_fields->control(index));
        row->addStretch(1);
        // Each flag row spans all four grid columns and ends in a stretch, so the box sits beside
        // its label.
        grid->addLayout(row, r++, 0, 1, 4);
    }

    cmdSaveDevice = makeButton(part, "cmdSaveDevice", 1104);
    cmdSaveFile = makeButton(part, "cmdSaveFile", 1111);
    cmdClear = makeButton(part, "cmdClear", 1155);
    cmdCancel = makeButton(part, "cmdCancel", 1069);
    cmdExtended = makeButton(part, "cmdExtended", 1117);
    auto* save = new QHBoxLayout;
    save->addWidget(cmdSaveDevice);
    save->addWidget(cmdSaveFile);
    auto* other = new QHBoxLayout;
    other->addWidget(cmdClear);
    other->addWidget(cmdCancel);
    other->addWidget(cmdExtended);

    auto* layout = new QVBoxLayout(part);
    layout->setContentsMargins(Twips::toPixelsX(Margin), 0, Twips::toPixelsX(Margin), 0);
    layout->addWidget(fraProgram);
    layout->addLayout(save);
    layout->addLayout(other);
    // The part's size follows its contents, and ApplyExtended reads it through sizeHint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return part;
}

void frmProgEdit::BuildPairs() {
    fraPairsOfVariates = NewControl<QGroupBox>(this, "fraPairsOfVariates");
    setTag(fraPairsOfVariates, 1119);
    QWidget* f = fraPairsOfVariates;
    lblX = makeLabel(f, "lblX");
    lblX->setGeometry(Twips::toRect(240, 360, 900, 300));
    lblY = makeLabel(f, "lblY", 1142);
    lblY->setGeometry(Twips::toRect(1200, 360, 900, 300));
    // Pair i has its top at 720 + 360·i twips; for example, pair 9 is at 3960, with X at left 120
    // and Y at left 1110.
    for (int i = 0; i < 10; ++i) {
        const QByteArray x = "txtValX(" + QByteArray::number(i) + ")";
        const QByteArray y = "txtValY(" + QByteArray::number(i) + ")";
        txtValX[i] = NewControl<QLineEdit>(f, x.constData(), 120, 720 + 360 * i, 930, 330);
        txtValY[i] = NewControl<QLineEdit>(f, y.constData(), 1110, 720 + 360 * i, 930, 330);
    }
}

void frmProgEdit::BuildGraph() {
    fraCalLine = NewControl<QGroupBox>(this, "fraCalLine");
    setTag(fraCalLine, 1120);
    // The widget draws the flow's calibration graph; ApplyExtended makes it fill the frame.
    m_graph = new CalGraphWidget(m_flow.calibration().graph(), fraCalLine);
}

void frmProgEdit::BuildResults() {
    fraCalResults = NewControl<QGroupBox>(this, "fraCalResults");
    setTag(fraCalResults, 1122);
    // Each row holds a symbol, an "=", a value that is empty until a calculation and an explaining
    // text.
    for (int k = 0; k < 9; ++k) {
        const ResultRow& row = ResultRows[k];
        const QByteArray equals = "lblIsEqual(" + QByteArray::number(k) + ")";
        m_resultSymbols[k] = makeLabel(fraCalResults, row.symbol, row.symbolId);
        m_resultEquals[k] = makeLabel(fraCalResults, equals.constData());
        m_resultEquals[k]->setText(QStringLiteral("="));
        m_resultValues[k] = makeLabel(fraCalResults, row.value);
        m_resultTexts[k] = makeLabel(fraCalResults, row.text, row.textId);
    }
}

void frmProgEdit::WireCommands() {
    ProgEditFlow& f = m_flow;
    connect(cmdClear, &QPushButton::clicked, this, [&f] { f.ClearFields(); });
    connect(cmdSaveDevice, &QPushButton::clicked, this, [&f] { f.SaveDevice(); });
    connect(cmdSaveFile, &QPushButton::clicked, this, [&f] { f.SaveFile(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmProgEdit::reject);
    // This goes through the window because the flow only flips the state, and the window must then
    // lay itself out again.
    connect(cmdExtended, &QPushButton::clicked, this, [this] {
        if (m_flow.busy())
            return;
        m_flow.ToggleExtended();
        ApplyExtended();
    });
    connect(cmdCalCalculate, &QPushButton::clicked, this, [&f] { f.Calculate(); });
    connect(cmdTransfer, &QPushButton::clicked, this, [&f] { f.TakeOver(); });

    // These eight fields are the text boxes of the program.
    for (int index :
         {PF::Number, PF::Model, PF::MRB, PF::MRE, PF::A0, PF::Slope, PF::CitationForm, PF::Unit})
        WireTypingRules(m_fields->text(index), index);
    for (int i = 0; i < 10; ++i) {
        WireTypingRules(txtValX[i], PF::pairX(i));
        WireTypingRules(txtValY[i], PF::pairY(i));
        // The filter reports focus loss from the pair boxes, and below from the number box, to the
        // flow.
        txtValX[i]->installEventFilter(this);
        txtValY[i]->installEventFilter(this);
    }
    m_fields->text(PF::Number)->installEventFilter(this);
}

void frmProgEdit::WireTypingRules(QLineEdit* box, int index) {
    // textEdited fires only for the user's changes, never for setText, so text set by the flow is
    // not cleaned.
    connect(box, &QLineEdit::textEdited, this,
            [this, box, index](const QString& text) { TextEdited(box, index, text); });
}

void frmProgEdit::TextEdited(QLineEdit* box, int index, const QString& text) {
    // Typed, pasted, dropped or undone: whatever the user put in goes through the box's rule.
    QString clean = ProgEditRules::CleanEntry(ProgEditFlow::BoxOf(index), text);
    // The cut applies only to an entry that has grown beyond both the limit and the last accepted
    // text. Deleting from a longer text shown from a program is therefore allowed.
    const int max = MaxLength(index);
    const QString before = box->property(LastTextProperty).toString();
    // With a limit of 5: typing into "ABCDE" restores "ABCDE", while pasting "ABCDEFG" into "AB"
    // keeps "ABCDE".
    if (max > 0 && clean.size() > max && clean.size() > before.size())
        clean = before.size() >= max ? before : clean.left(max);
    if (clean != text) {
        // The cursor moves back by the number of removed characters; for example, with the cursor
        // at 7 and two characters removed it lands at 5, bounded to the text.
        const int cursor = box->cursorPosition() - int(text.size() - clean.size());
        box->setText(clean);
        box->setCursorPosition(qBound(0, cursor, int(clean.size())));
    }
    // Whatever was accepted becomes the reference for the next edit.
    box->setProperty(LastTextProperty, clean);
}

// ---- load --------------------------------------------------------------------------------------

void frmProgEdit::Load() {
    SetTexts();
    LoadPictures();
    // The user field is shown and never edited.
    m_fields->text(PF::User)->setEnabled(false);
    m_flow.Load();
    SetTabOrder();
    // Layout comes last because it measures the part and the result texts that the earlier steps
    // have filled.
    ApplyExtended();
}

void frmProgEdit::SetTexts() {
    // The title depends on whether the console opened the editor with New or with Modify.
    setTag(this, m_console.NewProgramPressed() ? 1074 : 1162);
    setToolTipId(m_fields->text(PF::Number), 1200);
    setToolTipId(m_fields->text(PF::Model), 1195);
    setToolTipId(m_fields->text(PF::CitationForm), 1196);
    setToolTipId(m_fields->text(PF::Unit), 1197);
    setToolTipId(m_fields->text(PF::MRB), 1198);
    setToolTipId(m_fields->text(PF::MRE), 1199);
    setToolTipId(m_fields->text(PF::A0), 1132);
    LocalizeForm(this);
    for (int index : ProgramFields::FlagFields)
        m_fields->check(index)->setText(QString());
    lblX->setText(CalLineView::XHeading());
    // The axis titles are taken after LocalizeForm, so lblY already holds its localized text.
    m_graph->setAxisTitles(lblX->text(), lblY->text());
    // Values stay empty until the flow reports a calibration.
    for (QLabel* value : m_resultValues)
        value->clear();
}

void frmProgEdit::LoadPictures() {
    // A missing picture is reported; the editor still shows its program.
    LoadMainIcon(*this, m_services.messageBox, m_services.programFolder);
    const QPixmap banner = ImageListPicture(QStringLiteral("Head"));
    imgHead->setPixmap(banner);
    // The banner label takes the picture's size; ApplyExtended later sets its width to the
    // window's.
    imgHead->resize(banner.size());

    // For any other result the logo stays hidden.
    if (LoadLogo(*imgLogo, m_services.messageBox, m_services.ini, m_services.programFolder) ==
        LogoLoad::Loaded)
        imgLogo->show();
}

void frmProgEdit::SetTabOrder() {
    // The command buttons come first, then the fields in the listed index order, Calculate and
    // Take over, and then each pair's X and Y.
    QList<QWidget*> order = {cmdClear, cmdCancel, cmdSaveDevice, cmdSaveFile, cmdExtended};
    for (int index : {0, 1, 2, 3, 9, 10, 32, 33, 4, 5, 8, 6, 7, 34})
        order << m_fields->control(index);
    order << cmdCalCalculate << cmdTransfer;
    for (int i = 0; i < 10; ++i)
        order << txtValX[i] << txtValY[i];
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// ---- the two states ----------------------------------------------------------------------------

frmProgEdit::ResultColumns frmProgEdit::ResultsLayout() const {
    // The results frame keeps the design's width unless the values or an edition's texts need
    // more; then it grows to the right, and so does the window.
    const QFontMetrics fm = m_resultValues[0]->fontMetrics();
    // The value column is at least 1500 twips, or the width of a sample value plus 60 twips if
    // that is wider.
    ResultColumns c;
    c.valueWidth = qMax(
        ResultValueWidth,
        Twips::fromPixelsX(fm.horizontalAdvance(QStringLiteral("-0.000E-00  1/(mg/l)")), this) +
            60);
    // With the minimum value width this is 780 + 1500 + 60 = 2340 twips.
    c.textLeft = ResultValueLeft + c.valueWidth + 60;
    int text = 0;
    for (const QLabel* label : m_resultTexts)
        text = qMax(text, label->fontMetrics().horizontalAdvance(label->text()));
    // For example, a longest text of 2000 twips needs 2340 + 2000 + 120 = 4460, so the frame keeps
    // its designed 4815 twips.
    c.frameWidth = qMax(ResultsWidthDesigned, c.textLeft + Twips::fromPixelsX(text, this) + Margin);
    return c;
}

void frmProgEdit::PlaceRight(QWidget* control, int left, int top, int width, int height) {
    // Every right-hand control is shifted by m_shift from its designed place.
    control->setGeometry(Twips::toRect(left + m_shift, top, width, height, this));
}

void frmProgEdit::ApplyExtended() {
    const bool open = m_flow.extended();
    const QSize part = m_programPart->sizeHint();
    // The part never counts as narrower than the divider's place.
    const int partWidth = qMax(Divider, Twips::fromPixelsX(part.width(), this));
    m_programPart->setGeometry(0, Twips::toPixelsY(ProgramPartTop, this),
                               Twips::toPixelsX(partWidth, this), part.height());
    // If the part measures Divider + 300 twips, everything right of the divider moves 300 twips to
    // the right.
    m_shift = partWidth - Divider;
    const ResultColumns results = ResultsLayout();
    const int resultsWidth = results.frameWidth;
    m_resultsGrowth = resultsWidth - ResultsWidthDesigned;
    const int leftHeight = ProgramPartTop + Twips::fromPixelsY(part.height(), this) + Margin;

    // The results growth widens only the open view, since the collapsed view hides the results
    // frame.
    const int width = open ? ExpandedWidth + m_shift + m_resultsGrowth : CollapsedWidth + m_shift;
    // The window is at least tall enough for the whole program part below its top of 960 twips.
    const int height = qMax(open ? ExpandedHeight : CollapsedHeight, leftHeight);
    setFixedSize(Twips::toSize(width, height, this));
    imgHead->setGeometry(0, 0, Twips::toPixelsX(width, this), imgHead->pixmap().height());
    imgLogo->move(Twips::toPixelsX((open ? LogoExpanded + m_shift : LogoCollapsed), this), 0);

    // A 120-twip band centred on the divider, running from the frame tops down to 8400 twips.
    PlaceRight(linDiv, Divider - 60, FrameTop, 120, 8400 - FrameTop);
    PlaceRight(fraPairsOfVariates, 6240, FrameTop, 2175, 4455);
    PlaceRight(cmdCalCalculate, 6600, 5760, 1455, 375);
    PlaceRight(cmdTransfer, 6600, 6360, 1455, 375);
    PlaceRight(fraCalLine, 8640, FrameTop, 4815, 4455);
    // The graph covers the whole calibration frame.
    m_graph->setGeometry(0, 0, fraCalLine->width(), fraCalLine->height());
    PlaceRight(fraCalResults, 8640, 5760, resultsWidth, 2535);
    const int rowHeight = Twips::fromPixelsY(fontMetrics().height(), this);
    // The design puts row k at 240·k; a frame whose title sits above its border (not on it)
    // needs the rows below the title.
    const int firstRow =
        qMax(240, Twips::fromPixelsY(fraCalResults->contentsRect().top(), this) + 30);
    // Rows are 240 twips apart from firstRow; for example, a contents top of 300 twips gives rows
    // at 330, 570 and onward.
    for (int k = 0; k < 9; ++k) {
        const int top = firstRow + 240 * k;
        m_resultSymbols[k]->setGeometry(Twips::toRect(Margin, top, 450, rowHeight, this));
        m_resultEquals[k]->setGeometry(Twips::toRect(
            ResultEqualsLeft, top, ResultValueLeft - ResultEqualsLeft, rowHeight, this));
        m_resultValues[k]->setGeometry(
            Twips::toRect(ResultValueLeft, top, results.valueWidth, rowHeight, this));
        m_resultTexts[k]->setGeometry(Twips::toRect(
            results.textLeft, top, resultsWidth - results.textLeft - Margin, rowHeight, this));
    }

    // The button text names the view that a click will switch to.
    cmdExtended->setText(LoadResString(open ? 1214 : 1117));
    // The same six controls are shown or hidden together with the view.
    for (QWidget* w :
         {static_cast<QWidget*>(linDiv), static_cast<QWidget*>(cmdCalCalculate),
          static_cast<QWidget*>(cmdTransfer), static_cast<QWidget*>(fraPairsOfVariates),
          static_cast<QWidget*>(fraCalLine), static_cast<QWidget*>(fraCalResults)})
        w->setVisible(open);
    // While the view is open, Take over is the one way A0 and the slope change.
    m_fields->text(PF::A0)->setEnabled(!open);
    m_fields->text(PF::Slope)->setEnabled(!open);
}

// ---- events ------------------------------------------------------------------------------------

bool frmProgEdit::eventFilter(QObject* watched, QEvent* event) {
    // Every event other than a focus loss goes to QDialog's filter unchanged.
    if (event->type() != QEvent::FocusOut)
        return QDialog::eventFilter(watched, event);
    // Leaving a box for another control of the editor; a box or another window coming to the
    // front is no leaving.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    if (watched == m_fields->text(PF::Number)) {
        // After the click that moved the focus has been handled: a box in the middle of a mouse
        // click would leave the button half pressed.
        QTimer::singleShot(0, this, [this] { m_flow.ProgNumLeft(); });
        return false;
    }
    // A focused pair box tells the flow which X or Y index it has left.
    for (int i = 0; i < 10; ++i) {
        if (watched == txtValX[i])
            m_flow.ValuePairLeft(PF::pairX(i));
        else if (watched == txtValY[i])
            m_flow.ValuePairLeft(PF::pairY(i));
    }
    // Returning false lets the box handle its own focus loss as well.
    return false;
}

void frmProgEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && m_programs.showHelp) {
        m_programs.showHelp(m_flow.HelpContextID());
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmProgEdit::reject() {
    // As in the console, closing waits for a running command.
    if (m_flow.busy())
        return;
    QDialog::reject();
}

// ---- what the flow asks of the window ----------------------------------------------------------

QString frmProgEdit::field(int index) const {
    if (IsPairIndex(index)) {
        // For example, FirstPair + 5 gives pair 2 and, being odd, its Y box.
        const int i = (index - PF::FirstPair) / 2;
        return (index - PF::FirstPair) % 2 == 0 ? txtValX[i]->text() : txtValY[i]->text();
    }
    return m_fields->field(index);
}

void frmProgEdit::setField(int index, const QString& text) {
    // The box stays null when m_fields has no text box for a non-pair index, and then no text is
    // remembered.
    QLineEdit* box = nullptr;
    if (IsPairIndex(index)) {
        const int i = (index - PF::FirstPair) / 2;
        box = (index - PF::FirstPair) % 2 == 0 ? txtValX[i] : txtValY[i];
        box->setText(text);
    } else {
        m_fields->setField(index, text);
        box = m_fields->text(index);
    }
    // Remembering text the flow sets makes it the last accepted text, so a longer program value
    // can still be shortened in TextEdited.
    if (box)
        box->setProperty(LastTextProperty, text);
}

void frmProgEdit::setMousePointer(int code) {
    m_host.SetMousePointer(code);
    // As in the console, input is held only while the Hourglass code is shown.
    m_hold->setHeld(code == Hourglass);
}

void frmProgEdit::setProgNumEnabled(bool enabled) {
    m_fields->text(PF::Number)->setEnabled(enabled);
}

void frmProgEdit::setSaveDeviceEnabled(bool enabled) {
    cmdSaveDevice->setEnabled(enabled);
}

void frmProgEdit::setCalLineBoxesEnabled(bool enabled) {
    // Only the two adjustment check boxes depend on whether a calibration line is possible.
    m_fields->check(PF::AdjustmentPossible)->setEnabled(enabled);
    m_fields->check(PF::AdjustmentRequired)->setEnabled(enabled);
}

void frmProgEdit::calibrationChanged() {
    const QStringList& results = m_flow.calibration().results();
    // At most nine values are shown; a shorter result list leaves the remaining rows unchanged.
    for (int k = 0; k < 9 && k < results.size(); ++k)
        m_resultValues[k]->setText(results[k]);
    // The graph reads the flow's calibration when it repaints, so an update is enough to show the
    // new line.
    m_graph->update();
}
