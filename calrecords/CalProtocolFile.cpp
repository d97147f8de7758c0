/*
 * Turns a calibration record into the eight-line record-file text and reads such text back.
 * Writing goes through LineWriter, which joins fields with ";" after passing each text through
 * RecordFields::fileSafe and the Windows-1252 encoder. Each value-line builder fixes a field order
 * that the reader's indices must match. Reading cuts the text into at most eight CR LF parts with
 * splitLimited and checks three of the headers. RecordReader then fills the record line by line
 * and stops at the first line that refuses or fails. refuse() and fail() only set the status;
 * result() packs the status, the partly filled record and, for Failed only, the error text.
 */
#include "calrecords/CalProtocolFile.h"

#include "calrecords/RecordFields.h"
#include "platform/Ansi.h"

#include <QByteArrayList>

namespace {

// Compared byte for byte on reading, so a header in another letter case or with extra blanks
// refuses the file. HeaderLot is written but never checked.
const QByteArray HeaderMeter = QByteArrayLiteral("METER;SERNO;USER;PH");
const QByteArray HeaderCal =
    QByteArrayLiteral("YEAR;MONTH;DAY;HOUR;MIN;SEC;INTERVAL;MODE;SLOPE;ASY;QUAL;SHOWF;SHOWPC");
const QByteArray HeaderPoints =
    QByteArrayLiteral("CALPTS;PH1;VOLT1;TEMP1;PH2;VOLT2;TEMP2;PH3;VOLT3;TEMP3");
const QByteArray HeaderLot = QByteArrayLiteral("LOTTOTAL;EXPIRY;MANUF;STDLOW;STDMID;STDHIGH");
const QByteArray LineEnd = QByteArrayLiteral("\r\n");

// The split stops at this many parts, so everything after the seventh CR LF, further CR LFs
// included, lands in the eighth part.
constexpr int MaxLines = 8;
// A file of exactly this many parts is a complete record without a lot.
constexpr int LinesWithoutLot = 6;

using Parts = QList<QByteArrayView>;

// ---- writing ----

class LineWriter {
public:
    LineWriter& text(const QString& field) {
        return raw(Ansi::encode(RecordFields::fileSafe(field)));
    }
    LineWriter& flag(bool value) { return raw(RecordFields::booleanWord(value)); }
    LineWriter& number(int value) { return raw(QByteArray::number(value)); }
    QByteArray line() const { return m_line; }

private:
    // The ";" goes before every field but the first, so an empty first field still counts: writing
    // "" and then "x" gives ";x", which is two fields.
    LineWriter& raw(const QByteArray& field) {
        if (m_started)
            m_line += ';';
        m_line += field;
        m_started = true;
        return *this;
    }
    QByteArray m_line;
    bool m_started = false;
};

QByteArray meterLine(const CalProtocolRecord& r) {
    return LineWriter().text(r.Meter).text(r.SerNo).text(r.User).flag(r.IsPH).line();
}

QByteArray calibrationLine(const CalProtocolRecord& r) {
    LineWriter w;
    // The order here must equal both HeaderCal and the reader's index table. The two flags follow
    // as fields 11 and 12.
    for (const QString* t : {&r.Year, &r.Month, &r.Day, &r.Hour, &r.Min, &r.Sec, &r.Interval,
                             &r.Mode, &r.Slope, &r.Asy, &r.Qual})
        w.text(*t);
    return w.flag(r.ShowF).flag(r.ShowPC).line();
}

QByteArray pointsLine(const CalProtocolRecord& r) {
    LineWriter w;
    w.number(r.CalPts);
    // All three point slots are written whatever CalPts says, so the line always has ten fields.
    for (int i = 0; i < CalProtocolRecord::MaxCalPts; ++i)
        w.text(r.PHValues[i]).text(r.VoltValues[i]).text(r.TempValues[i]);
    return w.line();
}

QByteArray lotLine(const CalProtocolRecord& r) {
    return LineWriter()
        .text(r.LotTotal)
        .text(r.Expiry)
        .text(r.Manuf)
        .text(r.StdLow)
        .text(r.StdMid)
        .text(r.StdHigh)
        .line();
}

// ---- reading ----

// Splits at `separator` into at most `limit` parts; the last part keeps the rest, separators
// included.
Parts splitLimited(QByteArrayView text, QByteArrayView separator, int limit) {
    Parts parts;
    // Stops one part short of the limit so that the final append takes the rest. For example,
    // "a;b;c;d" with limit 3 gives "a", "b" and "c;d". A text without the separator gives one
    // part, and an empty text gives one empty part.
    while (parts.size() < limit - 1) {
        const qsizetype at = text.indexOf(separator);
        if (at < 0)
            break;
        parts.append(text.first(at));
        text = text.sliced(at + separator.size());
    }
    parts.append(text);
    return parts;
}

QString text(QByteArrayView part) {
    return Ansi::decode(part.toByteArray());
}

// One value line: exactly `count` parts, else the file is not a record file.
std::optional<Parts> valueLine(QByteArrayView line, int count) {
    // Surplus separators stay inside the last field, so only too few fields refuse the line: "a;b"
    // read for four fields gives two parts and nullopt.
    Parts parts = splitLimited(line, ";", count);
    if (parts.size() != count)
        return std::nullopt;
    return parts;
}

class RecordReader {
public:
    explicit RecordReader(const QByteArray& text)
        : m_lines(splitLimited(text, LineEnd, MaxLines)) {}

