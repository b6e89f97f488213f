#include "ServiceCore.h"

#include "etims/EtimsSettings.h"

#include "Crypto.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace tendaro::service {

void Router::add(const QString &method, const QString &path, Access access, const QString &permission, Handler handler)
{
    // Empty parts are dropped, so "/a//b/" and "a/b" give the same pattern of two segments.
    m_routes.push_back(Route{method, path.split(QLatin1Char('/'), Qt::SkipEmptyParts), access, permission,
                             std::move(handler)});
}

// Fills `params` only on a full match; when nullptr comes back the caller's map is untouched.
// `pathKnown` then tells a path that exists under another method from one that no route has.
const Route *Router::match(const QString &method, const QStringList &segments, QHash<QString, QString> &params,
                           bool &pathKnown) const
{
    pathKnown = false;
    for (const Route &route : m_routes) {
        if (route.pattern.size() != segments.size())
            continue;
        QHash<QString, QString> captured;
        bool fits = true;
        for (int i = 0; i < segments.size() && fits; ++i) {
            const QString &part = route.pattern.at(i);
            if (part.startsWith(QLatin1Char(':')))
                captured.insert(part.mid(1), segments.at(i));
            else
                fits = part == segments.at(i);
        }
        if (!fits)
            continue;
        // The path fits, whatever the method turns out to be. The search goes on, since a later
        // route may have the same path with the right method.
        pathKnown = true;
        if (route.method != method)
            continue;
        params = std::move(captured);
        return &route;
    }
    return nullptr;
}

ServiceCore::ServiceCore(ServiceConfig configuration)
    : config(std::move(configuration))
    , db(config.dataDir, config.database, config.poolSize)
    , signingKey(config.secret.isEmpty() ? loadOrCreateSecret(config) : config.secret)
    , sms(std::make_unique<SmsOutboxFile>(config.dataDir))
    , etimsSealKey(etims::sealingKey(signingKey))
    , decoyPasswordHash(crypto::decoyPasswordHash(config.passwordIterations))
{
}

QByteArray ServiceCore::loadOrCreateSecret(const ServiceConfig &config)
{
    // Processes that share a database must sign with one key; a key of one
    // process's own would sign its tills out whenever another answers them.
    if (!config.database.isEmpty())
        throw std::runtime_error("a service on PostgreSQL needs the signing key that all its processes share: "
                                 "set TENDARO_SERVICE_SECRET (or --secret)");
    QFile file(QDir(config.dataDir).filePath(QStringLiteral("service-secret")));
    if (file.open(QIODevice::ReadOnly)) {
        // The file holds the key as hex, 64 digits for 32 bytes. A result under 32 bytes is not
        // used: control falls through and a new key replaces it.
        const QByteArray key = QByteArray::fromHex(file.readAll().trimmed());
        if (key.size() >= 32)
            return key;
        // The same QFile is opened again below for writing, which needs it closed first.
        file.close();
    }
    const QByteArray key = crypto::randomBytes(32);
    // Only the service's own user may read the key.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("could not write the service secret in the data directory");
    // Permissions are narrowed while the file is still empty, before the key goes into it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(key.toHex());
    file.close();
    return key;
}

QDateTime ServiceCore::nowDateTime() const { return Clock::instance().nowUtc(); }

// Always UTC with milliseconds, so the texts have one fixed width and comparing them compares the
// times.
QString ServiceCore::iso(const QDateTime &time) { return time.toUTC().toString(Qt::ISODateWithMs); }

QString ServiceCore::now() const { return iso(nowDateTime()); }

QString ServiceCore::newId() const { return UuidSource::instance().newUuid(); }

const QStringList &ServiceCore::permissionKeys()
{
    static const QStringList keys = {
        QStringLiteral("createSale"),        QStringLiteral("readProducts"),       QStringLiteral("updateProduct"),
        QStringLiteral("createProduct"),     QStringLiteral("deleteProduct"),      QStringLiteral("readProcurement"),
        QStringLiteral("manageProcurement"), QStringLiteral("approveProcurement"), QStringLiteral("viewOwnReports"),
        QStringLiteral("manageTeam"),        QStringLiteral("giveDiscount"),       QStringLiteral("overridePrice"),
        QStringLiteral("refundSale"),        QStringLiteral("enrolTill"),          QStringLiteral("viewActivity"),
        QStringLiteral("voidSale"),          QStringLiteral("openDrawer"),
    };
    return keys;
}

bool ServiceCore::isRole(const QString &role)
{
    return role == QLatin1String("owner") || role == QLatin1String("manager") || role == QLatin1String("sales_rep");
}

