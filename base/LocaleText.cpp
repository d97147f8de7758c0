#include "base/LocaleText.h"

#include <QLocale>

namespace {

QChar closingBracket(QChar opening) {
    switch (opening.unicode()) {
    case '(':
        return QLatin1Char(')');
    case '[':
        return QLatin1Char(']');
    case '{':
        return QLatin1Char('}');
    default:
        return QChar();
    }
}

bool isTie(QChar c) {
    return c.isSpace() || c == QLatin1Char(',');
}

// Drops the zone field "t" outside quoted literals, with the brackets some locales put round it
// ("H:mm:ss (t)" in Spanish) and the blank or comma that tied it to the time ("HH:mm:ss, t",
// "t HH:mm:ss").
QString withoutZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t')) {
            out += c;
            continue;
        }
        const QChar closing = out.isEmpty() ? QChar() : closingBracket(out.back());
        if (!closing.isNull() && i + 1 < format.size() && format[i + 1] == closing) {
            out.chop(1);
            ++i;
        }
    }
    qsizetype begin = 0, end = out.size();
    while (begin < end && isTie(out[begin]))
        ++begin;
    while (end > begin && isTie(out[end - 1]))
        --end;
    return out.mid(begin, end - begin).replace(QStringLiteral("  "), QStringLiteral(" "));
}

} // namespace

QString LocaleText::shortDate(const QDate& date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString LocaleText::longTime(const QTime& time) {
    const QLocale locale;
    return locale.toString(time, withoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString LocaleText::generalDate(const QDateTime& dateTime) {
    return shortDate(dateTime.date()) + QLatin1Char(' ') + longTime(dateTime.time());
}

QString LocaleText::oneDecimal(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 1);
}
