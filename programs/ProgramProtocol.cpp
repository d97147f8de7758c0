/*
 * Builds the meter's program commands and reads its answers as byte work alone. Every frame comes
 * from MeterCommand::Frame. The read and erase frames are built only after the number has passed
 * its check; the write frame also needs each of its 14 meter texts to pass. The list answer is
 * walked line by line, and the program answer is cut into its first 15 ";" fields and mapped onto
 * a MeterProgEntry.
 */
#include "programs/ProgramProtocol.h"

#include "meter/MeterCommands.h"
#include "platform/Ansi.h"

using MeterCommand::Frame;

namespace {
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// The field of the answer that begins at `from`: up to the next ";" or the end.
QByteArrayView fieldAt(const QByteArray& answer, qsizetype from, qsizetype& next) {
    const qsizetype semi = answer.indexOf(';', from);
    const qsizetype end = semi < 0 ? answer.size() : semi;
    // next is -1 after the last field, which ends the loop in firstFields; for "a;b" from 0 the
    // field is "a" and next is 2, then "b" with next -1.
    next = semi < 0 ? -1 : semi + 1;
    return QByteArrayView(answer).sliced(from, end - from);
}

// The first 15 fields, or fewer when the answer has fewer; fields beyond are not looked at.
QList<QByteArrayView> firstFields(const QByteArray& answer, int wanted) {
    QList<QByteArrayView> fields;
    qsizetype from = 0;
    while (from >= 0 && fields.size() < wanted)
        fields << fieldAt(answer, from, from);
    return fields;
}

QString text(QByteArrayView bytes) {
    return Ansi::decode(bytes.toByteArray());
}
} // namespace

namespace ProgramProtocol {

bool IsProgramNumber(QByteArrayView text) {
    if (text.size() != 3)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // Three digits with a leading 9 covers exactly 900 to 999.
    return text[0] == '9';
}

bool IsProgramNumber(const QString& text) {
    return text.size() == 3 && IsProgramNumber(QByteArrayView(text.toLatin1()));
}

bool IsSendable(const QString& text) {
    for (QChar c : text)
        if (c == u',' || c == u';' || c == u'\r' || c == u'\n')
            return false;
    return true;
}

QByteArray OpeningFrame() {
    return Frame(MeterCommand::Open);
}
QByteArray EndFrame() {
    return Frame(MeterCommand::EndTransfer);
}
QByteArray ListFrame() {
    return Frame(MeterCommand::ProgramList);
}
QByteArray EraseAllFrame() {
    return Frame(MeterCommand::EraseAllPrograms);
}

std::optional<QByteArray> ReadFrame(const QString& number) {
    if (!IsProgramNumber(number))
        return std::nullopt;
    return Frame(MeterCommand::ReadProgram, number.toLatin1());
}

std::optional<QByteArray> EraseFrame(const QString& number) {
    if (!IsProgramNumber(number))
        return std::nullopt;
    return Frame(MeterCommand::EraseProgram, number.toLatin1());
}

std::optional<QByteArray> WriteFrame(const ProgramRecord& record, WriteKind kind) {
    if (!HasProgramSize(record) || !IsProgramNumber(record.at(ProgramField::Number)))
        return std::nullopt;
    QByteArrayList fields;
    // RecordIndex gives the order the add and modify commands carry; the first text that cannot be
    // sent refuses the whole frame.
    for (int index : MeterProgEntry::RecordIndex) {
        if (!IsSendable(record.at(index)))
            return std::nullopt;
        fields << Ansi::encode(record.at(index));
    }
    return Frame(kind == WriteKind::New ? MeterCommand::AddProgram : MeterCommand::ModifyProgram,
                 fields.join(','));
}

ProgNumList ParseProgNumList(const QByteArray& answer) {
    ProgNumList out;
    // When the answer does not end with OK, the first round returns an empty list that still
    // counts as ok(), provided at least two bytes are there.
    const bool endsOK = answer.endsWith(MeterAnswer::OK);
    qsizetype pos = 0;
    for (;;) {
        // Each round needs two bytes for the CR LF before a line and returns TooShort when they
        // are missing.
        if (answer.size() - pos < 2)
            return {{}, ListFailure::TooShort};
        pos += 2; // the CR LF before each line
        // The rest ends as the answer does while it is at least a terminator long.
        if (!endsOK || answer.size() - pos < MeterAnswer::LenEnd)
            return out;
        const qsizetype lineEnd = answer.indexOf(kCrLf, pos);
        const QByteArrayView line = QByteArrayView(answer).sliced(pos, lineEnd - pos);
        // Tested before a line is taken, so at most 100 numbers are kept; every failure drops the
        // numbers already taken.
        if (out.numbers.size() >= 100)
            return {{}, ListFailure::TooMany};
        if (!IsProgramNumber(line))
            return {{}, ListFailure::NotAProgramNumber};
        out.numbers << QString::fromLatin1(line);
        pos = lineEnd;
    }
}

std::optional<MeterProgEntry> ParseProgAnswer(const QByteArray& answer, const QString& asked) {
    if (!answer.endsWith(MeterAnswer::OK))
        return std::nullopt;
    const QList<QByteArrayView> f = firstFields(answer, 15);
    // The seventh field has no place in the entry: it must be "0" and is skipped below.
    if (f.size() < 15 || f[6] != "0")
        return std::nullopt;
    // The first field begins with the CR LF that opens the answer.
    const QByteArrayView number = f[0].size() > 3 ? f[0].last(3) : f[0];
    // A three-byte first field without the CR LF passes as well; a shorter one fails here.
    if (!IsProgramNumber(number) || number != asked.toLatin1())
        return std::nullopt;
    MeterProgEntry e;
    e.texts[0] = text(number);
    for (int i = 1; i <= 5; ++i)
        e.texts[i] = text(f[i]);
    // Fields 7 to 13 move down by one slot, for example field 7 becomes texts[6], the A0 in
    // RecordIndex.
    for (int i = 7; i <= 13; ++i)
        e.texts[i - 1] = text(f[i]);
    // The last field carries the terminator when no further field follows.
    e.texts[13] = f[14].startsWith('1') ? QStringLiteral("1") : QStringLiteral("0");
    return e;
}

bool WriteAccepted(const QByteArray& answer) {
    return answer == MeterAnswer::OK;
}

bool EraseAccepted(const QByteArray& answer) {
    return answer.endsWith(MeterAnswer::OK);
}

} // namespace ProgramProtocol
