/*
 * Identifies the meter over the serial link and answers capability questions about a named or the
 * online model. Recognise clears its outputs, takes the link's dialogue guard, lets the
 * communication object search the ports, then has QueryMeterIdentity open the found port and ask
 * firmware, model, serial number and, from firmware 200 on, options in one open session. The port
 * is closed before the model and serial answers are parsed. The predicates read the model table,
 * and an empty name stands for the identified meter or, offline, gets a fixed answer.
 */
#include "meter/CDevice.h"

#include "base/ClassicConversions.h"
#include "base/ErrorBox.h"
#include "meter/CCommunication.h"
#include "meter/SerialLink.h"
#include "platform/Ansi.h"

namespace {
constexpr int FirmwareWithOptions = 200;
} // namespace

CDevice::CDevice(SerialLink& link, CCommunication& comm, IMessageBox& box)
    : m_link(link), m_comm(comm), m_box(box) {}

const QByteArray& CDevice::CalLineOptionCode1() {
    static const QByteArray code = QByteArrayLiteral("571301");
    return code;
}

const QByteArray& CDevice::CalLineOptionCode2() {
    static const QByteArray code = QByteArrayLiteral("571302");
    return code;
}

// Builds major * 100 + minor from the text either side of the first point, so "1.80" gives 1 * 100
// + 80 = 180 and "10.5" gives 1005.
std::optional<int> CDevice::ParseFirmwareVersion(const QString& text, bool* overflow) {
    if (overflow)
        *overflow = false;
    const qsizetype point = text.indexOf(u'.');
    // Rejects a missing or leading point, a trailing point and texts under four characters, so
    // "1.8" fails here without touching *overflow.
    if (point <= 0 || text.size() < 4 || point == text.size() - 1)
        return std::nullopt;
    const Classic::Result<double> major = Classic::Val(QStringView(text).left(point));
    const Classic::Result<double> minor = Classic::Val(QStringView(text).mid(point + 1));
    const Classic::Result<int> version = Classic::CInt(Classic::RoundHalfEven(major.value) * 100 +
                                                       Classic::RoundHalfEven(minor.value));
    // The three conversions are checked together, so any failed one, not only the final range,
    // reports an overflow.
    if (!major.ok() || !minor.ok() || !version.ok()) {
        if (overflow)
            *overflow = true;
        return std::nullopt;
    }
    return version.value;
}

// The outputs and the online flag are cleared before the guard is tried, so every failed attempt
// leaves the device offline with empty texts.
int CDevice::Recognise(QString& strDeviceName, QString& strSerNum) {
    strDeviceName.clear();
    strSerNum.clear();
    m_online = false;
    SerialLink::DialogueGuard guard(m_link);
    if (!guard)
        return NotRecognised;
    // ScanHeld rather than Scan, because this dialogue already holds the guard and Scan would fail
    // to take it again.
    if (!m_comm.ScanHeld())
        return NotRecognised;
    const int result = QueryMeterIdentity();
    if (result != Recognised)
        return result;
    strDeviceName = m_deviceName;
    strSerNum = m_serialNumber;
    m_online = true;
    return Recognised;
}

