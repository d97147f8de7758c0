/*
 * Implements the shared body of the record windows and its side of the flow's view interface. The
 * constructor builds the banner, meter frame, record frame and buttons, and hands *this to m_flow.
 * A subclass constructor then runs and appends its own frames to m_column, rows to m_protocol and
 * buttons to m_buttons. Load() must follow construction: it tags and localizes the controls, loads
 * pictures, fixes the size, sets the tab order, and only then lets the flow read the meter. The
 * flow drives the display back through runUnderWait, clearDisplay, showDisplay and
 * setRecordButtons; clearDisplay and showDisplay end in the subclass's own label hooks.
 */
#include "calrecords/frmCalProtocolBase.h"

#include "base/LocaleText.h"
#include "base/StringTable.h"
#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/MainHost.h"
#include "base/ui/Twips.h"
#include "base/ui/frmWait.h"
#include "calrecords/RecordWindowParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// Pointer codes handed to MainHost::SetMousePointer during a meter read and after it.
constexpr int Hourglass = 11;
constexpr int DefaultPointer = 0;

} // namespace

frmCalProtocolBase::frmCalProtocolBase(CalRecordFlow::Kind kind, MainHost& host,
                                       const WindowServices& services,
                                       const CalRecordServices& records, QWidget* owner)
    : QDialog(owner, FixedDialogFlags), m_host(host), m_services(services), m_records(records),
      m_flow(kind, *this, records.calProtocol, records.print, services.messageBox,
             services.fileDialogs) {
    // The banner goes flush to the edges. The frames follow in a column with 120-twip side margins
    // and 90-twip spacing.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, Twips::toPixelsY(120));
    outer->setSpacing(Twips::toPixelsY(90));
    BuildBanner();
    outer->addWidget(imgHead);
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(Twips::toPixelsX(120), 0, Twips::toPixelsX(120), 0);
    m_column->setSpacing(Twips::toPixelsY(90));
    outer->addLayout(m_column);
    // This call order fixes the top-down order of the frames: meter frame first, then record
    // frame. A subclass adds its frames after these.
    BuildDevice();
    BuildProtocol();
    BuildButtons();
    // The buttons come after the stretch, so the frames stay at the top and the buttons at the
    // bottom of the fixed-size window.
    outer->addStretch(1);
    outer->addLayout(m_buttons);

    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // HelpContextID is read when the key is pressed. Without a showHelp callback the key does
    // nothing.
    connect(help, &QShortcut::activated, this, [this] {
        if (m_records.showHelp)
            m_records.showHelp(HelpContextID());
    });
}

frmCalProtocolBase::~frmCalProtocolBase() = default;

// ---- controls ----------------------------------------------------------------------------------

void frmCalProtocolBase::BuildBanner() {
    imgHead = NewCaptionLabel(this, "imgHead");
    imgHead->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogo = NewCaptionLabel(imgHead, "imgLogo");
    imgLogo->hide();
}

void frmCalProtocolBase::AddPair(QGridLayout* grid, int row, int column, QLabel* caption,
                                 QLabel* value) {
    // Pair index column takes grid columns 2*column and 2*column+1; for example, column 1 uses
    // grid columns 2 and 3.
    grid->addWidget(caption, row, column * 2);
    grid->addWidget(value, row, column * 2 + 1);
}

void frmCalProtocolBase::BuildDevice() {
    frmDevice = NewControl<QGroupBox>(this, "frmDevice");
    auto* grid = new QGridLayout(frmDevice);
    lblMeter = NewCaptionLabel(frmDevice, "lblMeter");
    lblMeterValue = NewValueLabel(frmDevice, "lblMeterValue", QStringLiteral("Quantorix Turb"));
    lblSerNo = NewCaptionLabel(frmDevice, "lblSerNo");
    // Twelve digits size the serial number. A user sample of 15 gives 17 'n' characters.
    lblSerNoValue = NewValueLabel(frmDevice, "lblSerNoValue", QStringLiteral("000000000000"));
    lblUser = NewCaptionLabel(frmDevice, "lblUser");
    lblUserValue = NewValueLabel(frmDevice, "lblUserValue", TypedTextSample(15));
    AddPair(grid, 0, 0, lblMeter, lblMeterValue);
    AddPair(grid, 0, 1, lblSerNo, lblSerNoValue);
    AddPair(grid, 1, 0, lblUser, lblUserValue);
    // Only the value columns 1 and 3 stretch, so extra width goes to the values and not to the
    // captions.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    m_column->addWidget(frmDevice);
}

