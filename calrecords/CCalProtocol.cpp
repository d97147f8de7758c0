/*
 * Holds the current calibration record and fills it from the meter or from a record file. A meter
 * read holds the link's dialogue guard, opens the port, sends the open command and then the record
 * command, and closes the port. The answer goes to the pH or turbidity parser, and only a parsed
 * record is copied in and stamped with the meter, serial number and user. The getters turn the
 * record's stored text back into numbers through RecordFields and format the date and time in the
 * user's locale. Files go through CalProtocolFile for the text and CCSVFile for disk access.
 */
#include "calrecords/CCalProtocol.h"

#include "base/CCSVFile.h"
#include "base/CConfig.h"
#include "base/CLogin.h"
#include "base/ClassicConversions.h"
#include "base/ErrorBox.h"
#include "base/LocaleText.h"
#include "calrecords/CalProtocolAnswer.h"
#include "calrecords/CalProtocolFile.h"
#include "calrecords/RecordFields.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/MeterCommands.h"
#include "meter/SerialLink.h"
#include "platform/Ansi.h"

#include <QFileInfo>
#include <cmath>

namespace {

// The time of day of an hour, minute and second, each carried into the next unit; whole days
// are dropped, as a time of day has none.
QTime timeOfDay(int hour, int minute, int second) {
    // Classic::TimeSerial gives a total in seconds. The double modulo keeps the result in 0 to
    // 86399 even for a negative total, because C++ % keeps the dividend's sign: hour 25 gives
    // 90000, which becomes 3600 (01:00:00), and −3600 becomes 82800 (23:00:00).
    constexpr qint64 SecondsPerDay = 24 * 3600;
    const qint64 secs = Classic::TimeSerial(hour, minute, second);
    const qint64 ofDay = ((secs % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(ofDay * 1000));
}

} // namespace

CCalProtocol::CCalProtocol(SerialLink& link, const CCommunication& comm, const CDevice& device,
                           const CLogin& login, CConfig& config, IMessageBox& box)
    : m_link(link), m_comm(comm), m_device(device), m_login(login), m_config(config), m_box(box),
      m_workDir(config.WorkDir()) {}

bool CCalProtocol::setWorkDir(const QString& strWorkDir) {
    // m_workDir is read back from the configuration, whether or not storing succeeded, so it
    // always shows what the configuration holds.
    const bool stored = m_config.setWorkDir(strWorkDir);
    m_workDir = m_config.WorkDir();
    return stored;
}

// ---- meter read --------------------------------------------------------------------------------

bool CCalProtocol::UpdateFromMeter(bool fPH) {
    // Reset on every call, so the flag only reports this read's failure.
    m_readFailureReported = false;
    if (!m_device.Online()) {
        ClearProtocol();
        return true;
    }
    SerialLink::DialogueGuard guard(m_link);
    // Returning here, before any ClearProtocol, is what keeps the held record while another
    // dialogue has the link.
    if (!guard)
        return false;
    QByteArray answer;
    if (!ReadProtocol(fPH, answer)) {
        ClearProtocol();
        return false;
    }
    const ParsedRecord parsed = fPH ? CalProtocolAnswer::ParsePHProtocol(answer)
                                    : CalProtocolAnswer::ParseTurbProtocol(answer);
    // TakeParsed has already shown the box for a Failed parse. A Refused answer ends here
    // silently, and both clear the record.
    if (!TakeParsed(parsed)) {
        ClearProtocol();
        return false;
    }
    // The parsers do not fill these stamps. Valid is set only after they are in place.
    m_record.Meter = m_device.DeviceName();
    m_record.SerNo = m_device.SerialNumber();
    m_record.User = m_login.UserName();
    m_record.Valid = true;
    return true;
}

bool CCalProtocol::ReadProtocol(bool fPH, QByteArray& answer) {
    if (!m_link.COMInit(m_comm.COMPort(), m_comm.Baudrate(), AnswerTime::Dialogue))
        return false;
    QByteArray opening;
    const QByteArray& command = fPH ? MeterCommand::PhRecord : MeterCommand::TurbidityRecord;
    // The record command is sent only when the opening exchange succeeded. The opening's answer is
    // not used.
    if (!m_link.COMSendAndReceive(MeterCommand::Frame(MeterCommand::Open), opening) ||
        !m_link.COMSendAndReceive(MeterCommand::Frame(command), answer)) {
        // A port that failed under the exchange was closed by the link after its box.
        m_readFailureReported = !m_link.isOpen();
        // The close's own result is ignored here, because the read has already failed.
        m_link.COMDeinit();
        return false;
    }
    // A read counts as good only when the port also closes cleanly.
    return m_link.COMDeinit();
}

bool CCalProtocol::TakeParsed(const ParsedRecord& parsed) {
    // A Refused result returns false without a box. In both failure cases m_record is left for the
    // caller to clear.
    if (parsed.status == ParsedRecord::Failed)
        ShowErrorBox(m_box, parsed.error);
    if (!parsed.ok())
        return false;
    m_record = parsed.record;
    return true;
}

// ---- getters -----------------------------------------------------------------------------------

bool CCalProtocol::GetProtocolDate(int& nYear, int& nMonth, int& nDay) const {
    if (!m_record.Valid)
        return false;
    QString error;
    // Each field is converted only when the previous one succeeded, so `error` holds the message
    // for the first unusable field. Ansi::encode turns the stored text back into the bytes
    // RecordFields expects.
    const auto y =
        RecordFields::toInt16(Ansi::encode(m_record.Year), QStringLiteral("year"), error);
    const auto m =
        y ? RecordFields::toInt16(Ansi::encode(m_record.Month), QStringLiteral("month"), error)
          : std::nullopt;
    const auto d =
        m ? RecordFields::toInt16(Ansi::encode(m_record.Day), QStringLiteral("day"), error)
          : std::nullopt;
    if (!d) {
        ShowErrorBox(m_box, error);
        return false;
    }
    nYear = *y;
    nMonth = *m;
    nDay = *d;
    return true;
}

bool CCalProtocol::CalDateAndTime(QString& strCalData, QString& strCalTime) const {
    int year = 0, month = 0, day = 0;
    if (!GetProtocolDate(year, month, day))
        return false;
    const Classic::Result<QDate> date = Classic::DateSerial(year, month, day);
    if (!date.ok()) {
        // The message quotes the stored text of the year, month and day, not the converted
        // numbers.
        ShowErrorBox(m_box, QStringLiteral("%1: %2-%3-%4 is no calendar date.")
                                .arg(Classic::Description(date.error), m_record.Year,
                                     m_record.Month, m_record.Day));
        return false;
    }
    QString error;
    const auto h =
        RecordFields::toInt16(Ansi::encode(m_record.Hour), QStringLiteral("hour"), error);
    const auto mi =
        h ? RecordFields::toInt16(Ansi::encode(m_record.Min), QStringLiteral("minute"), error)
          : std::nullopt;
    const auto s =
        mi ? RecordFields::toInt16(Ansi::encode(m_record.Sec), QStringLiteral("second"), error)
           : std::nullopt;
    if (!s) {
        ShowErrorBox(m_box, error);
        return false;
    }
    strCalData = LocaleText::shortDate(date.value);
    strCalTime = LocaleText::longTime(timeOfDay(*h, *mi, *s));
    return true;
}

bool CCalProtocol::GetProtocolHeader(QString& strMeter, QString& strSerNo, QString& strUser) const {
    if (!m_record.Valid)
        return false;
    strMeter = m_record.Meter;
    strSerNo = m_record.SerNo;
    strUser = m_record.User;
    return true;
}

bool CCalProtocol::GetProtocolTurbidity(QString& strMeter, QString& strSerNo, QString& strUser,
                                        QString& strCalData, QString& strCalTime,
                                        QString& strCalInterval_d) const {
    // Turbidity data is given only for a non-pH record.
    if (!m_record.Valid || m_record.IsPH)
        return false;
    // Its result can be ignored, since Valid was checked just above. The header outputs are
    // therefore written even when the date or time fails afterwards.
    GetProtocolHeader(strMeter, strSerNo, strUser);
    if (!CalDateAndTime(strCalData, strCalTime))
        return false;
    strCalInterval_d = m_record.Interval;
    return true;
}

bool CCalProtocol::GetProtocolPH(QString& strMeter, QString& strSerNo, QString& strUser,
                                 QString& strCalData, QString& strCalTime,
                                 QString& strCalInterval_d, QString& strMode, QString& strSlope,
                                 QString& strAsy, QString& strSensQuality, bool& fShowTempF,
                                 bool& fShowSlopePC, int& nNumCalPoints,
                                 std::array<QString, 3>& strPHValues,
                                 std::array<QString, 3>& strVoltageValues_mV,
                                 std::array<QString, 3>& strTempValues_C) const {
    if (!m_record.Valid || !m_record.IsPH)
        return false;
    GetProtocolHeader(strMeter, strSerNo, strUser);
    if (!CalDateAndTime(strCalData, strCalTime))
        return false;
    strCalInterval_d = m_record.Interval;
    strMode = m_record.Mode;
    strSlope = m_record.Slope;
    strAsy = m_record.Asy;
    strSensQuality = m_record.Qual;
    fShowTempF = m_record.ShowF;
    fShowSlopePC = m_record.ShowPC;
    nNumCalPoints = m_record.CalPts;
    // Bounded by MaxCalPts as well as the count, so a count larger than the arrays still copies
    // only the points they can hold before the error below.
    for (int i = 0; i < CalProtocolRecord::MaxCalPts && i < m_record.CalPts; ++i) {
        strPHValues[i] = m_record.PHValues[i];
        strVoltageValues_mV[i] = m_record.VoltValues[i];
        strTempValues_C[i] = m_record.TempValues[i];
    }
    // Only a file edited by hand can hold more points than a record has room for.
    if (m_record.CalPts > CalProtocolRecord::MaxCalPts) {
        ShowErrorBox(m_box, QStringLiteral("Subscript out of range: the record names %1 "
                                           "calibration points; a record holds at most %2.")
                                .arg(m_record.CalPts)
                                .arg(CalProtocolRecord::MaxCalPts));
        return false;
    }
    return true;
}

// ---- file --------------------------------------------------------------------------------------

bool CCalProtocol::SaveToFile(const QString& strFilePath) {
    const std::optional<QByteArray> text = CalProtocolFile::BuildProtocolText(m_record);
    // A record the file builder rejects makes the save fail before any file is opened.
    if (!text)
        return false;
    CCSVFile file(m_box);
    return file.WriteFile(strFilePath, *text);
}

bool CCalProtocol::ReadFromFile(const QString& strFilePath) {
    // Cleared first, so every failure below leaves an empty record.
    ClearProtocol();
    // A missing file gives false without an error box.
    if (!QFileInfo::exists(strFilePath))
        return false;
    QByteArray text;
    CCSVFile file(m_box);
    if (!file.ReadFile(text, strFilePath))
        return false;
    const ParsedRecord parsed = CalProtocolFile::ParseProtocolText(text);
    // What was read before a failure stays (the kind shows through IsProtocolPH); the record is
    // not valid.
    m_record = parsed.record;
    if (parsed.status == ParsedRecord::Failed)
        ShowErrorBox(m_box, parsed.error);
    // Valid is decided by the parse result alone, overriding whatever the parsed record carried.
    m_record.Valid = parsed.ok();
    return m_record.Valid;
}

// ---- conversions and lot -----------------------------------------------------------------------

double CCalProtocol::TempGetFahrenheit(double TempGradCelsius) const {
    const double f = TempGradCelsius * 9 / 5 + 32;
    // A non-finite result, such as from an infinite or NaN input, is reported as 0.
    return std::isfinite(f) ? f : 0;
}

bool CCalProtocol::SetChargeID(const QString& strLOTTotal, const QString& strExpiry,
                               const QString& strManufacturer, const QString& strStdLow,
                               const QString& strStdMid, const QString& strStdHigh) {
    // Stored whatever the record's state, so it survives into a later save but is lost when a read
    // clears the record.
    m_record.LotTotal = strLOTTotal;
    m_record.Expiry = strExpiry;
    m_record.Manuf = strManufacturer;
    m_record.StdLow = strStdLow;
    m_record.StdMid = strStdMid;
    m_record.StdHigh = strStdHigh;
    return true;
}

bool CCalProtocol::GetChargeID(QString& strLOTTotal, QString& strExpiry, QString& strManufacturer,
                               QString& strStdLow, QString& strStdMid, QString& strStdHigh) const {
    strLOTTotal = m_record.LotTotal;
    strExpiry = m_record.Expiry;
    strManufacturer = m_record.Manuf;
    strStdLow = m_record.StdLow;
    strStdMid = m_record.StdMid;
    strStdHigh = m_record.StdHigh;
    return true;
}
