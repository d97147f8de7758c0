#pragma once
// Numbers inside data-set fields and file fields. They are always written with "." as the decimal
// point, whatever the user's locale, so none of these read the locale.
#include <QByteArrayView>
#include <optional>

namespace FieldNumbers {

// The field is a number and nothing else: blanks around it, an optional sign, digits with an
// optional "." fraction, an optional exponent ("1.5E3"). "<0.02", "----", "1,5" and "" are not.
std::optional<double> wholeNumber(QByteArrayView field);

// The number a text begins with, as the classic Val reads it: blanks are skipped anywhere,
// reading stops at the first character that cannot continue the number; 0 when there is none.
double valPrefix(QByteArrayView text);

// Rounds to the nearest whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

enum class IntError { None, TypeMismatch, Overflow };
// A whole field read as a 16-bit integer, rounded half to even: the classic CInt of a text.
int toInt16(QByteArrayView field, IntError& error);

} // namespace FieldNumbers
