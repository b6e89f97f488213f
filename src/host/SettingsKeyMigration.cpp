/*
 * Moves settings whose keys start with the legacy prefix to the same key under the current prefix,
 * then removes the old entries. The appearance value also has its theme member renamed on the way.
 * A run that finds no legacy keys changes nothing, so it can be repeated at every start.
 */
#include "SettingsKeyMigration.h"

#include "platform/KeyValueSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace tendaro {

Q_LOGGING_CATEGORY(lcSettingsMigration, "tendaro.settings.migration")

namespace {

// The appearance object names its theme after the product; carry that member across.
QString migrateAppearance(const QString &value, const QString &legacyMember, const QString &currentMember)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(value.toUtf8(), &error);
    // Text that is not a JSON object comes back unchanged, so it still moves to the new key as it
    // was.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return value;
    QJsonObject object = doc.object();
    if (!object.contains(legacyMember))
        return value;
    // A null current member counts as absent and takes the legacy value; any other value wins.
    const QJsonValue current = object.value(currentMember);
    if (current.isUndefined() || current.isNull())
        object.insert(currentMember, object.value(legacyMember));
    object.remove(legacyMember);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

void migrateSettingsKeys(KeyValueSettings &settings, const QString &legacyPrefix, const QString &currentPrefix)
{
    try {
        const QString appearanceKey = legacyPrefix + QStringLiteral("-settings");
        const QString legacyThemeMember = legacyPrefix + QStringLiteral("Theme");
        const QString currentThemeMember = currentPrefix + QStringLiteral("Theme");

        const QStringList keys = settings.keys();
        for (const QString &key : keys) {
            if (!key.startsWith(legacyPrefix, Qt::CaseSensitive))
                continue;
            // With the default prefixes, vimaro-settings becomes tendaro-settings.
            const QString newKey = currentPrefix + key.mid(legacyPrefix.size());
            QString value = settings.text(key);
            if (key == appearanceKey)
                value = migrateAppearance(value, legacyThemeMember, currentThemeMember);
            // A value already under the new key wins. Writing before removing keeps the old entry
            // if the write throws.
            if (!settings.contains(newKey))
                settings.setValue(newKey, value);
            settings.remove(key);
        }
    } catch (const std::exception &e) {
        qCWarning(lcSettingsMigration) << "settings key migration skipped:" << e.what();
    } catch (...) {
        qCWarning(lcSettingsMigration) << "settings key migration skipped";
    }
}

} // namespace tendaro
