/*
 * Cleans a user name for one-line, semicolon-separated records, then stores it cut to
 * UserNameMaxLen characters.
 */
#include "base/CLogin.h"

#include <QRegularExpression>

QString CLogin::CleanUserName(const QString& name) {
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QStringList parts = name.split(lineBreaks, Qt::SkipEmptyParts);
    QString clean = parts.join(QLatin1Char(' '));
    clean.replace(QLatin1Char(';'), QLatin1Char('.'));
    return clean;
}

void CLogin::setUserName(const QString& strUserName) {
    const QString clean = CleanUserName(strUserName);
    // Cleaning comes first, so a name made only of line breaks also gives "---"; a 20-letter name
    // keeps 15.
    m_userName = clean.isEmpty() ? QStringLiteral("---") : clean.left(UserNameMaxLen);
}
