/*
 * Converts the record's coded fields between bytes and values, and makes texts safe for the record
 * file. The converters return nullopt on failure and write a description into the caller's error
 * string, in the form: the description, the quoted field, then the field's name in parentheses.
 */
#include "calrecords/RecordFields.h"

#include "base/ClassicConversions.h"
#include "platform/Ansi.h"

namespace {

QString quoted(QByteArrayView field) {
    return QLatin1Char('"') + Ansi::decode(field.toByteArray()) + QLatin1Char('"');
}

QByteArrayView trimmedBlanks(QByteArrayView field) {
    // Only blanks and tabs are trimmed, and only for the word comparison; the number fallback gets
    // the field as it came.
    while (!field.isEmpty() && (field.front() == ' ' || field.front() == '\t'))
        field = field.sliced(1);
    while (!field.isEmpty() && (field.back() == ' ' || field.back() == '\t'))
        field.chop(1);
    return field;
}

} // namespace

std::optional<int> RecordFields::toInt16(QByteArrayView field, const QString& what,
                                         QString& error) {
    const Classic::Result<int> number = Classic::CInt(field);
    if (number.ok())
        return number.value;
    // For example, a field "x" named CALPTS gives "<description>: "x" (CALPTS).".
    error =
        QStringLiteral("%1: %2 (%3).").arg(Classic::Description(number.error), quoted(field), what);
    return std::nullopt;
}

std::optional<bool> RecordFields::toBoolean(QByteArrayView field, const QString& what,
                                            QString& error) {
    const QByteArrayView word = trimmedBlanks(field);
    if (word.compare("true", Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare("false", Qt::CaseInsensitive) == 0)
        return false;
    // A field that is neither word but reads as a number still converts: "0" gives false, while
    // "-1" and "2" give true.
    if (const auto number = Classic::NumberOf(field))
        return *number != 0;
    error = QStringLiteral("%1: %2 (%3).")
                .arg(Classic::Description(Classic::Error::TypeMismatch), quoted(field), what);
    return std::nullopt;
}

QByteArray RecordFields::booleanWord(bool value) {
    return value ? QByteArrayLiteral("True") : QByteArrayLiteral("False");
}

QString RecordFields::fileSafe(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char(';'), QLatin1Char(','));
    // The CR LF pair is replaced before single CR and LF, so a Windows line break becomes one
    // blank: "a\r\nb" gives "a b", not "a  b".
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}
