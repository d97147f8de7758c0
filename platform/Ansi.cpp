/*
 * Converts between Windows-1252 bytes and QString. Bytes below 0x80 and from 0xA0 map to the code
 * point of the same value, and 0x80..0x9F go through the 32-entry kHigh table in both directions.
 * Each byte is one UTF-16 unit, so encode can size its buffer from the text and only shrinks it.
 */
#include "platform/Ansi.h"

#include <array>

namespace {
// 0x80..0x9F are the only bytes where Windows-1252 differs from Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns the byte for one UTF-16 unit, or -1 when there is none. A match at table index i gives
// byte 0x80 + i, so the entry at index 3 encodes to 0x83.
int encodeChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

QString Ansi::decode(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Byte b in 0x80..0x9F reads kHigh[b - 0x80], and any other byte becomes the code point of
        // equal value, so the output is exactly as long as the input.
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray Ansi::encode(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate pair is one character and becomes one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        const int b = encodeChar(c);
        // An unmappable unit writes '?'. This includes a lone surrogate and the high half of a
        // pair.
        out[n++] = static_cast<char>(b < 0 ? '?' : b);
    }
    // n never passes text.size(), because a pair yields one byte for two units; truncate drops the
    // unused tail.
    out.truncate(n);
    return out;
}

bool Ansi::canEncode(const QString& text) {
    // Checks unit by unit, so any surrogate, paired or not, makes the text unencodable, as it
    // would be '?' in encode.
    for (QChar c : text)
        if (encodeChar(c.unicode()) < 0)
            return false;
    return true;
}