// Resets the stored identity first, so an early return never leaves values of a previously
// recognised meter.
int CDevice::QueryMeterIdentity() {
    m_deviceName.clear();
    m_serialNumber.clear();
    m_firmwareVersion = 0;
    m_calLineOption = false;

    if (!m_link.COMInit(m_comm.COMPort(), m_comm.Baudrate(), AnswerTime::Dialogue))
        return NotRecognised;
    QByteArray answer, firmwareText, modelAnswer, serialAnswer, optionAnswer;
    if (!m_link.COMSendAndReceive(MeterCommand::Frame(MeterCommand::Open), answer) ||
        !m_link.COMSendAndReceive(MeterCommand::Frame(MeterCommand::FirmwareVersion), answer)) {
        m_link.COMDeinit();
        return NotRecognised;
    }
    // The firmware decides whether the options are asked for, so it is read with the port open.
    if (!m_link.CutAnswer(answer, firmwareText)) {
        m_link.COMDeinit();
        return FirmwareTooOld;
    }
    bool overflow = false;
    const std::optional<int> firmware = ParseFirmwareVersion(Ansi::decode(firmwareText), &overflow);
    if (!firmware) {
        // Only a conversion failure shows a message; a malformed text returns silently.
        if (overflow)
            ShowErrorBox(m_box, Classic::Description(Classic::Error::Overflow));
        m_link.COMDeinit();
        return FirmwareTooOld;
    }
    m_firmwareVersion = *firmware;
    const bool withOptions = m_firmwareVersion >= FirmwareWithOptions;
    // Every exchange failure closes the port before returning; the options are skipped below
    // firmware 200.
    if (!m_link.COMSendAndReceive(MeterCommand::Frame(MeterCommand::ModelName), modelAnswer) ||
        !m_link.COMSendAndReceive(MeterCommand::Frame(MeterCommand::SerialNumber), serialAnswer) ||
        (withOptions &&
         !m_link.COMSendAndReceive(MeterCommand::Frame(MeterCommand::Options), optionAnswer))) {
        m_link.COMDeinit();
        return NotRecognised;
    }
    if (!m_link.COMDeinit())
        return NotRecognised;

    // From here the port is closed, so the remaining failures need no cleanup.
    QByteArray value;
    if (!m_link.CutAnswer(modelAnswer, value))
        return NotRecognised;
    m_deviceName = Ansi::decode(value);
    const MeterModel* model = MeterModels::find(m_deviceName);
    if (!model)
        return NotRecognised;
    // Compared with the model's own minimum: 170 passes a model requiring 160 but not the default
    // 180.
    if (m_firmwareVersion < model->minFirmware)
        return FirmwareTooOld;
    if (!m_link.CutAnswer(serialAnswer, value))
        return NotRecognised;
    m_serialNumber = Ansi::decode(value);
    if (!withOptions)
        return Recognised;
    if (!m_link.CutAnswer(optionAnswer, value))
        return NotRecognised;
    // Either code anywhere in the options answer enables the calibration line regardless of model.
    if (value.contains(CalLineOptionCode1()) || value.contains(CalLineOptionCode2()))
        m_calLineOption = true;
    return Recognised;
}

// Returns a reference to either the argument or the member, so it is valid only as long as both
// are.
const QString& CDevice::nameOrOnline(const QString& name) const {
    return name.isEmpty() ? m_deviceName : name;
}

bool CDevice::IsClavo55(const QString& strDeviceName) const {
    if (strDeviceName.isEmpty() && !m_online)
        return false;
    return MeterModels::isClavo55(nameOrOnline(strDeviceName));
}

bool CDevice::HasReducedUserMethods(const QString& strDeviceName) const {
    if (strDeviceName.isEmpty() && !m_online)
        return false;
    return MeterModels::hasReducedUserMethods(nameOrOnline(strDeviceName));
}

bool CDevice::SupportsCalLine(const QString& strDeviceName) const {
    // A meter whose options enabled the calibration line answers yes for any name, before the
    // offline rule.
    if (m_calLineOption)
        return true;
    if (strDeviceName.isEmpty() && !m_online)
        return true; // offline a program may always carry a calibration line
    return MeterModels::calLineByModel(nameOrOnline(strDeviceName));
}

bool CDevice::SupportsPH() const {
    return m_online && MeterModels::phRecord(m_deviceName);
}

bool CDevice::SupportsTurbidity() const {
    return m_online && MeterModels::turbidityRecord(m_deviceName);
}

// The family comes from IsClavo55, so an offline empty name gets the photometer layout of 14
// columns.
int CDevice::GetTableConfig(TableConfig& cfg, const QString& strDeviceName) const {
    cfg = MeterModels::tableConfig(IsClavo55(strDeviceName));
    return cfg.count();
}
