#pragma once
// Windows-1252 ("ANSI") conversion. Files and meter text are these bytes on every machine,
// whatever the locale, so one codec serves every edge where bytes become text or back.
#include <QByteArray>
#include <QString>

namespace Ansi {
// Every byte decodes to one character; the five bytes Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) decode to the control characters of the same value, as Windows does.
QString decode(const QByteArray& bytes);
// Characters outside Windows-1252 become "?", as the Windows converter writes them.
QByteArray encode(const QString& text);
// True when every character of the text survives encode().
bool canEncode(const QString& text);
} // namespace Ansi
