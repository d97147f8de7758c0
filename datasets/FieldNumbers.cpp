/*
 * Reads numbers from field bytes by hand, copying the accepted characters into a std::string of
 * the shape std::from_chars takes, so no locale is involved. wholeNumber demands that the whole
 * trimmed field be a number, valPrefix takes whatever number a text begins with (0 otherwise), and
 * toInt16 rounds wholeNumber's result half to even and range-checks it.
 */
#include "datasets/FieldNumbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Converts text that already has the shape [-]digits[.digits][e[+-]digits].
std::optional<double> convert(const std::string& s) {
    double v = 0;
    const auto [ptr, ec] =
        std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // A partial parse, a value from_chars reports as out of range, or a non-finite result all give
    // no number; "1e999" fails here.
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> FieldNumbers::wholeNumber(QByteArrayView field) {
    qsizetype b = 0, e = field.size();
    while (b < e && isBlank(field[b]))
        ++b;
    while (e > b && isBlank(field[e - 1]))
        --e;
    std::string s;
    s.reserve(size_t(e - b));
    qsizetype i = b;
    // A "+" is dropped, not copied, because std::from_chars does not accept a leading plus sign.
    if (i < e && (field[i] == '+' || field[i] == '-')) {
        if (field[i] == '-')
            s += '-';
        ++i;
    }
    int digits = 0;
    while (i < e && isDigit(field[i])) {
        s += field[i++];
        ++digits;
    }
    if (i < e && field[i] == '.') {
        s += field[i++];
        while (i < e && isDigit(field[i])) {
            s += field[i++];
            ++digits;
        }
    }
    // Integer and fraction digits are counted together, so ".5" and "5." pass while ".", "-" or ""
    // give no number.
    if (digits == 0)
        return std::nullopt;
    if (i < e && (field[i] == 'e' || field[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < e && (field[i] == '+' || field[i] == '-'))
            s += field[i++];
        int expDigits = 0;
        while (i < e && isDigit(field[i])) {
            s += field[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != e)
        return std::nullopt;
    return convert(s);
}

double FieldNumbers::valPrefix(QByteArrayView text) {
    std::string s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && (isBlank(text[i]) || text[i] == '\n' || text[i] == '\r'))
            ++i;
    };
    skip();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            s += '-';
        ++i;
    }
    int digits = 0;
    bool point = false;
    // skip runs before every character, so "1 2.5" reads as 12.5; a second point ends the number,
    // so "1.2.3" gives 1.2.
    for (skip(); i < n; skip()) {
        const char c = text[i];
        if (isDigit(c)) {
            s += c;
            ++digits;
        } else if (c == '.' && !point) {
            s += c;
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (digits == 0)
        return 0;
    // "d" or "D" marks an exponent as well; one with no digits is left off and the mantissa kept,
    // so "3e" gives 3.
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::string exp = "e";
        ++i;
        skip();
        if (i < n && (text[i] == '+' || text[i] == '-'))
            exp += text[i++];
        int expDigits = 0;
        for (skip(); i < n && isDigit(text[i]); skip()) {
            exp += text[i++];
            ++expDigits;
        }
        if (expDigits > 0)
            s += exp;
    }
    return convert(s).value_or(0);
}

double FieldNumbers::roundHalfEven(double value) {
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

int FieldNumbers::toInt16(QByteArrayView field, IntError& error) {
    const auto v = wholeNumber(field);
    if (!v) {
        error = IntError::TypeMismatch;
        return 0;
    }
    const double r = roundHalfEven(*v);
    // The range is checked after rounding: 32767.4 becomes 32767 and passes, while 32767.5 becomes
    // 32768 and overflows.
    if (r < -32768 || r > 32767) {
        error = IntError::Overflow;
        return 0;
    }
    error = IntError::None;
    return int(r);
}
