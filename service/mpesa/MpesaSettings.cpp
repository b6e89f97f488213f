#include "MpesaSettings.h"

#include "DarajaCodes.h"

#include "../Crypto.h"
#include "../Database.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>

namespace tendaro::service::mpesa {

bool Settings::complete() const
{
    return enabled() && isShortCode(shortCode) && !passkey.isEmpty() && !consumerKey.isEmpty()
        && !consumerSecret.isEmpty() && !callbackSecret.isEmpty();
}

QJsonObject Settings::publicJson() const
{
    return QJsonObject {
        {QStringLiteral("environment"), environmentName(environment)},
        {QStringLiteral("short_code"), shortCode},
        {QStringLiteral("short_code_type"), kindName(kind)},
        {QStringLiteral("party_b"), partyB},
        {QStringLiteral("base_url"), baseUrl},
        {QStringLiteral("callback_base_url"), callbackBaseUrl},
        {QStringLiteral("has_passkey"), !passkey.isEmpty()},
        {QStringLiteral("has_consumer_key"), !consumerKey.isEmpty()},
        {QStringLiteral("has_consumer_secret"), !consumerSecret.isEmpty()},
        {QStringLiteral("ready"), complete()},
        {QStringLiteral("c2b_registered_at"), c2bRegisteredAt},
        {QStringLiteral("c2b_problem"), c2bProblem},
    };
}

QByteArray sealingKey(const QByteArray &signingKey)
{
    return QMessageAuthenticationCode::hash(
        QByteArrayLiteral("tendaro mpesa secrets v1"), signingKey, QCryptographicHash::Sha256);
}

namespace {

// The callback secret is found by its hash, so that no lookup compares the secret itself.
QString secretHash(const QString &secret)
{
    return crypto::sha256Hex(secret.toUtf8());
}

Settings fromRow(const QVariantMap &row, const QByteArray &sealKey)
{
    Settings settings;
    const auto text = [&row](const char *key) { return row.value(QLatin1String(key)).toString(); };
    // A secret sealed under another key is as good as none: the owner enters it again.
    const auto secret = [&](const char *key) { return crypto::unseal(sealKey, text(key)).value_or(QString()); };
    settings.businessId = text("business_id");
    settings.environment = parseEnvironment(text("environment")).value_or(Environment::Off);
    settings.shortCode = text("short_code");
    settings.kind = parseKind(text("short_code_type")).value_or(ShortCodeKind::Till);
    settings.partyB = text("party_b");
    settings.passkey = secret("passkey_sealed");
    settings.consumerKey = secret("consumer_key_sealed");
    settings.consumerSecret = secret("consumer_secret_sealed");
    settings.callbackSecret = secret("callback_secret_sealed");
    settings.baseUrl = text("base_url");
    settings.callbackBaseUrl = text("callback_base_url");
    settings.c2bRegisteredAt = text("c2b_registered_at");
    settings.c2bProblem = text("c2b_problem");
    return settings;
}

} // namespace

Settings loadSettings(Database &db, const QByteArray &sealKey, const QString &businessId)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM mpesa_settings WHERE business_id = $1"), {businessId});
    if (!row) {
        Settings settings;
        settings.businessId = businessId;
        return settings;
    }
    return fromRow(*row, sealKey);
}

void saveSettings(Database &db, const QByteArray &sealKey, Settings &settings)
{
    if (settings.callbackSecret.isEmpty())
        settings.callbackSecret = crypto::randomToken(32);
    db.exec(QStringLiteral(
                "INSERT INTO mpesa_settings (business_id, environment, short_code, short_code_type, party_b, "
                "passkey_sealed, consumer_key_sealed, consumer_secret_sealed, callback_secret_sealed, "
                "callback_secret_hash, base_url, callback_base_url, c2b_registered_at, c2b_problem, updated_at) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15) "
                "ON CONFLICT (business_id) DO UPDATE SET environment = excluded.environment, "
                "short_code = excluded.short_code, short_code_type = excluded.short_code_type, "
                "party_b = excluded.party_b, passkey_sealed = excluded.passkey_sealed, "
                "consumer_key_sealed = excluded.consumer_key_sealed, "
                "consumer_secret_sealed = excluded.consumer_secret_sealed, "
                "callback_secret_sealed = excluded.callback_secret_sealed, "
                "callback_secret_hash = excluded.callback_secret_hash, base_url = excluded.base_url, "
                "callback_base_url = excluded.callback_base_url, c2b_registered_at = excluded.c2b_registered_at, "
                "c2b_problem = excluded.c2b_problem, updated_at = excluded.updated_at"),
        {settings.businessId, environmentName(settings.environment), settings.shortCode, kindName(settings.kind),
            settings.partyB, crypto::seal(sealKey, settings.passkey), crypto::seal(sealKey, settings.consumerKey),
            crypto::seal(sealKey, settings.consumerSecret), crypto::seal(sealKey, settings.callbackSecret),
            secretHash(settings.callbackSecret), settings.baseUrl, settings.callbackBaseUrl, settings.c2bRegisteredAt,
            settings.c2bProblem, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
}

std::optional<Settings> settingsForCallbackSecret(Database &db, const QByteArray &sealKey, const QString &secret)
{
    if (secret.isEmpty() || secret.size() > 200)
        return std::nullopt;
    const auto row
        = db.row(QStringLiteral("SELECT * FROM mpesa_settings WHERE callback_secret_hash = $1"), {secretHash(secret)});
    if (!row)
        return std::nullopt;
    Settings settings = fromRow(*row, sealKey);
    if (!crypto::equalConstantTime(settings.callbackSecret.toUtf8(), secret.toUtf8()))
        return std::nullopt;
    return settings;
}

QList<Settings> fakeSettings(Database &db, const QByteArray &sealKey)
{
    QList<Settings> list;
    for (const QVariantMap &row :
        db.rows(QStringLiteral("SELECT * FROM mpesa_settings WHERE environment = 'fake' ORDER BY business_id")))
        list.append(fromRow(row, sealKey));
    return list;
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

QString callbackUrl(const Settings &settings, const QUrl &selfUrl, const QString &kind)
{
    QString base = settings.callbackBaseUrl;
    if (base.isEmpty() && settings.environment == Environment::Fake)
        base = selfUrl.toString();
    if (base.isEmpty() || settings.callbackSecret.isEmpty())
        return {};
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/mpesa/callback/") + settings.callbackSecret + QLatin1Char('/') + kind;
}

} // namespace tendaro::service::mpesa
