#pragma once

#include "LegalDocument.h"
#include "records/User.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

class ApiCatalogue;
class LegalService;
class NetworkState;
class SessionStorage;

// The sign-in state, changed only through these actions.
struct AuthState
{
    bool isAuthenticated = false;
    bool isLoading = false;
    bool isInitialized = false;
    QString errorMessage; // empty when there is none
    std::optional<User> user;

    bool operator==(const AuthState &) const = default;
};

struct AuthAction
{
    enum Type { Initialize, LoginRequest, LoginSuccess, LoginError, Logout };
    Type type;
    bool authenticated = false;
    std::optional<User> user;
    std::optional<QString> message;

    static AuthAction initialize(bool authenticated = false, std::optional<User> user = std::nullopt)
    {
        return {Initialize, authenticated, std::move(user), std::nullopt};
    }
    static AuthAction loginRequest() { return {LoginRequest, false, std::nullopt, std::nullopt}; }
    static AuthAction loginSuccess(std::optional<User> user)
    {
        return {LoginSuccess, true, std::move(user), std::nullopt};
    }
    static AuthAction loginError(QString message) { return {LoginError, false, std::nullopt, std::move(message)}; }
    static AuthAction logout(std::optional<QString> message = std::nullopt)
    {
        return {Logout, false, std::nullopt, std::move(message)};
    }
};

AuthState reduceAuth(const AuthState &state, const AuthAction &action);

struct LoginResult
{
    bool unverified = false; // the account still needs its phone verified
};

struct RegistrationValues
{
    QString full_name;
    QString phone;
    QString email; // optional
    QString password;
};

struct OtpResult
{
    QString phone;
    std::optional<QString> otp; // the server shows the code while SMS is not set up
};

// The application-wide sign-in state and the operations that change it.
class AuthProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the AuthProvider")
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY stateChanged)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(QVariant user READ userValue NOTIFY stateChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY stateChanged)

public:
    // Marked for translation; shown through tr().
    static constexpr auto kSessionReplacedMessage
        = QT_TR_NOOP("Your account was signed in on another device, so you were signed out here.");
    static constexpr auto kUnverifiedMessage
        = QT_TR_NOOP("Verify your phone number to finish setting up your account.");

    AuthProvider(SessionStorage &session, ApiCatalogue &api, NetworkState &network, LegalService &legal,
        QObject *parent = nullptr);

    const AuthState &state() const { return m_state; }
    bool isInitialized() const { return m_state.isInitialized; }
    bool isAuthenticated() const { return m_state.isAuthenticated; }
    bool isLoading() const { return m_state.isLoading; }
    QString errorMessage() const { return m_state.errorMessage; }
    std::optional<User> user() const { return m_state.user; }
    QVariant userValue() const;
    QString userId() const { return m_state.user ? m_state.user->id : QString(); }

    // Start-up: signs in again from the stored session when it can. Runs once.
    QCoro::Task<> restore();
    QCoro::Task<LoginResult> login(QString phone, QString password);
    QCoro::Task<OtpResult> registerAccount(RegistrationValues values);
    QCoro::Task<> verifyRegistration(QString phone, QString code, QList<Consent> consents = {});
    QCoro::Task<OtpResult> resendRegistrationOtp(QString phone);
    // Never fails; tells the server only when online.
    QCoro::Task<> logout();
    // Fails, leaving the user signed in, when the server refuses.
    QCoro::Task<> deactivateAccount();

    // For the screens: start an operation and hear about it through the signals below.
    Q_INVOKABLE void requestLogout();
    Q_INVOKABLE void requestDeactivation();

Q_SIGNALS:
    void stateChanged();
    // Initialised, signed in or out, or another user: the holders above reload.
    void sessionChanged();
    void deactivated();
    void deactivationFailed(const QString &message);

private:
    void dispatch(const AuthAction &action);
    void storeSession(const QJsonObject &answer);
    std::optional<User> storedUser() const;
    void signOutLocally();

    SessionStorage &m_session;
    ApiCatalogue &m_api;
    NetworkState &m_network;
    LegalService &m_legal;
    AuthState m_state;
    bool m_restoreStarted = false;
};

} // namespace tendaro
