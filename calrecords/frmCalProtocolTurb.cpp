/*
 * Adds the turbidity part to the shared record window: a frame with the lot number, expiry and
 * manufacturer, a table of the three standards with comment and status, and an Edit lot button.
 * The constructor runs after the base's, so the frame goes below the record frame and the button
 * into the free place of the button grid. The lot shown and the lot edited both pass through
 * CalLot. showLot fills the labels, and editLot hands the lot to a frmCalProtEdit made on first
 * use and returns what the user took over.
 */
#include "calrecords/frmCalProtocolTurb.h"

#include "base/ui/Controls.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/Twips.h"
#include "calrecords/RecordWindowParts.h"
#include "calrecords/frmCalProtEdit.h"
#include "meter/CDevice.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The three standards of a turbidity calibration, the same in every edition.
const char* const StandardNames[3] = {"0.02 FNU/NTU", "10 FNU/NTU", "1000 FNU/NTU"};
// Tag given to each standard's status label.
constexpr int TxtOK = 1026;
} // namespace

frmCalProtocolTurb::frmCalProtocolTurb(MainHost& host, const WindowServices& services,
                                       const CalRecordServices& records, QWidget* owner)
    : frmCalProtocolBase(CalRecordFlow::Kind::Turbidity, host, services, records, owner) {
    setObjectName(QStringLiteral("frmCalProtocolTurb"));
    BuildCharge();
    cmdEditLOT = NewControl<QPushButton>(this, "cmdEditLOT");
    cmdEditLOT->setMinimumSize(Twips::toSize(1335, 375));
    // Row 1, column 1 of the button grid, under Save as file, is the place the base leaves free.
    m_buttons->addWidget(cmdEditLOT, 1, 1);
    // The flow decides what Edit lot does. editLot and showLot below are the view calls this
    // window answers with.
    connect(cmdEditLOT, &QPushButton::clicked, this, [this] { m_flow.EditLot(); });
}

frmCalProtocolTurb::~frmCalProtocolTurb() = default;

void frmCalProtocolTurb::BuildCharge() {
    // Built in the constructor after the base's frames, so it is the third frame in m_column.
    frmCharge = NewControl<QGroupBox>(this, "frmCharge");
    auto* grid = new QGridLayout(frmCharge);
    QWidget* f = frmCharge;
    lblLOTTotal = NewCaptionLabel(f, "lblLOTTotal");
    lblLOTTotalValue = NewValueLabel(f, "lblLOTTotalValue", TypedTextSample(15));
    lblExpiry = NewCaptionLabel(f, "lblExpiry");
    lblExpiryValue = NewValueLabel(f, "lblExpiryValue", TypedTextSample(15));
    lblManufacturer = NewCaptionLabel(f, "lblManufacturer");
    lblManufacturerValue = NewValueLabel(f, "lblManufacturerValue", TypedTextSample(15));
    AddPair(grid, 0, 0, lblLOTTotal, lblLOTTotalValue);
    AddPair(grid, 0, 1, lblExpiry, lblExpiryValue);
    AddPair(grid, 1, 0, lblManufacturer, lblManufacturerValue);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The standards table: name, comment, status; the comment takes the room.
    auto* table = new QGridLayout;
    lblUsedStds = NewCaptionLabel(f, "lblUsedStds");
    lblStdComment = NewCaptionLabel(f, "lblStdComment");
    lblStdStatus = NewCaptionLabel(f, "lblStdStatus");
    table->addWidget(lblUsedStds, 0, 0);
    table->addWidget(lblStdComment, 0, 1);
    table->addWidget(lblStdStatus, 0, 2);
    static const char* const names[3][3] = {{"lblStdLow", "lblStdLowValue", "lblStdLowStatus"},
                                            {"lblStdMid", "lblStdMidValue", "lblStdMidStatus"},
                                            {"lblStdHigh", "lblStdHighValue", "lblStdHighStatus"}};
    for (int r = 0; r < 3; ++r) {
        // Each row holds the standard name (caption), the comment (sunken value label) and the
        // status (caption).
        m_standards[r][0] = NewCaptionLabel(f, names[r][0]);
        m_standards[r][1] = NewValueLabel(f, names[r][1], TypedTextSample(15));
        m_standards[r][2] = NewCaptionLabel(f, names[r][2]);
        for (int c = 0; c < 3; ++c)
            table->addWidget(m_standards[r][c], r + 1, c);
        // The names come with the record: room for the longest from the start.
        m_standards[r][0]->setMinimumWidth(
            m_standards[r][0]->fontMetrics().horizontalAdvance(QLatin1String(StandardNames[2])));
    }
    // Only the comment column stretches.
    table->setColumnStretch(1, 1);
    // The table sits in row 2 of the lot grid and spans its four columns.
    grid->addLayout(table, 2, 0, 1, 4);
    m_column->addWidget(frmCharge);
}

