/*
 * Turns the meter's answer to a record command into a CalProtocolRecord with one of three
 * outcomes. Parsed is a usable record. Refused is an answer without the expected shape, with no
 * message. Failed carries an error text and the record as far as it was filled. cutAnswer removes
 * the terminator and the two opening bytes and splits the rest at commas. The field count then
 * picks the turbidity shape or one of the pH shapes. Fields 1 to 6 always hold the date and time,
 * and pH records add settings in fields 7 to 14 and points of three fields each from field 15.
 */
#include "calrecords/CalProtocolAnswer.h"

#include "base/StringTable.h"
#include "calrecords/RecordFields.h"
#include "meter/MeterCommands.h"
#include "platform/Ansi.h"

#include <QList>

namespace {

// With points starting at field 15, the pH counts 18, 21 and 24 leave room for one, two and three
// points.
constexpr qsizetype TurbidityFields = 8;
constexpr qsizetype ModelessPHFields = 16;
constexpr int FirstPointField = 15;
constexpr int FieldsPerPoint = 3;

using Fields = QList<QByteArrayView>;

// The record is only carried along when a pH answer names more points than a record holds.
ParsedRecord refused(const CalProtocolRecord& record = {}) {
    return {ParsedRecord::Refused, record, {}};
}

ParsedRecord failed(const CalProtocolRecord& record, const QString& error) {
    return {ParsedRecord::Failed, record, error};
}

// The fields between the opening CR LF and the OK terminator; an answer that does not end in the
// OK terminator is no record (nullopt, no error); one with nothing before the terminator to cut
// the opening two characters from fails with `error` set.
std::optional<Fields> cutAnswer(QByteArrayView answer, QString& error) {
    // An empty error together with nullopt is what the parsers turn into Refused rather than
    // Failed.
    if (!answer.endsWith(MeterAnswer::OK))
        return std::nullopt;
    const QByteArrayView body = answer.chopped(MeterAnswer::LenEnd);
    if (body.size() < 2) {
        error = QStringLiteral("Invalid procedure call or argument: the answer holds no record.");
        return std::nullopt;
    }
    Fields fields;
    // Splitting "A,,B" gives "A", "" and "B". A trailing comma adds a last empty field, and a body
    // without commas gives one field. Field 0 is never read by the parsers.
    QByteArrayView rest = body.sliced(2);
    for (qsizetype comma; (comma = rest.indexOf(',')) >= 0; rest = rest.sliced(comma + 1))
        fields.append(rest.first(comma));
    fields.append(rest);
    return fields;
}

QString text(QByteArrayView field) {
    return Ansi::decode(field.toByteArray());
}

void takeDateAndTime(const Fields& f, CalProtocolRecord& r) {
    r.Year = text(f[1]);
    r.Month = text(f[2]);
    r.Day = text(f[3]);
    r.Hour = text(f[4]);
    r.Min = text(f[5]);
    r.Sec = text(f[6]);
}

bool isPHShape(qsizetype count) {
    return count == ModelessPHFields || count == 18 || count == 21 || count == 24;
}

// Fields 7 to 14: mode, slope, asymmetry, quality, interval, the two flags and the point count.
bool takePHSettings(const Fields& f, CalProtocolRecord& r, QString& error) {
    const auto bufferSet = RecordFields::toInt16(f[7], QStringLiteral("buffer set"), error);
    if (!bufferSet)
        return false;
    // The mode text depends on the field count as well as the code.
    r.Mode = CalProtocolAnswer::ModeText(*bufferSet, f.size());
    r.Slope = text(f[8]);
    r.Asy = text(f[9]);
    const auto quality = RecordFields::toInt16(f[10], QStringLiteral("sensor quality"), error);
    if (!quality)
        return false;
    r.Qual = CalProtocolAnswer::SensorQualityText(*quality);
    r.Interval = text(f[11]);
    const auto showF = RecordFields::toBoolean(f[12], QStringLiteral("show in \u00B0F"), error);
    if (!showF)
        return false;
    r.ShowF = *showF;
    const auto showPC = RecordFields::toBoolean(f[13], QStringLiteral("show in %"), error);
    if (!showPC)
        return false;
    r.ShowPC = *showPC;
    const auto points =
        RecordFields::toInt16(f[14], QStringLiteral("number of calibration points"), error);
    if (!points)
        return false;
    r.CalPts = *points;
    return true;
}

// The points as far as the count goes; the fields behind the last one are not looked at.
bool takePoints(const Fields& f, CalProtocolRecord& r, QString& error) {
    for (int i = 0; i < r.CalPts; ++i) {
        const int first = FirstPointField + FieldsPerPoint * i;
        // For example, 3 points in a 21-field answer: point 3 starts at field 21, and 24 > 21
        // fails.
        if (first + FieldsPerPoint > f.size()) {
            error = QStringLiteral("Subscript out of range: calibration point %1 of %2 lies "
                                   "beyond the %3 fields of the answer.")
                        .arg(i + 1)
                        .arg(r.CalPts)
                        .arg(f.size());
            return false;
        }
        r.PHValues[i] = text(f[first]);
        r.VoltValues[i] = text(f[first + 1]);
        r.TempValues[i] = text(f[first + 2]);
    }
    return true;
}

} // namespace

QString CalProtocolAnswer::SensorQualityText(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("-");
    case 2:
        return QStringLiteral("+");
    case 3:
        return QStringLiteral("++");
    case 4:
        return QStringLiteral("+++");
    case 5:
        return LoadResString(1228);
    // Any code outside 1 to 5 gets this text.
    default:
        return LoadResString(1033);
    }
}

QString CalProtocolAnswer::ModeText(int bufferSetCode, qsizetype fieldCount) {
    // The 16-field shape has no mode, whatever its code.
    if (fieldCount == ModelessPHFields)
        return {};
    return bufferSetCode != 0 ? QStringLiteral("AutoCal NIST/DIN") : QStringLiteral("AutoCal ROV");
}

ParsedRecord CalProtocolAnswer::ParseTurbProtocol(QByteArrayView answer) {
    QString error;
    const auto fields = cutAnswer(answer, error);
    if (!fields)
        return error.isEmpty() ? refused() : failed({}, error);
    // Anything other than exactly 8 fields is not a turbidity record.
    if (fields->size() != TurbidityFields)
        return refused();
    CalProtocolRecord r;
    r.IsPH = false;
    takeDateAndTime(*fields, r);
    r.Interval = text(fields->at(7));
    return {ParsedRecord::Parsed, r, {}};
}

ParsedRecord CalProtocolAnswer::ParsePHProtocol(QByteArrayView answer) {
    QString error;
    const auto fields = cutAnswer(answer, error);
    if (!fields)
        return error.isEmpty() ? refused() : failed({}, error);
    if (!isPHShape(fields->size()))
        return refused();
    CalProtocolRecord r;
    r.IsPH = true;
    takeDateAndTime(*fields, r);
    if (!takePHSettings(*fields, r, error))
        return failed(r, error);
    // Checked before takePoints, so a count beyond the record's arrays is refused without a
    // message, before any point is copied.
    if (r.CalPts > CalProtocolRecord::MaxCalPts)
        return refused(r);
    if (!takePoints(*fields, r, error))
        return failed(r, error);
    return {ParsedRecord::Parsed, r, {}};
}
