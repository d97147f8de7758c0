/*
 * Text rules of the program editor: cleaning typed or pasted entries, checking program numbers,
 * reading numbers, writing them back in general, scientific, fixed and take-over forms, building
 * the default save file name and dialog request, and holding the list-box entries. Fixed and
 * scientific output goes through a Decimal of fifteen significant digits: ToDecimal produces it,
 * RoundDigits rounds it a half away from zero, and FixedText or Scientific writes it out, so
 * binary fractions do not decide rounding. General numbers use Qt's own formatting with trailing
 * zeros trimmed.
 */
#include "programs/ProgEditRules.h"

#include "base/ClassicConversions.h"
#include "base/StringTable.h"

#include <QFileInfo>
#include <cmath>

namespace ProgEditRules {

namespace {

// Carriage return, line feed, and the Unicode line and paragraph separators all count.
bool isLineEnd(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// Pasted lines read as one line: the ends go, the breaks between become blanks.
QString JoinLines(const QString& text) {
    // Strips breaks at both ends, then turns each inner run of breaks into one blank:
    // "\r\nab\r\n\r\ncd\n" gives "ab cd".
    qsizetype b = 0, e = text.size();
    while (b < e && isLineEnd(text[b]))
        ++b;
    while (e > b && isLineEnd(text[e - 1]))
        --e;
    QString out;
    out.reserve(e - b);
    bool inBreak = false;
    for (qsizetype i = b; i < e; ++i) {
        if (isLineEnd(text[i])) {
            inBreak = true;
            continue;
        }
        if (inBreak)
            out += QLatin1Char(' ');
        inBreak = false;
        out += text[i];
    }
    return out;
}

QString TrimmedFraction(QString s) {
    // Only a text with a point loses zeros: "2.500" gives "2.5", "3.000" gives "3", and "100"
    // stays as it is.
    if (!s.contains(QLatin1Char('.')))
        return s;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// -0 reads as 0 in every format.
double NoNegativeZero(double value) {
    // -0.0 compares equal to 0, so it is returned as +0.0.
    return value == 0 ? 0.0 : value;
}

// A finite number as the classic formats see it: fifteen significant decimal digits, value =
// d1.d2d3... x 10^exponent. Rounding then works on these digits, a half away from zero, so 0.012345
// gives 1.235E-02 as the user would expect from what was typed.
struct Decimal {
    bool negative = false;
    QString digits; // empty for zero
    int exponent = 0;
};

Decimal ToDecimal(double value) {
    Decimal d;
    if (value == 0)
        return d;
    d.negative = value < 0;
    // Fourteen decimals after one leading digit give fifteen digits: 0.012345 gives digits
    // "123450000000000" and exponent -2.
    const QString e = QString::number(std::fabs(value), 'e', 14); // "1.23450000000000e-02"
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    d.digits = e.left(at).remove(QLatin1Char('.'));
    d.exponent = e.mid(at + 1).toInt();
    return d;
}

// Keeps `keep` leading digits, rounding a half away from zero; keep <= 0 rounds to the digit
// before the first. Zero stays zero.
Decimal RoundDigits(Decimal d, int keep) {
    if (d.digits.isEmpty())
        return d;
    if (keep < 0)
        return Decimal();
    // Pads with zeros so that digit `keep` exists for the rounding test; a longer digit string is
    // not cut here.
    d.digits = d.digits.leftJustified(keep + 1, QLatin1Char('0'));
    const bool up = d.digits[keep] >= QLatin1Char('5');
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && d.digits[i] == QLatin1Char('9'); --i)
            d.digits[i] = QLatin1Char('0');
        if (i >= 0) {
            d.digits[i] = QChar(d.digits[i].unicode() + 1);
        } else {
            // All nines carried over: "999" rounded up becomes "000", then "1000" is trimmed back
            // to "100" with the exponent one higher. With keep 0, 0.6 becomes "1" at exponent 0,
            // which is 1.
            d.digits.prepend(QLatin1Char('1'));
            d.digits.chop(keep > 0 ? 1 : 0);
            ++d.exponent;
        }
    }
    // Rounding that leaves no digit, or only zeros, yields zero without a sign.
    if (d.digits.isEmpty() || d.digits.count(QLatin1Char('0')) == d.digits.size())
        return Decimal();
    return d;
}

// Plain decimals with exactly `decimals` places.
QString FixedText(double value, int decimals) {
    const Decimal src = ToDecimal(value);
    // Keeps the digits down to place 10^-decimals. For 0.012345 with 3 decimals: keep = -2 + 1 + 3
    // = 2, so digits "12" and text "0.012".
    const Decimal d = RoundDigits(src, src.exponent + 1 + decimals);
    // Digit i of d stands for the place 10^(exponent - i).
    auto digitAt = [&d](int place) {
        const int i = d.exponent - place;
        return i >= 0 && i < d.digits.size() ? d.digits[i] : QLatin1Char('0');
    };
    // The sign is dropped when rounding left zero, so -0.0004 with 3 decimals gives "0.000".
    QString s = d.negative && !d.digits.isEmpty() ? QStringLiteral("-") : QString();
    for (int place = d.digits.isEmpty() ? 0 : qMax(d.exponent, 0); place >= 0; --place)
        s += digitAt(place);
    if (decimals > 0)
        s += QLatin1Char('.');
    for (int place = -1; place >= -decimals; --place)
        s += digitAt(place);
    return s;
}

} // namespace

QString CleanEntry(Box box, const QString& text) {
    QString s = JoinLines(text);
    // "1,5" and "1;5" both become "1.5"; in text boxes blanks become underscores.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    s.replace(QLatin1Char(';'), QLatin1Char('.'));
    if (box == Box::Text)
        s.replace(QLatin1Char(' '), QLatin1Char('_'));
    return s;
}

bool IsValidProgNum(const QString& text) {
    if (text.size() != 3)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // Accepts exactly "900" to "999", in ASCII digits only.
    return text[0] == QLatin1Char('9');
}

double Val(const QString& text) {
    // A number beyond a double (the classic Overflow) reads as 0.
    return Classic::Val(QStringView(text)).value;
}

QString GeneralNumber(double value) {
    value = NoNegativeZero(value);
    const double magnitude = std::fabs(value);
    // Zero and magnitudes from 1e-5 up to below 1e15 are written in plain decimals; all others in
    // E notation.
    if (value == 0 || (magnitude >= 1e-5 && magnitude < 1e15)) {
        // Fifteen significant digits, written out in plain decimals.
        const int exponent = value == 0 ? 0 : int(std::floor(std::log10(magnitude)));
        // 1234.5 has exponent 3, so 11 decimals, "1234.50000000000", trimmed to "1234.5".
        const int decimals = qMax(0, 14 - exponent);
        return TrimmedFraction(QString::number(value, 'f', decimals));
    }
    QString s = QString::number(value, 'E', 14);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    QString mantissa = TrimmedFraction(s.left(e));
    QString exponent = s.mid(e + 1); // "+20", "-07"
    const QChar sign = exponent[0];
    exponent = exponent.mid(1);
    // Leaves at least two exponent digits: 1e20 gives "1E+20", 1.5e-7 gives "1.5E-07", and 1e100
    // keeps "+100".
    while (exponent.size() > 2 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return mantissa + QLatin1Char('E') + sign + exponent;
}

QString NormaliseValue(const QString& text) {
    const auto value = Classic::NumberOf(QStringView(text));
    return value ? GeneralNumber(*value) : QString();
}

QString TakeOverText(double value, double scale) {
    if (!std::isfinite(value))
        return {};
    // Values at most a billionth of the scale's magnitude count as zero: 1e-12 against scale 5
    // gives "0".
    if (std::fabs(value) <= 1e-9 * std::fabs(scale) || value == 0)
        return QStringLiteral("0");
    // Four significant digits, as the classic "0.000E+00" gives them, written out in full.
    const QString rounded = Scientific(value);
    const int exponent = rounded.mid(rounded.indexOf(QLatin1Char('E')) + 1).toInt();
    // Decimals = 3 - exponent keep four significant digits: 0.012345 becomes "1.235E-02", then
    // "0.01235"; 12345 becomes "1.235E+04", then "12350".
    return TrimmedFraction(FixedText(rounded.toDouble(), qMax(0, 3 - exponent)));
}

QString Scientific(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    // Four digits, one before the point: 9.9996 carries to "1.000E+01".
    const Decimal d = RoundDigits(ToDecimal(value), 4);
    if (d.digits.isEmpty())
        return QStringLiteral("0.000E+00");
    const QString exponent =
        QString::number(std::abs(d.exponent)).rightJustified(2, QLatin1Char('0'));
    return (d.negative ? QStringLiteral("-") : QString()) + d.digits[0] + QLatin1Char('.') +
           d.digits.mid(1) + QLatin1Char('E') +
           (d.exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) + exponent;
}

QString OneDecimal(double value) {
    return std::isfinite(value) ? FixedText(value, 1) : QString::number(value);
}

QString ThreeDecimals(double value) {
    return std::isfinite(value) ? FixedText(value, 3) : QString::number(value);
}

QString DefaultProgFileName(const QString& workDir, bool workDirExists, const QString& progNum) {
    // With working directory "C:/progs" and number "905" the result is "C:/progs/PROG 905.csv"; a
    // missing directory gives the bare name.
    const QString name = QStringLiteral("PROG ") + progNum + QStringLiteral(".csv");
    if (!workDirExists)
        return name;
    return workDir.endsWith(QLatin1Char('/')) ? workDir + name : workDir + QLatin1Char('/') + name;
}

FileDialogRequest SaveDialogRequest(const QString& workDir, const QString& progNum) {
    FileDialogRequest request;
    request.title = LoadResString(1112);
    request.filter = LoadResString(1113) + QStringLiteral(" (*.csv)|*.csv");
    request.fileName = DefaultProgFileName(workDir, QFileInfo(workDir).isDir(), progNum);
    request.overwritePrompt = true;
    request.fileMustExist = false;
    return request;
}

QString BareFileName(const QString& path) {
    // When there is no slash, lastIndexOf gives -1, so the whole path is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

const QStringList& CuvetteEntries() {
    // Built once on the first call and returned by reference; the Default* indices elsewhere point
    // into these lists.
    static const QStringList entries = {QStringLiteral("13"), QStringLiteral("16"),
                                        QStringLiteral("28")};
    return entries;
}

const QStringList& LambdaEntries() {
    static const QStringList entries = {QStringLiteral("436"), QStringLiteral("517"),
                                        QStringLiteral("557"), QStringLiteral("594"),
                                        QStringLiteral("610"), QStringLiteral("690")};
    return entries;
}

const QStringList& ResolutionEntries() {
    static const QStringList entries = {
        QStringLiteral("0.0001"), QStringLiteral("0.001"), QStringLiteral("0.01"),
        QStringLiteral("0.1"),    QStringLiteral("1"),     QStringLiteral("2"),
        QStringLiteral("5"),      QStringLiteral("10"),    QStringLiteral("100")};
    return entries;
}

} // namespace ProgEditRules
