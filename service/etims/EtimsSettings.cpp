#include "EtimsSettings.h"

#include "Database.h"
#include "EtimsCodes.h"
#include "KraClient.h"

#include "../Crypto.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QStringList>


namespace tendaro::service::etims {

QJsonObject Settings::publicJson() const
{
    return QJsonObject{
        {QStringLiteral("environment"), environmentName(environment)},
        {QStringLiteral("tax_pin"), tin},
        {QStringLiteral("branch_id"), branchId},
        {QStringLiteral("device_serial"), deviceSerial},
        {QStringLiteral("base_url"), baseUrl},
        {QStringLiteral("pending_text"), pendingText},
        {QStringLiteral("initialised"), !communicationKey.isEmpty()},
        {QStringLiteral("control_unit_id"), controlUnitId},
        {QStringLiteral("initialised_at"), initialisedAt},
        {QStringLiteral("last_test_at"), lastTestAt},
        {QStringLiteral("last_test_ok"), lastTestOk},
        {QStringLiteral("last_test_code"), lastTestCode},
        {QStringLiteral("last_test_message"), lastTestMessage},
    };
}

QByteArray sealingKey(const QByteArray &signingKey)
{
    return QMessageAuthenticationCode::hash(QByteArrayLiteral("tendaro etims communication keys v1"), signingKey,
                                            QCryptographicHash::Sha256);
}

QString seal(const QByteArray &key, const QString &secret) { return crypto::seal(key, secret); }

std::optional<QString> unseal(const QByteArray &key, const QString &sealed) { return crypto::unseal(key, sealed); }

namespace {

Settings fromRow(const QVariantMap &row, const QByteArray &sealKey)
{
    Settings settings;
    const auto text = [&row](const char *key) { return row.value(QLatin1String(key)).toString(); };
    settings.businessId = text("business_id");
    settings.environment = parseEnvironment(text("environment")).value_or(Environment::Off);
    settings.tin = text("tin");
    settings.branchId = text("branch_id");
    settings.deviceSerial = text("device_serial");
    settings.baseUrl = text("base_url");
    settings.pendingText = text("pending_text");
    // A key sealed under another secret is as good as none: initialise again.
    settings.communicationKey = unseal(sealKey, text("cmc_key_sealed")).value_or(QString());
    settings.controlUnitId = text("control_unit_id");
    settings.initialisedAt = text("initialised_at");
    settings.lastTestAt = text("last_test_at");
    settings.lastTestOk = row.value(QStringLiteral("last_test_ok")).toLongLong() != 0;
    settings.lastTestCode = text("last_test_code");
    settings.lastTestMessage = text("last_test_message");
    return settings;
}

} // namespace

Settings loadSettings(Database &db, const QByteArray &sealKey, const QString &businessId)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM etims_settings WHERE business_id = $1"), {businessId});
    if (!row) {
        Settings settings;
        settings.businessId = businessId;
        return settings;
    }
    return fromRow(*row, sealKey);
}

void saveSettings(Database &db, const QByteArray &sealKey, const Settings &settings)
{
    db.exec(QStringLiteral(
                "INSERT INTO etims_settings (business_id, environment, tin, branch_id, device_serial, base_url, "
                "pending_text, cmc_key_sealed, control_unit_id, initialised_at, last_test_at, last_test_ok, "
                "last_test_code, last_test_message, updated_at) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15) "
                "ON CONFLICT (business_id) DO UPDATE SET environment = excluded.environment, tin = excluded.tin, "
                "branch_id = excluded.branch_id, device_serial = excluded.device_serial, base_url = excluded.base_url, "
                "pending_text = excluded.pending_text, cmc_key_sealed = excluded.cmc_key_sealed, "
                "control_unit_id = excluded.control_unit_id, initialised_at = excluded.initialised_at, "
                "last_test_at = excluded.last_test_at, last_test_ok = excluded.last_test_ok, "
                "last_test_code = excluded.last_test_code, last_test_message = excluded.last_test_message, "
                "updated_at = excluded.updated_at"),
            {settings.businessId, environmentName(settings.environment), settings.tin, settings.branchId,
             settings.deviceSerial, settings.baseUrl, settings.pendingText, seal(sealKey, settings.communicationKey),
             settings.controlUnitId, settings.initialisedAt, settings.lastTestAt, settings.lastTestOk ? 1 : 0,
             settings.lastTestCode, settings.lastTestMessage,
             QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
}

QList<Settings> enabledSettings(Database &db, const QByteArray &sealKey)
{
    QList<Settings> list;
    for (const QVariantMap &row :
         db.rows(QStringLiteral("SELECT * FROM etims_settings WHERE environment <> 'off' ORDER BY business_id")))
        list.append(fromRow(row, sealKey));
    return list;
}

QJsonObject initialisationBody(const Settings &settings)
{
    return QJsonObject{{QStringLiteral("tin"), settings.tin},
                       {QStringLiteral("bhfId"), settings.branchId},
                       {QStringLiteral("dvcSrlNo"), settings.deviceSerial}};
}

bool applyInitialisation(Settings &settings, const KraAnswer &answer, qint64 *lastInvoiceNumber)
{
    if (lastInvoiceNumber)
        *lastInvoiceNumber = 0;
    if (!answer.ok())
        return false;
    const QJsonObject info = answer.data.value(QLatin1String("info")).toObject();
    const QString key = info.value(QLatin1String("cmcKey")).toString();
    const QString unit = info.value(QLatin1String("sdcId")).toString();
    if (key.isEmpty() || unit.isEmpty())
        return false;
    settings.communicationKey = key;
    settings.controlUnitId = unit;
    settings.initialisedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    if (lastInvoiceNumber) {
        const QJsonValue last = info.value(QLatin1String("lastSaleInvcNo"));
        *lastInvoiceNumber = last.isString() ? last.toString().toLongLong() : qint64(last.toDouble());
    }
    return true;
}

QUrl baseUrlOf(const Settings &settings, const QUrl &fakeUrl)
{
    switch (settings.environment) {
    case Environment::Off:
        return {};
    case Environment::Fake:
        return fakeUrl;
    case Environment::Sandbox:
        return QUrl(settings.baseUrl.isEmpty() ? kSandboxBaseUrl : settings.baseUrl);
    case Environment::Production:
        return QUrl(settings.baseUrl.isEmpty() ? kProductionBaseUrl : settings.baseUrl);
    }
    return {};
}

} // namespace tendaro::service::etims
