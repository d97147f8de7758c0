#pragma once
#include <QString>
#include <QVariant>

// The per-user settings store (window placement and the like).
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual QVariant value(const QString& section, const QString& key,
                           const QVariant& defaultValue) const = 0;
    virtual void setValue(const QString& section, const QString& key, const QVariant& value) = 0;
};

// QSettings under the application key given (the program title).
class QtSettingsStore : public ISettingsStore {
public:
    explicit QtSettingsStore(QString appKey) : m_appKey(std::move(appKey)) {}
    QVariant value(const QString& section, const QString& key,
                   const QVariant& defaultValue) const override;
    void setValue(const QString& section, const QString& key, const QVariant& value) override;

private:
    QString m_appKey;
};
