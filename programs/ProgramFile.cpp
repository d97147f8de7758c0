/*
 * Writes a record as program-file bytes and reads it back, with Ansi converting between text and
 * bytes both ways. Format refuses a record that the plain ";" and CR LF layout could not carry. It
 * then joins the header, the line of fields 0 to 11 and 32 to 34, the pairs header and the ten
 * pair lines. Parse cuts the bytes into header, field line, pairs header and pair block, picks the
 * form by the header, and fills a fresh record.
 */
#include "programs/ProgramFile.h"

#include "platform/Ansi.h"

namespace {
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// A "," may stay: only the file's own separators are refused.
bool fits(const QString& text) {
    for (QChar c : text)
        if (c == u';' || c == u'\r' || c == u'\n')
            return false;
    return true;
}

QByteArray joined(const ProgramRecord& record, std::initializer_list<int> indices) {
    QByteArrayList fields;
    for (int index : indices)
        fields << Ansi::encode(record.at(index));
    return fields.join(';');
}

// Splits at `separator` into at most `maxParts` parts, the last taking the rest: enough to tell
// a surplus without cutting a large text into pieces.
QByteArrayList splitAt(const QByteArray& text, QByteArrayView separator, int maxParts) {
    QByteArrayList out;
    qsizetype from = 0;
    // With maxParts 2, "a;b;c" gives "a" and "b;c"; a text without the separator gives one part,
    // the whole text.
    while (out.size() < maxParts - 1) {
        const qsizetype end = text.indexOf(separator, from);
        if (end < 0)
            break;
        out << text.mid(from, end - from);
        from = end + separator.size();
    }
    out << text.mid(from);
    return out;
}

// Line 2 into the record: exactly 15 fields under the header, 12 under the older one.
bool takeFields(const QByteArray& line, bool oldForm, ProgramRecord& record) {
    const int count = oldForm ? 12 : 15;
    // Asking for one part more than wanted lets a surplus show: a line of 16 fields yields 16
    // parts and is refused.
    const QByteArrayList f = splitAt(line, ";", count + 1);
    if (f.size() != count)
        return false;
    for (int i = 0; i < 12; ++i)
        record[i] = Ansi::decode(f[i]);
    for (int i = 0; i < 3; ++i)
        record[ProgramField::BlankRequired + i] =
            oldForm ? QStringLiteral("0") : Ansi::decode(f[12 + i]);
    return true;
}

// The pair block: exactly ten lines of exactly two fields.
bool takePairs(const QByteArray& block, ProgramRecord& record) {
    // A line end after the tenth pair gives an eleventh, empty line, so such a file is refused.
    const QByteArrayList lines = splitAt(block, kCrLf, ProgramField::PairCount + 1);
    if (lines.size() != ProgramField::PairCount)
        return false;
    for (int i = 0; i < ProgramField::PairCount; ++i) {
        const QByteArrayList xy = splitAt(lines[i], ";", 3);
        if (xy.size() != 2)
            return false;
        record[ProgramField::pairX(i)] = Ansi::decode(xy[0]);
        record[ProgramField::pairY(i)] = Ansi::decode(xy[1]);
    }
    return true;
}
} // namespace

namespace ProgramFile {

std::optional<QByteArray> Format(const ProgramRecord& record) {
    if (!HasProgramSize(record))
        return std::nullopt;
    for (int i = 0; i < ProgramField::Count; ++i)
        if (!fits(record.at(i)))
            return std::nullopt;
    QByteArray text = Header + kCrLf +
                      joined(record, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 32, 33, 34}) + kCrLf +
                      PairsHeader;
    for (int i = 0; i < ProgramField::PairCount; ++i)
        text += kCrLf + joined(record, {ProgramField::pairX(i), ProgramField::pairY(i)});
    return text;
}

std::optional<ProgramRecord> Parse(const QByteArray& bytes) {
    // The fourth part is everything after the third CR LF, that is, the pair block.
    const QByteArrayList parts = splitAt(bytes, kCrLf, 4);
    if (parts.size() < 4)
        return std::nullopt;
    const bool oldForm = parts[0] == OldHeader;
    if ((!oldForm && parts[0] != Header) || parts[2] != PairsHeader)
        return std::nullopt;
    ProgramRecord record = EmptyProgramRecord();
    if (!takeFields(parts[1], oldForm, record))
        return std::nullopt;
    if (!takePairs(parts[3], record))
        return std::nullopt;
    return record;
}

bool MayBeProgramFile(const QByteArray& firstBytes) {
    return firstBytes.startsWith(Header + kCrLf) || firstBytes.startsWith(OldHeader + kCrLf);
}

qsizetype PeekSize() {
    // The longer header plus its CR LF, which also covers the shorter, older header.
    return Header.size() + 2;
}

} // namespace ProgramFile