void frmCalProtocolBase::BuildProtocol() {
    frmProtocol = NewControl<QGroupBox>(this, "frmProtocol");
    m_protocol = new QGridLayout(frmProtocol);
    lblCalDate = NewCaptionLabel(frmProtocol, "lblCalDate");
    // The sample date and time are formatted in the current locale with two-digit fields, so the
    // labels fit the widest formatted value.
    lblCalDateValue =
        NewValueLabel(frmProtocol, "lblCalDateValue", LocaleText::shortDate(QDate(2024, 12, 28)));
    lblCalTime = NewCaptionLabel(frmProtocol, "lblCalTime");
    lblCalTimeValue =
        NewValueLabel(frmProtocol, "lblCalTimeValue", LocaleText::longTime(QTime(22, 58, 58)));
    lblCalInterval = NewCaptionLabel(frmProtocol, "lblCalInterval");
    // Sized for a three-digit interval followed by resource text 1223.
    lblCalIntervalValue = NewValueLabel(frmProtocol, "lblCalIntervalValue",
                                        QStringLiteral("365 ") + LoadResString(1223));
    AddPair(m_protocol, 0, 0, lblCalDate, lblCalDateValue);
    AddPair(m_protocol, 0, 1, lblCalTime, lblCalTimeValue);
    AddPair(m_protocol, 1, 0, lblCalInterval, lblCalIntervalValue);
    m_column->addWidget(frmProtocol);
}