bool frmCalProtocolTurb::MeterHasRecord() const {
    // Only a meter that supports turbidity has a turbidity record to read.
    return m_records.device.SupportsTurbidity();
}

void frmCalProtocolTurb::TagOwnControls() {
    // Standard names and status words get no tag here. ShowOwnLabels sets them once a record is
    // shown.
    setTag(lblLOTTotal, 1232);
    setTag(lblExpiry, 1233);
    setTag(lblManufacturer, 1234);
    setTag(lblUsedStds, 1235);
    setTag(lblStdComment, 1236);
    setTag(lblStdStatus, 1237);
    setTag(cmdEditLOT, 1231);
}

QList<QPushButton*> frmCalProtocolTurb::TabOrder() const {
    // Edit lot sits between Open file and Print in the tab chain.
    return {cmdSaveAsFile, cmdReadFile, cmdEditLOT, cmdPrint, cmdCancel};
}

void frmCalProtocolTurb::setRecordButtons(bool enabled) {
    // Edit lot follows the record buttons, so it is enabled exactly when Save as file and Print
    // are.
    frmCalProtocolBase::setRecordButtons(enabled);
    cmdEditLOT->setEnabled(enabled);
}

void frmCalProtocolTurb::ClearOwnLabels() {
    for (QLabel* value : {lblLOTTotalValue, lblExpiryValue, lblManufacturerValue})
        value->clear();
    for (const auto& row : m_standards)
        for (QLabel* label : row)
            label->clear();
}

void frmCalProtocolTurb::ShowOwnLabels(const CalRecordDisplay& d) {
    // The record's lot and comments go through showLot, the same path an edited lot takes.
    showLot({d.lotTotal, d.expiry, d.manufacturer, d.stdComments[0], d.stdComments[1],
             d.stdComments[2]});
    for (int r = 0; r < 3; ++r) {
        m_standards[r][0]->setText(QLatin1String(StandardNames[r]));
        // The status is the fixed word of the edition; nothing of the record decides it.
        setTag(m_standards[r][2], TxtOK);
    }
    // Run again so the status labels, tagged only now, get their localized text.
    LocalizeForm(this);
}

void frmCalProtocolTurb::showLot(const CalLot& lot) {
    // The comments go to column 1 of the standards table in the order low, mid, high.
    lblLOTTotalValue->setText(lot.total);
    lblExpiryValue->setText(lot.expiry);
    lblManufacturerValue->setText(lot.manufacturer);
    m_standards[0][1]->setText(lot.stdLow);
    m_standards[1][1]->setText(lot.stdMid);
    m_standards[2][1]->setText(lot.stdHigh);
}

std::optional<CalLot> frmCalProtocolTurb::editLot(const CalLot& lot) {
    // The editor is made once, as a child of this window, and kept. Its buttons only hide it, so
    // the next edit reuses it, and Qt deletes it with the window.
    if (!m_editor)
        m_editor = new frmCalProtEdit(this, m_services.messageBox, m_services.ini,
                                      m_services.programFolder, m_records.showHelp);
    frmCalProtEdit& e = *m_editor;
    // The setters go through SetBox, so a lot longer than 15 characters is shown whole.
    e.setChargeIDTotal(lot.total);
    e.setExpiry(lot.expiry);
    e.setManufacturer(lot.manufacturer);
    e.setChargeIDStdLow(lot.stdLow);
    e.setChargeIDStdMid(lot.stdMid);
    e.setChargeIDStdHigh(lot.stdHigh);
    e.exec();
    // DlgRetVal decides rather than exec()'s return: after Cancel or the close box it is false and
    // no lot is returned.
    if (!e.DlgRetVal())
        return std::nullopt;
    // The six texts follow CalLot's order: total, expiry, manufacturer, then the low, mid and high
    // comments.
    return CalLot{e.ChargeIDTotal(),  e.Expiry(),         e.Manufacturer(),
                  e.ChargeIDStdLow(), e.ChargeIDStdMid(), e.ChargeIDStdHigh()};
}

frmCalProtEdit* frmCalProtocolTurb::LotEditor() const {
    // Null until the first editLot call.
    return m_editor;
}
