#include "datasets/CMeasVal.h"

#include "base/CCSVFile.h"
#include "base/ClassicConversions.h"
#include "base/ErrorBox.h"
#include "meter/MeterCommands.h"
#include "platform/Ansi.h"

#include <QFileInfo>
#include <exception>

namespace {

const QByteArray CrLf("\r\n");

// A failure inside the parse that the user is told about (the classic run-time errors).
struct ParseError {
    QString description;
};

const QString SubscriptOutOfRange = QStringLiteral("Subscript out of range");

// A header field must neither split its line nor end it, or the file would not read back.
QByteArray headerField(const QString& text) {
    QByteArray bytes = Ansi::encode(text);
    for (char& c : bytes) {
        if (c == ';')
            c = '.';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return bytes;
}

// Splits at sep into at most `limit` parts; the last part keeps the rest, separators included.
QList<QByteArray> splitLimited(const QByteArray& text, char sep, int limit) {
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (int(parts.size()) < limit - 1) {
        const qsizetype at = text.indexOf(sep, from);
        if (at < 0)
            break;
        parts << text.mid(from, at - from);
        from = at + 1;
    }
    parts << text.mid(from);
    return parts;
}

const QByteArray& part(const QList<QByteArray>& parts, int i) {
    if (i >= parts.size())
        throw ParseError{SubscriptOutOfRange};
    return parts[i];
}

template <typename T> T orThrow(const Classic::Result<T>& result) {
    if (!result.ok())
        throw ParseError{Classic::Description(result.error)};
    return result.value;
}

int int16(const QByteArray& field) {
    return orThrow(Classic::CInt(field));
}

// The records part of a file (from the CR LF that ends the table header on) framed like a meter
// answer with the OK terminator, in the file's own buffer: dropping the header lines only moves
// the start of the array, and the terminator grows its end, so a large file is neither copied
// nor held twice.
QByteArray framedInPlace(QByteArray&& text, qsizetype recordsFrom) {
    text.remove(0, recordsFrom);
    text += MeterAnswer::OK;
    return std::move(text);
}

} // namespace

CMeasVal::CMeasVal(IMessageBox& box, IsTurbidimeterFn isTurbidimeter)
    : m_box(box), m_isTurbidimeter(std::move(isTurbidimeter)) {}

QByteArray CMeasVal::BuildFileStream(const QByteArray& strMVals, const QString& strMeter,
                                     const QString& strSerNo, const QString& strUser,
                                     const QDateTime& curDate) const {
    const QDate d = curDate.date();
    const QTime t = curDate.time();
    const bool turbidimeter = m_isTurbidimeter && m_isTurbidimeter(strMeter);
    const qsizetype records = strMVals.size() >= 8 ? strMVals.size() - 2 - MeterAnswer::LenEnd : 0;

    QByteArray out;
    out.reserve(records + 256);
    out += FileHeader;
    out += CrLf;
    out += headerField(strMeter) + ';' + headerField(strSerNo) + ';' + headerField(strUser) + ';';
    out += QByteArray::number(d.month()) + '/' + QByteArray::number(d.day()) + '/' +
           QByteArray::number(d.year()) + ';';
    out += QByteArray::number(t.hour()) + ':' + QByteArray::number(t.minute()) + ':' +
           QByteArray::number(t.second());
    out += CrLf;
    out += CrLf;
    out += turbidimeter ? TurbidimeterHeader : PhotometerHeader;
    out += CrLf;
    if (records > 0)
        out.append(strMVals.constData() + 2, records);
    return out;
}

bool CMeasVal::SaveFile(const QByteArray& strMVals, const QString& strMeter,
                        const QString& strSerNo, const QString& strUser, const QDateTime& curDate,
                        const QString& strFileName) {
    try {
        const QByteArray text = BuildFileStream(strMVals, strMeter, strSerNo, strUser, curDate);
        return CCSVFile(m_box).WriteFile(strFileName, text);
    } catch (const std::exception& e) {
        ShowErrorBox(m_box, QString::fromLocal8Bit(e.what()));
        return false;
    }
}

int CMeasVal::OpenFile(QByteArray& strMVals, QString& strMeter, QString& strSerNo, QString& strUser,
                       QDateTime& curDate, const QString& strFileName) {
    try {
        // A folder is no file, as the file-system object's existence test has it.
        if (!QFileInfo(strFileName).isFile())
            return OpenNoFile;
        QByteArray text;
        if (!CCSVFile(m_box).ReadFile(text, strFileName))
            return OpenUnreadable;
        return ParseFileStream(std::move(text), strMVals, strMeter, strSerNo, strUser, curDate)
                   ? OpenOk
                   : OpenInvalid;
    } catch (const std::exception& e) {
        ShowErrorBox(m_box, QString::fromLocal8Bit(e.what()));
        return OpenUnexpected;
    }
}

bool CMeasVal::ParseFileStream(QByteArray&& text, QByteArray& strMVals, QString& strMeter,
                               QString& strSerNo, QString& strUser, QDateTime& curDate) {
    strMVals.clear();
    strMeter.clear();
    strSerNo.clear();
    strUser.clear();
    curDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    try {
        // The first four lines by hand: the fifth part is the rest of the file, and it becomes the
        // data-set text where it stands.
        qsizetype starts[5] = {0, -1, -1, -1, -1};
        int parts = 1;
        for (; parts < 5; ++parts) {
            const qsizetype at = text.indexOf(CrLf, starts[parts - 1]);
            if (at < 0)
                break;
            starts[parts] = at + 2;
        }
        auto line = [&](int i) -> QByteArrayView {
            if (i >= parts)
                throw ParseError{SubscriptOutOfRange};
            const qsizetype end = (i < 4 && i + 1 < parts) ? starts[i + 1] - 2 : text.size();
            return QByteArrayView(text).sliced(starts[i], end - starts[i]);
        };
        if (line(0) != QByteArrayView(FileHeader))
            return false;
        const QByteArrayView header = line(3);
        if (header != QByteArrayView(TurbidimeterHeader) &&
            header != QByteArrayView(PhotometerHeader))
            return false;

        const QList<QByteArray> fields = splitLimited(line(1).toByteArray(), ';', 5);
        strMeter = Ansi::decode(part(fields, 0));
        strSerNo = Ansi::decode(part(fields, 1));
        strUser = Ansi::decode(part(fields, 2));
        const QList<QByteArray> date = splitLimited(part(fields, 3), '/', 3);
        const int month = int16(part(date, 0));
        const int day = int16(part(date, 1));
        const int year = int16(part(date, 2));
        const QDate calendarDate = orThrow(Classic::DateSerial(year, month, day));
        const QList<QByteArray> time = splitLimited(part(fields, 4), ':', 3);
        const int hour = int16(part(time, 0));
        const int minute = int16(part(time, 1));
        const int second = int16(part(time, 2));
        curDate =
            orThrow(Classic::DatePlusTime(calendarDate, Classic::TimeSerial(hour, minute, second)));

        line(4); // a file of fewer than five lines has no records part
        strMVals = framedInPlace(std::move(text), starts[4] - 2);
        return true;
    } catch (const ParseError& e) {
        ShowErrorBox(m_box, e.description);
        return false;
    }
}
