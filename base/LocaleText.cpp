#include "base/LocaleText.h"

#include <QLocale>

namespace {

// Drops the zone field "t" (and the blank in front of it) outside quoted literals.
QString withoutZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.trimmed();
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
