#pragma once
// The conversions of the record's coded fields, shared by the meter answers and the record file,
// and the one rule that keeps a text from breaking the file. Numbers are read with "." whatever
// the locale. A failed conversion gives the description for the error box.
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace RecordFields {

// A whole field read as a 16-bit integer, rounded half to even ("2.5" is 2). `what` names the
// field in the description of a failure.
std::optional<int> toInt16(QByteArrayView field, const QString& what, QString& error);
// "True" or "False" in any letter case, or a number (0 is false, any other true).
std::optional<bool> toBoolean(QByteArrayView field, const QString& what, QString& error);
// The words a record file writes for the flags.
QByteArray booleanWord(bool value);

// What a text field may hold in the ";"-separated, CR LF-joined record file: ";" becomes ","
// (as the lot editor turns a typed one) and every line break one blank. A field of any origin
// (meter, file, typed or pasted lot) therefore stays one field on its own line.
QString fileSafe(const QString& text);

} // namespace RecordFields
