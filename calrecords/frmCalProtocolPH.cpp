/*
 * Adds the pH part to the shared record window: mode, slope, asymmetry and sensor quality in rows
 * 2 and 3 of the record frame, and a table of three calibration points below them. The constructor
 * builds both after the base has built rows 0 and 1. The base's Load and display calls then reach
 * this class through its hooks.
 */
#include "calrecords/frmCalProtocolPH.h"

#include "base/ui/LocalizeForm.h"
#include "calrecords/CalProtocolAnswer.h"
#include "calrecords/RecordWindowParts.h"
#include "meter/CDevice.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {
// The sensor-quality words of the edition and the fixed ones: the label fits the longest.
QString longestQualityWord() {
    // Starts from the fixed word and keeps whichever of the edition's texts for codes 0 and 5 has
    // more characters.
    QString longest = QStringLiteral("+++");
    for (int code : {0, 5})
        if (CalProtocolAnswer::SensorQualityText(code).size() > longest.size())
            longest = CalProtocolAnswer::SensorQualityText(code);
    return longest;
}
} // namespace

frmCalProtocolPH::frmCalProtocolPH(MainHost& host, const WindowServices& services,
                                   const CalRecordServices& records, QWidget* owner)
    : frmCalProtocolBase(CalRecordFlow::Kind::PH, host, services, records, owner) {
    setObjectName(QStringLiteral("frmCalProtocolPH"));
    BuildSettings();
    BuildPoints();
}

void frmCalProtocolPH::BuildSettings() {
    QWidget* f = frmProtocol;
    lblCalMode = NewCaptionLabel(f, "lblCalMode");
    // Sample values of the widest shape size each label.
    lblCalModeValue = NewValueLabel(f, "lblCalModeValue", QStringLiteral("AutoCal NIST/DIN"));
    lblSlope = NewCaptionLabel(f, "lblSlope");
    lblSlopeValue = NewValueLabel(f, "lblSlopeValue", QStringLiteral("-59.16 mV/pH"));
    lblAsy = NewCaptionLabel(f, "lblAsy");
    lblAsyValue = NewValueLabel(f, "lblAsyValue", QStringLiteral("-123.4 mV"));
    lblSensQual = NewCaptionLabel(f, "lblSensQual");
    lblSensQualValue = NewValueLabel(f, "lblSensQualValue", longestQualityWord());
    // Rows 2 and 3 follow the base's date, time and interval rows. The asymmetry pair at index 2
    // uses grid columns 4 and 5.
    AddPair(m_protocol, 2, 0, lblCalMode, lblCalModeValue);
    AddPair(m_protocol, 2, 1, lblSlope, lblSlopeValue);
    AddPair(m_protocol, 2, 2, lblAsy, lblAsyValue);
    AddPair(m_protocol, 3, 0, lblSensQual, lblSensQualValue);
}

void frmCalProtocolPH::BuildPoints() {
    // The three point rows run across the whole frame in four columns of their own.
    auto* rows = new QGridLayout;
    static const char* const names[3][4] = {
        {"lblBufNo1", "lblBufPH1", "lblBufVolt1", "lblBufTemp1"},
        {"lblBufNo2", "lblBufPH2", "lblBufVolt2", "lblBufTemp2"},
        {"lblBufNo3", "lblBufPH3", "lblBufVolt3", "lblBufTemp3"}};
    // Each column's labels are sized by the widest sample for that column: point number, pH,
    // voltage, temperature.
    const QString samples[4] = {QStringLiteral("#3"), QStringLiteral("10.01"),
                                QStringLiteral("-176.4 mV"), QStringLiteral("-100.0 \u00B0F")};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            m_points[r][c] = NewValueLabel(frmProtocol, names[r][c], samples[c]);
            rows->addWidget(m_points[r][c], r, c);
        }
    // Column 0, the point number, does not stretch, and the other three share extra width equally.
    rows->setColumnStretch(1, 2);
    rows->setColumnStretch(2, 2);
    rows->setColumnStretch(3, 2);
    // Spans every column the record grid has by now, which is six after the pairs above.
    m_protocol->addLayout(rows, 4, 0, 1, m_protocol->columnCount());
}

bool frmCalProtocolPH::MeterHasRecord() const {
    // Only a meter that supports pH has a pH record to read.
    return m_records.device.SupportsPH();
}

void frmCalProtocolPH::TagOwnControls() {
    setTag(lblCalMode, 1224);
    setTag(lblSlope, 1225);
    setTag(lblAsy, 1226);
    setTag(lblSensQual, 1227);
}

QList<QPushButton*> frmCalProtocolPH::TabOrder() const {
    // The base's Load chains the buttons in this order.
    return {cmdSaveAsFile, cmdReadFile, cmdPrint, cmdCancel};
}

void frmCalProtocolPH::ClearOwnLabels() {
    for (QLabel* value : {lblCalModeValue, lblSlopeValue, lblAsyValue, lblSensQualValue})
        value->clear();
    // All three point rows are blanked, whatever the last record held.
    for (const auto& row : m_points)
        for (QLabel* label : row)
            label->clear();
}

void frmCalProtocolPH::ShowOwnLabels(const CalRecordDisplay& d) {
    // The four settings are shown as the display gives them, with no formatting here.
    lblCalModeValue->setText(d.mode);
    lblSlopeValue->setText(d.slope);
    lblAsyValue->setText(d.asymmetry);
    lblSensQualValue->setText(d.sensor);
    // Rows beyond the record's points keep what they showed.
    for (int r = 0; r < d.pointRows; ++r)
        for (int c = 0; c < 4; ++c)
            m_points[r][c]->setText(d.points[r][c]);
}
