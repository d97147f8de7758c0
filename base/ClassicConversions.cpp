/*
 * Turns text into numbers, rounds to 16-bit integers and builds dates and times, returning a value
 * with an error code wherever it can fail. Text is read two ways, both templated over byte and
 * UTF-16 views through at(): ValReader skips blanks anywhere and stops at the first character that
 * cannot continue the number, while wholeNumber demands that the whole trimmed text be one number.
 * Each copies what it accepts into a plain ASCII string, which convert parses and, when out of
 * range, classifies as too small (zero) or too large (nothing). CInt rounds half to even and then
 * checks the 16-bit range; the date functions carry surplus months and days into the date and keep
 * years within 100 to 9999.
 */
#include "base/ClassicConversions.h"

#include <QTime>
#include <charconv>
#include <cmath>
#include <string>

namespace {

using Classic::Error;
using Classic::Result;

// A byte is widened as unsigned, so bytes above 127 become codes 128 to 255 and never match a
// digit, sign or blank.
char16_t at(QByteArrayView text, qsizetype i) {
    return char16_t(uchar(text[i]));
}
char16_t at(QStringView text, qsizetype i) {
    return text[i].unicode();
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isSign(char16_t c) {
    return c == u'+' || c == u'-';
}
bool isBlankOrTab(char16_t c) {
    return c == u' ' || c == u'\t';
}

// A number already in the shape [-]digits[.digits][e[+-]digits], where the digits may be as many
// as the text holds. A number too small for a double is 0; one too large is nothing.
std::optional<double> convert(const std::string& s) {
    double v = 0;
    const auto [ptr, ec] =
        std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec == std::errc() && std::isfinite(v))
        return v;
    // Any error other than out of range means the string was no number at all.
    if (ec != std::errc::result_out_of_range)
        return std::nullopt;
    // Out of range either way: the position of the first significant digit against the
    // exponent tells too large from too small.
    const size_t e = s.find('e');
    const std::string mantissa = s.substr(0, e);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos)
        return 0.0;
    // The digits before the point, less leading zeros, plus the exponent give the size:
    // "0.00012e-400" has point 1, first digit 5, magnitude -4 - 400, so 0; "12e400" has point 2,
    // first 0, magnitude 402, so nothing.
    long long magnitude = static_cast<long long>(point) - static_cast<long long>(first);
    if (e != std::string::npos) {
        long long exponent = 0;
        // Both callers put a sign or a digit right after 'e', so e + 1 is inside the string; a '+'
        // is passed over by the digit loop.
        const bool negative = s[e + 1] == '-';
        for (size_t i = e + 1; i < s.size(); ++i)
            if (s[i] >= '0' && s[i] <= '9')
                exponent = std::min(exponent * 10 + (s[i] - '0'), 1000000000LL);
        magnitude += negative ? -exponent : exponent;
    }
    if (magnitude > 0)
        return std::nullopt;
    // A number too small keeps its sign: "-1e-400" gives -0.0.
    return s.front() == '-' ? -0.0 : 0.0;
}

// Val's reading: blanks, tabs and line feeds do not count anywhere in the number.
template <typename View> class ValReader {
public:
    explicit ValReader(View text) : m_text(text) {}

    // Blanks, tabs and line feeds are skipped before the sign and between every later character: "
    // - 1 2.5" reads -12.5.
    std::optional<double> read() {
        skip();
        if (m_i < m_text.size() && isSign(at(m_text, m_i)))
            takeSign(m_number);
        // No digit at all (".", "abc" or empty) gives 0, not an error.
        if (mantissa() == 0)
            return 0.0;
        exponent();
        return convert(m_number);
    }

private:
    void skip() {
        while (m_i < m_text.size()) {
            const char16_t c = at(m_text, m_i);
            if (!isBlankOrTab(c) && c != u'\n')
                break;
            ++m_i;
        }
    }
    void takeSign(std::string& into) {
        if (at(m_text, m_i) == u'-')
            into += '-';
        ++m_i;
    }
    // A second '.' or any other character ends the mantissa; a lone point with digits on one side,
    // as in "5." or ".5", is kept.
    int mantissa() {
        int digits = 0;
        bool point = false;
        for (skip(); m_i < m_text.size(); skip()) {
            const char16_t c = at(m_text, m_i);
            if (isDigit(c))
                ++digits;
            else if (c != u'.' || point)
                break;
            point = point || c == u'.';
            m_number += char(c);
            ++m_i;
        }
        return digits;
    }
    // An exponent without digits is no exponent: "3e" is 3.
    void exponent() {
        if (m_i >= m_text.size())
            return;
        const char16_t c = at(m_text, m_i);
        // 'd' and 'D' start an exponent as 'e' does: "1.5D2" reads 150.
        if (c != u'e' && c != u'E' && c != u'd' && c != u'D')
            return;
        std::string exponent = "e";
        ++m_i;
        skip();
        if (m_i < m_text.size() && isSign(at(m_text, m_i))) {
            if (at(m_text, m_i) == u'-')
                exponent += '-';
            ++m_i;
        }
        bool digits = false;
        for (skip(); m_i < m_text.size() && isDigit(at(m_text, m_i)); skip()) {
            exponent += char(at(m_text, m_i++));
            digits = true;
        }
        // Without digits the 'e' and its sign are dropped and the number read so far stands: "3e-"
        // is 3.
        if (digits)
            m_number += exponent;
    }

    View m_text;
    qsizetype m_i = 0;
    std::string m_number;
};

