#include "calrecords/RecordFields.h"

#include "datasets/FieldNumbers.h"
#include "platform/Ansi.h"

namespace {

QString quoted(QByteArrayView field) {
    return QLatin1Char('"') + Ansi::decode(field.toByteArray()) + QLatin1Char('"');
}

QByteArrayView trimmedBlanks(QByteArrayView field) {
    while (!field.isEmpty() && (field.front() == ' ' || field.front() == '\t'))
        field = field.sliced(1);
    while (!field.isEmpty() && (field.back() == ' ' || field.back() == '\t'))
        field.chop(1);
    return field;
}

} // namespace

std::optional<int> RecordFields::toInt16(QByteArrayView field, const QString& what,
                                         QString& error) {
    FieldNumbers::IntError failure = FieldNumbers::IntError::None;
    const int value = FieldNumbers::toInt16(field, failure);
    switch (failure) {
    case FieldNumbers::IntError::None:
        return value;
    case FieldNumbers::IntError::TypeMismatch:
        error = QStringLiteral("Type mismatch: %1 is not a number (%2).").arg(quoted(field), what);
        break;
    case FieldNumbers::IntError::Overflow:
        error = QStringLiteral("Overflow: %1 is too large (%2).").arg(quoted(field), what);
        break;
    }
    return std::nullopt;
}

std::optional<bool> RecordFields::toBoolean(QByteArrayView field, const QString& what,
                                            QString& error) {
    const QByteArrayView word = trimmedBlanks(field);
    if (word.compare("true", Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare("false", Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = FieldNumbers::wholeNumber(field))
        return *number != 0;
    error = QStringLiteral("Type mismatch: %1 is neither True, False nor a number (%2).")
                .arg(quoted(field), what);
    return std::nullopt;
}

QByteArray RecordFields::booleanWord(bool value) {
    return value ? QByteArrayLiteral("True") : QByteArrayLiteral("False");
}

QString RecordFields::fileSafe(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char(';'), QLatin1Char(','));
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}
