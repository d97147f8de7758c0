#pragma once
// The number and date conversions of the classic Basic run time that Kolvar's files, meter answers
// and windows are read with. Every reader goes through these, so a text means the same number
// wherever it is read. Numbers use "." as decimal point whatever the user's locale.
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace Classic {

// The run-time errors a conversion raises, by their classic numbers.
enum class Error { None = 0, InvalidArgument = 5, Overflow = 6, TypeMismatch = 13 };
// The error's description as the standard error box shows it ("Overflow", "Type mismatch", ...).
QString Description(Error error);

template <typename T> struct Result {
    T value{};
    Error error = Error::None;
    bool ok() const { return error == Error::None; }
};

// Val: the number a text begins with. Blanks, tabs and line feeds are skipped wherever they stand
// (" 1 2.5" is 12.5, "1.5 e 2" is 150), E or D starts an exponent ("1d2" is 100), and reading
// stops at the first character that cannot continue the number: a CR, a comma, a second point,
// a letter ("1" CR "2" is 1, "1,5" is 1). A text that does not begin with a number is 0; a number
// beyond a double is an Overflow, one too small for a double is 0.
Result<double> Val(QByteArrayView text);
Result<double> Val(QStringView text);

// The whole text is one number: blanks and tabs around it, an optional sign, digits with an
// optional "." fraction, an optional exponent ("1.5E3"). "<0.02", "1,5", "12 mg", "1e", "inf"
// and the empty text are not, nor a number beyond a double.
std::optional<double> NumberOf(QByteArrayView text);
std::optional<double> NumberOf(QStringView text);

// To the nearest whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);

// CInt: rounded half to even into -32768..32767; Overflow beyond (and for infinity or NaN).
Result<int> CInt(double value);
// CInt of a text: the whole text must be a number (NumberOf), else Type mismatch.
Result<int> CInt(QByteArrayView text);
Result<int> CInt(QStringView text);

// DateSerial: months beyond 1..12 carry into the years and days beyond the month into the
// following months (month 13 is January of the next year, day 0 the last day of the month
// before). A year of 0 to 29 is 2000 to 2029, one of 30 to 99 is 1930 to 1999. Invalid procedure
// call when the date falls outside the years 100 to 9999.
Result<QDate> DateSerial(int year, int month, int day);
// TimeSerial as seconds from midnight; each unit carries into the next (25:00:00 is 90000, a day
// and an hour; 0:0:-1 is -1, the second before midnight).
qint64 TimeSerial(int hour, int minute, int second);
// A date plus a time serial, as the classic date arithmetic adds them: whole days carry into the
// date. Invalid procedure call when the result falls outside the years 100 to 9999.
Result<QDateTime> DatePlusTime(const QDate& date, qint64 seconds);

} // namespace Classic
