#pragma once

#include <QHash>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tendaro {

// Persistent text values under text keys, with a change notice. Every holder
// of a setting reads it through this and listens to changed().
class KeyValueSettings : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::optional<QString> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual QStringList keys() const = 0;

    bool contains(const QString &key) const { return value(key).has_value(); }
    QString text(const QString &key, const QString &fallback = {}) const { return value(key).value_or(fallback); }

Q_SIGNALS:
    // Sent after a key was written or removed.
    void changed(const QString &key);
};

// An INI file; keys are stored verbatim (no groups), values as text.
class IniKeyValueSettings final : public KeyValueSettings
{
    Q_OBJECT

public:
    explicit IniKeyValueSettings(const QString &filePath, QObject *parent = nullptr);

    std::optional<QString> value(const QString &key) const override;
    void setValue(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    QStringList keys() const override;

    QString filePath() const;
    // False when the file could not be read or written.
    bool isHealthy() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

class MemoryKeyValueSettings final : public KeyValueSettings
{
    Q_OBJECT

public:
    using KeyValueSettings::KeyValueSettings;

    std::optional<QString> value(const QString &key) const override;
    void setValue(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    QStringList keys() const override;

private:
    QHash<QString, QString> m_values;
};

} // namespace tendaro
