#pragma once
// Dates, times and numbers as the user reads them on screen, in the worksheet and on paper: the
// user's locale (QLocale(), which follows the system unless a default was set).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace LocaleText {
// The locale's short date ("3/5/12", "05.03.12").
QString shortDate(const QDate& date);
// The locale's long time without a time-zone name ("9:07:05 AM", "09:07:05"): the zone is not
// part of the system's long-time format the program shows.
QString longTime(const QTime& time);
// Short date, a blank, long time.
QString generalDate(const QDateTime& dateTime);
// A number with one decimal, the locale's decimal sign, no grouping ("98.5", "98,5", "-0.3").
QString oneDecimal(double value);
} // namespace LocaleText
