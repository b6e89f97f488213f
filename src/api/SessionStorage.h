#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <optional>

namespace tendaro {

class KeyValueSettings;
class SecretStore;

// The session keys: the two tokens (in the secret store, with a memory copy),
// the signed-in user and the chosen business (in the plain settings).
class SessionStorage : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kAccessTokenKey = "authToken";
    static constexpr auto kRefreshTokenKey = "refreshToken";
    static constexpr auto kUserKey = "authUser";
    static constexpr auto kBusinessKey = "businessId";
    static constexpr auto kSessionReplaced = "SESSION_REPLACED";

    SessionStorage(KeyValueSettings &settings, SecretStore &secrets, QObject *parent = nullptr);

    // Reads the stored tokens once at start; later reads use the memory copies.
    QCoro::Task<> load();

    // The plain settings the session keeps its keys in, for other holders.
    KeyValueSettings &settings() const { return m_settings; }

    QString accessToken() const { return m_accessToken; }
    // Blank or empty clears the token; anything else is kept unchanged.
    void setAccessToken(const QString &token);
    std::optional<QString> refreshToken() const { return m_refreshToken; }
    void setRefreshToken(const std::optional<QString> &token);

    std::optional<QJsonObject> storedUser() const;
    void setStoredUser(const std::optional<QJsonObject> &user);

    std::optional<QString> currentBusinessId() const;
    // Always announces the choice, null included.
    void setCurrentBusinessId(const std::optional<QString> &id);

    // The account was signed in elsewhere: drop both tokens and say so.
    void endSession();

    // Inside the desktop window (false in online-only mode).
    bool isDesktopHost() const { return m_desktopHost; }
    void setDesktopHost(bool desktop) { m_desktopHost = desktop; }

    QCoro::Task<> flushSecrets(); // waits for pending secret writes (tests, shutdown)

    static bool isSessionReplaced(const QJsonValue &body);
    static bool isTokenFresh(const QString &token, const QDateTime &nowUtc);
    bool isTokenFresh(const QString &token) const;

Q_SIGNALS:
    // "tendaro-business": the chosen business id, or null.
    void businessChanged(const QJsonValue &businessId);
    // "tendaro-session-ended" with the reason.
    void sessionEnded(const QString &reason);
    void secretsWritten();

private:
    void storeSecret(const QString &key, const std::optional<QString> &value);
    QCoro::Task<> drainSecretWrites();

    KeyValueSettings &m_settings;
    SecretStore &m_secrets;
    QString m_accessToken;
    std::optional<QString> m_refreshToken;
    bool m_desktopHost = true;
    // Secret writes run one at a time in order, so the last write wins on disk too.
    QList<std::pair<QString, std::optional<QString>>> m_pendingSecrets;
    bool m_draining = false;
};

} // namespace tendaro
