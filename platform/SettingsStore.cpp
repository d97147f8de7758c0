/*
 * Each call opens a fresh QSettings under the fixed organisation and m_appKey, joining section and
 * key as "section/key", for example "Window/Left".
 */
#include "platform/SettingsStore.h"

#include <QSettings>

QVariant QtSettingsStore::value(const QString& section, const QString& key,
                                const QVariant& defaultValue) const {
    QSettings s(QStringLiteral("Kolvar"), m_appKey);
    return s.value(section + QLatin1Char('/') + key, defaultValue);
}

void QtSettingsStore::setValue(const QString& section, const QString& key, const QVariant& value) {
    QSettings s(QStringLiteral("Kolvar"), m_appKey);
    s.setValue(section + QLatin1Char('/') + key, value);
}