    ParsedRecord read() {
        // Fewer than six lines, or a wrong meter, calibration or points header, refuses the file
        // without a message before any field is read.
        if (m_lines.size() < LinesWithoutLot || !headersMatch())
            return refused();
        // Each line reader sets the status itself when it stops, so result() reports Refused or
        // Failed together with whatever was filled up to then.
        if (!readMeterLine() || !readCalibrationLine() || !readPointsLine())
            return result();
        // Six lines alone mean there is no lot, and the lot fields stay empty.
        if (m_lines.size() == LinesWithoutLot)
            return parsed();
        // Seven parts mean the lot header came without its value line. A CR LF after the sixth
        // line also makes an empty seventh part and ends here.
        if (m_lines.size() < MaxLines)
            return failed(QStringLiteral("Subscript out of range: the record file ends after "
                                         "line %1, without its lot line.")
                              .arg(m_lines.size()));
        // The lot line can only refuse, never fail, so result() gives Parsed unless the line has
        // fewer than six fields.
        readLotLine();
        return result();
    }

private:
    bool headersMatch() const {
        return m_lines[0] == HeaderMeter && m_lines[2] == HeaderCal && m_lines[4] == HeaderPoints;
    }

    bool readMeterLine() {
        const auto p = valueLine(m_lines[1], 4);
        if (!p)
            return refuse();
        m_record.Meter = text(p->at(0));
        m_record.SerNo = text(p->at(1));
        m_record.User = text(p->at(2));
        return flag(p->at(3), QStringLiteral("PH"), m_record.IsPH);
    }

    bool readCalibrationLine() {
        const auto p = valueLine(m_lines[3], 13);
        if (!p)
            return refuse();
        QString* texts[] = {&m_record.Year,  &m_record.Month, &m_record.Day,      &m_record.Hour,
                            &m_record.Min,   &m_record.Sec,   &m_record.Interval, &m_record.Mode,
                            &m_record.Slope, &m_record.Asy,   &m_record.Qual};
        for (int i = 0; i < 11; ++i)
            *texts[i] = text(p->at(i));
        return flag(p->at(11), QStringLiteral("SHOWF"), m_record.ShowF) &&
               flag(p->at(12), QStringLiteral("SHOWPC"), m_record.ShowPC);
    }

    bool readPointsLine() {
        const auto p = valueLine(m_lines[5], 10);
        if (!p)
            return refuse();
        // The count is the only converted field on this line, and a bad count fails the record
        // with m_error filled by toInt16. The nine point texts are read whatever the count.
        const auto count = RecordFields::toInt16(p->at(0), QStringLiteral("CALPTS"), m_error);
        if (!count)
            return fail();
        m_record.CalPts = *count;
        for (int i = 0; i < CalProtocolRecord::MaxCalPts; ++i) {
            m_record.PHValues[i] = text(p->at(1 + 3 * i));
            m_record.VoltValues[i] = text(p->at(2 + 3 * i));
            m_record.TempValues[i] = text(p->at(3 + 3 * i));
        }
        return true;
    }

    void readLotLine() {
        const auto p = valueLine(m_lines[7], 6);
        if (!p) {
            refuse();
            return;
        }
        QString* texts[] = {&m_record.LotTotal, &m_record.Expiry, &m_record.Manuf,
                            &m_record.StdLow,   &m_record.StdMid, &m_record.StdHigh};
        for (int i = 0; i < 6; ++i)
            *texts[i] = text(p->at(i));
    }

    // The converter writes its description into m_error, which result() hands out only when the
    // status is Failed.
    bool flag(QByteArrayView part, const QString& what, bool& value) {
        const auto b = RecordFields::toBoolean(part, what, m_error);
        if (!b)
            return fail();
        value = *b;
        return true;
    }

    bool refuse() {
        m_status = ParsedRecord::Refused;
        return false;
    }
    bool fail() {
        m_status = ParsedRecord::Failed;
        return false;
    }
    ParsedRecord refused() { return {ParsedRecord::Refused, m_record, {}}; }
    ParsedRecord failed(const QString& error) { return {ParsedRecord::Failed, m_record, error}; }
    ParsedRecord parsed() { return {ParsedRecord::Parsed, m_record, {}}; }
    ParsedRecord result() {
        return {m_status, m_record, m_status == ParsedRecord::Failed ? m_error : QString()};
    }

    Parts m_lines;
    CalProtocolRecord m_record;
    // Starts as Parsed; refuse() and fail() are the only places that change it.
    ParsedRecord::Status m_status = ParsedRecord::Parsed;
    QString m_error;
};

} // namespace

std::optional<QByteArray> CalProtocolFile::BuildProtocolText(const CalProtocolRecord& record) {
    // An invalid record gives no text, so a cleared record never reaches a file.
    if (!record.Valid)
        return std::nullopt;
    // Joining instead of appending line ends leaves no CR LF after the lot line. A trailing CR LF
    // would be read as part of the last lot field, StdHigh.
    const QByteArrayList lines{HeaderMeter,  meterLine(record),  HeaderCal, calibrationLine(record),
                               HeaderPoints, pointsLine(record), HeaderLot, lotLine(record)};
    return lines.join(LineEnd);
}

ParsedRecord CalProtocolFile::ParseProtocolText(const QByteArray& text) {
    return RecordReader(text).read();
}