// The strict reading: the whole text, blanks and tabs only around it.
template <typename View> std::optional<double> wholeNumber(View text) {
    // Unlike ValReader, a blank inside the number fails: " 12 " is 12, "1 2" is nothing.
    qsizetype b = 0, e = text.size();
    while (b < e && isBlankOrTab(at(text, b)))
        ++b;
    while (e > b && isBlankOrTab(at(text, e - 1)))
        --e;
    std::string s;
    qsizetype i = b;
    auto digitsInto = [&](std::string& into) {
        int n = 0;
        for (; i < e && isDigit(at(text, i)); ++i, ++n)
            into += char(at(text, i));
        return n;
    };
    // Only '-' is copied, '+' is just consumed; i advances only when a sign is there, because &&
    // stops first.
    if (i < e && isSign(at(text, i)) && at(text, i++) == u'-')
        s += '-';
    int digits = digitsInto(s);
    if (i < e && at(text, i) == u'.') {
        s += '.';
        ++i;
        digits += digitsInto(s);
    }
    // A sign or a point alone, or empty text, is no number.
    if (digits == 0)
        return std::nullopt;
    if (i < e && (at(text, i) == u'e' || at(text, i) == u'E')) {
        s += 'e';
        ++i;
        if (i < e && isSign(at(text, i)))
            s += char(at(text, i++)); // from_chars takes either sign of an exponent
        if (digitsInto(s) == 0)
            return std::nullopt;
    }
    // Anything left over fails here, including a 'd' exponent that ValReader accepts.
    if (i != e)
        return std::nullopt;
    return convert(s);
}

template <typename View> Result<double> val(View text) {
    const std::optional<double> v = ValReader<View>(text).read();
    // ValReader fails only on a number beyond a double's range, hence Overflow.
    if (!v)
        return {0, Error::Overflow};
    return {*v, Error::None};
}

template <typename View> Result<int> cintOf(View text) {
    const std::optional<double> v = wholeNumber(text);
    // Text that is no number and a number too large for a double both give TypeMismatch; a double
    // outside CInt's range gives Overflow.
    if (!v)
        return {0, Error::TypeMismatch};
    return Classic::CInt(*v);
}

qint64 floorDiv(qint64 a, qint64 b) {
    // Rounds toward minus infinity: floorDiv(-1, 12) is -1 where -1 / 12 is 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool inDateRange(const QDate& date) {
    return date.isValid() && date.year() >= 100 && date.year() <= 9999;
}

} // namespace

QString Classic::Description(Error error) {
    switch (error) {
    case Error::None:
        return QString();
    case Error::InvalidArgument:
        return QStringLiteral("Invalid procedure call or argument");
    case Error::Overflow:
        return QStringLiteral("Overflow");
    case Error::TypeMismatch:
        return QStringLiteral("Type mismatch");
    }
    return QString();
}

Classic::Result<double> Classic::Val(QByteArrayView text) {
    return val(text);
}

Classic::Result<double> Classic::Val(QStringView text) {
    return val(text);
}

std::optional<double> Classic::NumberOf(QByteArrayView text) {
    return wholeNumber(text);
}

std::optional<double> Classic::NumberOf(QStringView text) {
    return wholeNumber(text);
}

double Classic::RoundHalfEven(double value) {
    // 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(value); // the default rounding mode: to nearest, ties to even
}

Classic::Result<int> Classic::CInt(double value) {
    const double r = RoundHalfEven(value);
    // 32767.5 rounds to 32768 and overflows; -32768.5 rounds to -32768 and fits.
    if (!(r >= -32768 && r <= 32767)) // also false for NaN
        return {0, Error::Overflow};
    return {int(r), Error::None};
}

Classic::Result<int> Classic::CInt(QByteArrayView text) {
    return cintOf(text);
}

Classic::Result<int> Classic::CInt(QStringView text) {
    return cintOf(text);
}

Classic::Result<QDate> Classic::DateSerial(int year, int month, int day) {
    // Years 0 to 29 become 2000 to 2029 and 30 to 99 become 1930 to 1999, before any month
    // carries.
    if (year >= 0 && year <= 29)
        year += 2000;
    else if (year >= 30 && year <= 99)
        year += 1900;
    // Surplus months carry into the year: (2020, 14, 1) gives months 24253, y 2021, month 2, so 1
    // February 2021; month 0 gives December of the year before.
    const qint64 months = qint64(year) * 12 + (qint64(month) - 1);
    const qint64 y = floorDiv(months, 12);
    // Checked before any QDate is built; the day can still carry the date out of range, hence the
    // second check.
    if (y < 100 || y > 9999)
        return {QDate(), Error::InvalidArgument};
    // Days count from the first of the month, so day 0 is the last day of the month before.
    const QDate date = QDate(int(y), int(months - y * 12) + 1, 1).addDays(qint64(day) - 1);
    if (!inDateRange(date))
        return {QDate(), Error::InvalidArgument};
    return {date, Error::None};
}

qint64 Classic::TimeSerial(int hour, int minute, int second) {
    // No range check: minutes or seconds beyond 59, or negative, simply add, so (1, 90, 0) is 9000
    // seconds.
    return qint64(hour) * 3600 + qint64(minute) * 60 + second;
}

Classic::Result<QDateTime> Classic::DatePlusTime(const QDate& date, qint64 seconds) {
    // Negative seconds step back whole days: -1 gives days -1 and time 23:59:59 of the day before.
    const qint64 days = floorDiv(seconds, 86400);
    const QDate day = date.addDays(days);
    if (!inDateRange(day))
        return {QDateTime(), Error::InvalidArgument};
    const QTime time = QTime::fromMSecsSinceStartOfDay(int((seconds - days * 86400) * 1000));
    return {QDateTime(day, time), Error::None};
}
