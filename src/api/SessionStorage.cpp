/*
 * Keeps the signed-in session and answers token reads from memory. load() fills the memory copies
 * from the secret store; after that a token setter changes memory at once and queues the slower
 * write, which a single coroutine works off in order. The user and the chosen business bypass the
 * queue and go straight to the plain settings. Signals tell listeners about a business choice, an
 * ended session and an emptied queue.
 */
#include "SessionStorage.h"

#include "platform/Clock.h"
#include "platform/KeyValueSettings.h"
#include "platform/SecretStore.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringDecoder>

namespace tendaro {

Q_LOGGING_CATEGORY(lcSession, "tendaro.session")

SessionStorage::SessionStorage(KeyValueSettings &settings, SecretStore &secrets, QObject *parent)
    : QObject(parent), m_settings(settings), m_secrets(secrets)
{
}

// Both tokens are assigned only after both reads are done, so no caller sees a half-loaded pair,
// and a read that throws leaves the memory copies as they were.
QCoro::Task<> SessionStorage::load()
{
    QPointer<SessionStorage> self(this);
    const std::optional<QString> access = co_await m_secrets.read(QLatin1String(kAccessTokenKey));
    if (!self)
        co_return;
    const std::optional<QString> refresh = co_await m_secrets.read(QLatin1String(kRefreshTokenKey));
    if (!self)
        co_return;
    m_accessToken = access && !access->trimmed().isEmpty() ? *access : QString();
    m_refreshToken = refresh && !refresh->isEmpty() ? refresh : std::nullopt;
}

// Memory changes before the write is queued, so the next request uses the new token without
// waiting for the store.
void SessionStorage::setAccessToken(const QString &token)
{
    if (token.trimmed().isEmpty()) {
        m_accessToken.clear();
        storeSecret(QLatin1String(kAccessTokenKey), std::nullopt);
        return;
    }
    m_accessToken = token;
    storeSecret(QLatin1String(kAccessTokenKey), token);
}

void SessionStorage::setRefreshToken(const std::optional<QString> &token)
{
    if (!token || token->isEmpty()) {
        m_refreshToken.reset();
        storeSecret(QLatin1String(kRefreshTokenKey), std::nullopt);
        return;
    }
    m_refreshToken = token;
    storeSecret(QLatin1String(kRefreshTokenKey), token);
}

// Text that is not a JSON object is treated like a missing user.
std::optional<QJsonObject> SessionStorage::storedUser() const
{
    const std::optional<QString> text = m_settings.value(QLatin1String(kUserKey));
    if (!text)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

void SessionStorage::setStoredUser(const std::optional<QJsonObject> &user)
{
    if (!user) {
        m_settings.remove(QLatin1String(kUserKey));
        return;
    }
    m_settings.setValue(QLatin1String(kUserKey), QString::fromUtf8(QJsonDocument(*user).toJson(QJsonDocument::Compact)));
}

std::optional<QString> SessionStorage::currentBusinessId() const
{
    std::optional<QString> id = m_settings.value(QLatin1String(kBusinessKey));
    if (id && id->isEmpty())
        return std::nullopt;
    return id;
}

void SessionStorage::setCurrentBusinessId(const std::optional<QString> &id)
{
    if (id && !id->isEmpty())
        m_settings.setValue(QLatin1String(kBusinessKey), *id);
    else
        m_settings.remove(QLatin1String(kBusinessKey));
    // Sent after the settings are updated, so a listener that reads currentBusinessId() gets the
    // new choice.
    Q_EMIT businessChanged(id && !id->isEmpty() ? QJsonValue(*id) : QJsonValue(QJsonValue::Null));
}

// The tokens leave memory before the signal, so listeners already see a session without them. The
// stored user and business are kept.
void SessionStorage::endSession()
{
    setAccessToken(QString());
    setRefreshToken(std::nullopt);
    Q_EMIT sessionEnded(QLatin1String(kSessionReplaced));
}

// A body of any other shape gives false, since toObject() yields an empty object for it.
bool SessionStorage::isSessionReplaced(const QJsonValue &body)
{
    const QJsonValue error = body.toObject().value(QLatin1String("error"));
    return error.isObject() && error.toObject().value(QLatin1String("code")).toString() == QLatin1String(kSessionReplaced);
}

bool SessionStorage::isTokenFresh(const QString &token, const QDateTime &nowUtc)
{
    const QStringList parts = token.split(u'.');
    if (parts.size() < 2)
        return false;
    QByteArray payload = parts.at(1).toLatin1();
    // Tokens use the URL-safe Base64 alphabet, while the decoder below expects the standard one
    // with padding.
    payload.replace('-', '+').replace('_', '/');
    // Four characters carry three bytes, so a remainder of 1 can't occur in valid Base64. A length
    // of 6 gets two "=" and 7 gets one.
    if (payload.size() % 4 == 1)
        return false;
    while (payload.size() % 4 != 0)
        payload.append('=');
    // Without the abort flag Qt skips invalid characters and decodes the rest.
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(*decoded);
    if (utf8.hasError())
        text = QString::fromLatin1(*decoded); // one byte per character

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    // Accepts the expiry as a number or as numeric text, in seconds since the epoch. Zero counts
    // as no expiry given, and thus as not fresh.
    const QJsonValue exp = doc.object().value(QLatin1String("exp"));
    double seconds = 0;
    if (exp.isDouble()) {
        seconds = exp.toDouble();
    } else if (exp.isString()) {
        bool ok = false;
        seconds = exp.toString().trimmed().toDouble(&ok);
        if (!ok)
            return false;
    } else {
        return false;
    }
    if (seconds == 0)
        return false;
    // Strictly later: an expiry of 1000 at exactly 1000.0 seconds is no longer fresh.
    return seconds > double(nowUtc.toMSecsSinceEpoch()) / 1000.0;
}

bool SessionStorage::isTokenFresh(const QString &token) const { return isTokenFresh(token, Clock::instance().nowUtc()); }

// Returns without waiting. If a drain is running it picks up the new entry itself; starting a
// second one would let writes overtake each other.
void SessionStorage::storeSecret(const QString &key, const std::optional<QString> &value)
{
    m_pendingSecrets.append({key, value});
    if (!m_draining)
        drainSecretWrites();
}

QCoro::Task<> SessionStorage::drainSecretWrites()
{
    QPointer<SessionStorage> self(this);
    m_draining = true;
    // self is tested first because the queue is a member. Each entry is taken out before the wait,
    // during which new ones may be appended.
    while (self && !m_pendingSecrets.isEmpty()) {
        const std::pair<QString, std::optional<QString>> next = m_pendingSecrets.takeFirst();
        const QString key = next.first;
        try {
            if (next.second) {
                const QString value = *next.second;
                co_await m_secrets.write(key, value);
            } else {
                co_await m_secrets.remove(key);
            }
        } catch (const std::exception &e) {
            // Never the value itself: only which key could not be kept.
            qCWarning(lcSession) << "could not store the secret" << key << ":" << e.what();
        }
    }
    if (!self)
        co_return;
    // Cleared before the signal, so a listener that stores another secret starts a new drain.
    m_draining = false;
    Q_EMIT secretsWritten();
}

// The signal comes only once the queue is empty, so one wait also covers writes added in the
// meantime.
QCoro::Task<> SessionStorage::flushSecrets()
{
    if (!m_draining)
        co_return;
    co_await qCoro(this, &SessionStorage::secretsWritten);
}

} // namespace tendaro