QSet<QString> ServiceCore::permissionsFor(const QString &role)
{
    const QStringList &all = permissionKeys();
    if (role == QLatin1String("owner"))
        return QSet<QString>(all.begin(), all.end());
    // A manager may also enrol tills and read the activity log.
    if (role == QLatin1String("manager")) {
        QSet<QString> keys(all.begin(), all.end());
        keys.remove(QStringLiteral("manageTeam"));
        return keys;
    }
    // Within the limit the business sets for the role; the till holds them to it.
    if (role == QLatin1String("sales_rep"))
        return {QStringLiteral("createSale"), QStringLiteral("readProducts"), QStringLiteral("giveDiscount")};
    return {};
}

// Spaces and hyphens are taken out first, then the prefix +254, 254 or 0 becomes 0: "+254 700-000
// 000" gives "0700000000". After the prefix there must be a 1 or a 7 and eight more digits.
QString ServiceCore::normalisePhone(const QString &phone)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:\\+254|254|0)([17]\\d{8})$"));
    QString compact = phone;
    compact.remove(QRegularExpression(QStringLiteral("[\\s-]")));
    const auto match = pattern.match(compact);
    return match.hasMatch() ? QStringLiteral("0") + match.captured(1) : QString();
}

void ServiceCore::notify(const QString &businessId, const QString &permission, const QString &category,
                         const QString &level, const QString &title, const QString &body, const QString &link)
{
    const auto members = db.rows(
        QStringLiteral("SELECT user_id, role FROM members WHERE business_id = $1 AND status = 'active'"), {businessId});
    const QString created = now();
    for (const QVariantMap &member : members) {
        // An empty permission means that every active member is told.
        if (!permission.isEmpty() && !permissionsFor(member.value(QStringLiteral("role")).toString()).contains(permission))
            continue;
        db.exec(QStringLiteral("INSERT INTO notifications (id, business_id, user_id, category, level, title, body, link, "
                               "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"),
                {newId(), businessId, member.value(QStringLiteral("user_id")), category, level, title, body, link, created});
    }
}

QString ServiceCore::accessToken(const QString &userId, const QString &sessionId) const
{
    // Issue and expiry share one reading of the clock: with the default 900 seconds, a token
    // issued at second 1000 expires at 1900.
    const qint64 issued = nowDateTime().toSecsSinceEpoch();
    return crypto::signJwt(QJsonObject{{QStringLiteral("sub"), userId},
                                       {QStringLiteral("sid"), sessionId},
                                       {QStringLiteral("typ"), QStringLiteral("access")},
                                       {QStringLiteral("iat"), double(issued)},
                                       {QStringLiteral("exp"), double(issued + config.accessTokenSeconds)}},
                           signingKey);
}

// Only the SHA-256 of the token is stored. The returned text cannot be read back from the table,
// so the caller must pass it on now.
QString ServiceCore::newRefreshToken(const QString &sessionId)
{
    const QString token = crypto::randomToken();
    db.exec(QStringLiteral("INSERT INTO refresh_tokens (token_hash, session_id, created_at, expires_at) VALUES ($1, $2, $3, $4)"),
            {crypto::sha256Hex(token.toUtf8()), sessionId, now(), iso(nowDateTime().addDays(config.refreshTokenDays))});
    return token;
}

QJsonObject ServiceCore::startSession(const QString &userId)
{
    // One active session per account: signing in here ends the session elsewhere.
    db.exec(QStringLiteral("UPDATE sessions SET revoked_at = $2, revoked_reason = 'replaced' "
                           "WHERE user_id = $1 AND revoked_at IS NULL"),
            {userId, now()});
    // Inserted after the update above, which revokes every open session of the user and would
    // catch this one too.
    const QString sessionId = newId();
    db.exec(QStringLiteral("INSERT INTO sessions (id, user_id, created_at) VALUES ($1, $2, $3)"), {sessionId, userId, now()});
    return QJsonObject{{QStringLiteral("access_token"), accessToken(userId, sessionId)},
                       {QStringLiteral("refresh_token"), newRefreshToken(sessionId)},
                       {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                       {QStringLiteral("expires_in"), config.accessTokenSeconds},
                       {QStringLiteral("user"), userJson(userId)}};
}

QJsonObject ServiceCore::userJson(const QVariantMap &row)
{
    const QString name = row.value(QStringLiteral("full_name")).toString();
    const QString phone = row.value(QStringLiteral("phone")).toString();
    return QJsonObject{{QStringLiteral("id"), row.value(QStringLiteral("id")).toString()},
                       {QStringLiteral("full_name"), name},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("phone"), phone},
                       {QStringLiteral("phone_number"), phone},
                       {QStringLiteral("email"), row.value(QStringLiteral("email")).toString()},
                       {QStringLiteral("avatar_url"), QString()},
                       {QStringLiteral("is_verified"), row.value(QStringLiteral("is_verified")).toLongLong() != 0},
                       {QStringLiteral("created_at"), row.value(QStringLiteral("created_at")).toString()}};
}

QJsonObject ServiceCore::userJson(const QString &userId)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM users WHERE id = $1"), {userId});
    return row ? userJson(*row) : QJsonObject();
}

} // namespace tendaro::service