void frmCalProtocolBase::BuildButtons() {
    m_buttons = new QGridLayout;
    m_buttons->setContentsMargins(Twips::toPixelsX(120), 0, Twips::toPixelsX(120), 0);
    cmdCancel = NewControl<QPushButton>(this, "cmdCancel");
    cmdSaveAsFile = NewControl<QPushButton>(this, "cmdSaveAsFile");
    cmdReadFile = NewControl<QPushButton>(this, "cmdReadFile");
    cmdPrint = NewControl<QPushButton>(this, "cmdPrint");
    for (QPushButton* b : {cmdCancel, cmdSaveAsFile, cmdReadFile, cmdPrint})
        b->setMinimumSize(Twips::toSize(1335, 375));
    m_buttons->addWidget(cmdCancel, 0, 0);
    m_buttons->addWidget(cmdSaveAsFile, 0, 1);
    m_buttons->addWidget(cmdReadFile, 0, 2);
    // Row 1, columns 0 and 1, stay empty here. The turbidity window puts its Edit lot button at
    // row 1, column 1.
    m_buttons->addWidget(cmdPrint, 1, 2);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The three record buttons only forward to the flow. Cancel closes the dialog through
    // reject().
    connect(cmdSaveAsFile, &QPushButton::clicked, this, [this] { m_flow.SaveAsFile(); });
    connect(cmdReadFile, &QPushButton::clicked, this, [this] { m_flow.ReadFile(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { m_flow.PrintProtocol(); });
}

// ---- load --------------------------------------------------------------------------------------

void frmCalProtocolBase::Load() {
    // CaptionId and TagOwnControls come from the subclass. All tags are set before LocalizeForm,
    // so the subclass captions are localized in the same pass.
    setTag(this, CaptionId());
    setTag(lblMeter, 1063);
    setTag(lblSerNo, 1064);
    setTag(lblUser, 1176);
    setTag(lblCalDate, 1049);
    setTag(lblCalTime, 1050);
    setTag(lblCalInterval, 1222);
    setTag(cmdSaveAsFile, 1111);
    setTag(cmdReadFile, 1230);
    setTag(cmdPrint, 1023);
    setTag(cmdCancel, 1069);
    TagOwnControls();
    LocalizeForm(this);
    // A picture that fails has already shown its error box inside LoadRecordPictures.
    const bool pictures = LoadRecordPictures(*this, *imgHead, *imgLogo, m_services.messageBox,
                                             m_services.ini, m_services.programFolder);
    // The size is fixed before the early return, so a window whose pictures failed still opens at
    // its full size.
    FixSize();
    // A picture that cannot be loaded ends the load after its box: the window opens as far as
    // it got, without reading the meter.
    if (!pictures)
        return;

    // Chains the subclass's button list so that each button follows the one before it. A list of
    // zero or one button sets nothing.
    const QList<QPushButton*> order = TabOrder();
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Runs after LocalizeForm, so any caption it gave a frame, including the subclass's frames, is
    // removed.
    for (QGroupBox* frame : findChildren<QGroupBox*>())
        frame->setTitle(QString());

    // This is the last step. The flow reads the meter only when the subclass says the meter has a
    // record of this kind.
    m_flow.Load(MeterHasRecord());
}

void frmCalProtocolBase::FixSize() {
    // The design size in twips is grown to the layout's hints so that texts lengthened by
    // localization are not cut. The pH window, for example, starts from 6375 x 6810 twips.
    const QSize design = Twips::toSize(DesignSizeTwips().width(), DesignSizeTwips().height());
    setFixedSize(design.expandedTo(sizeHint()).expandedTo(minimumSizeHint()));
}

void frmCalProtocolBase::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Runs on every resize, including the one setFixedSize causes, so the banner width and the
    // logo position follow the window.
    PlaceLogo(*this, *imgHead, *imgLogo);
}

// ---- what the flow asks ------------------------------------------------------------------------

bool frmCalProtocolBase::runUnderWait(int textId, const std::function<bool()>& operation) {
    // Both the host's pointer and this window's cursor show waiting. Both are reset below,
    // whatever the outcome.
    m_host.SetMousePointer(Hourglass);
    setCursor(Qt::WaitCursor);
    // Held here for the read's length: its Cancel only hides it, so nothing of it is left to be
    // deleted inside the event loop of the box that may follow.
    frmWait wait(m_host.MainWidget(), m_services.messageBox, m_services.programFolder,
                 m_services.stopMeterOperations);
    wait.show();
    // The && short-circuits. If SetText fails, the operation never runs and the result is false;
    // otherwise the result is the operation's.
    const bool done = wait.SetText(LoadResString(textId)) && operation();
    // The wait window is closed before the pointers are restored, and as a local it is destroyed
    // on return.
    wait.close();
    m_host.SetMousePointer(DefaultPointer);
    unsetCursor();
    return done;
}

void frmCalProtocolBase::clearDisplay() {
    // Blanks the six shared values, then the subclass clears its own.
    for (QLabel* value : {lblMeterValue, lblSerNoValue, lblUserValue, lblCalDateValue,
                          lblCalTimeValue, lblCalIntervalValue})
        value->clear();
    ClearOwnLabels();
}

void frmCalProtocolBase::showDisplay(const CalRecordDisplay& d) {
    // Copies the display's texts as given, and the subclass fills its own part last.
    lblMeterValue->setText(d.meter);
    lblSerNoValue->setText(d.serNo);
    lblUserValue->setText(d.user);
    lblCalDateValue->setText(d.calDate);
    lblCalTimeValue->setText(d.calTime);
    lblCalIntervalValue->setText(d.interval);
    ShowOwnLabels(d);
}

void frmCalProtocolBase::setRecordButtons(bool enabled) {
    // Open file is left as it is; only Save as file and Print follow the record.
    cmdSaveAsFile->setEnabled(enabled);
    cmdPrint->setEnabled(enabled);
}
