#include "AuthProvider.h"

#include "Failure.h"
#include "LegalService.h"
#include "api/ApiCatalogue.h"
#include "api/ApiError.h"
#include "api/SessionStorage.h"
#include "platform/NetworkState.h"
#include "records/Conversions.h"
#include "records/Error.h"

#include <QPointer>

namespace tendaro {

namespace {

bool hasValue(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

bool hasToken(const QJsonObject &answer)
{
    return !toText(answer.value(QLatin1String("access_token"))).isEmpty();
}

// A code counts only as a non-empty JSON string: "4821" is returned, while "" or the number 4821
// gives nullopt.
std::optional<QString> otpOf(const QJsonObject &answer)
{
    const QJsonValue otp = answer.value(QLatin1String("otp"));
    if (otp.isString() && !otp.toString().isEmpty())
        return otp.toString();
    return std::nullopt;
}

} // namespace

AuthState reduceAuth(const AuthState &state, const AuthAction &action)
{
    AuthState next = state;
    switch (action.type) {
    case AuthAction::Initialize:
        next.isInitialized = true;
        next.isAuthenticated = action.authenticated;
        next.user = action.user;
        break;
    case AuthAction::LoginRequest:
        next.isLoading = true;
        next.errorMessage.clear();
        break;
    case AuthAction::LoginSuccess:
        next.isAuthenticated = true;
        next.isLoading = false;
        next.errorMessage.clear();
        next.user = action.user;
        break;
    case AuthAction::LoginError:
        next.errorMessage = action.message.value_or(AuthProvider::tr("An error occurred"));
        next.isLoading = false;
        break;
    case AuthAction::Logout:
        next.isAuthenticated = false;
        next.user.reset();
        next.errorMessage = action.message.value_or(QString());
        break;
    }
    return next;
}

AuthProvider::AuthProvider(
    SessionStorage &session, ApiCatalogue &api, NetworkState &network, LegalService &legal, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_api(api)
    , m_network(network)
    , m_legal(legal)
{
    connect(&m_session, &SessionStorage::sessionEnded, this, [this](const QString &) {
        m_session.setStoredUser(std::nullopt);
        dispatch(AuthAction::logout(tr(kSessionReplacedMessage)));
    });
}

QVariant AuthProvider::userValue() const
{
    return m_state.user ? QVariant::fromValue(*m_state.user) : QVariant();
}

// An action that changes nothing emits nothing. Starting a login from the signed-out state emits
// only stateChanged; its success also emits sessionChanged, because the signed-in flag flips. A
// profile edit under the same user id stays with stateChanged alone.
void AuthProvider::dispatch(const AuthAction &action)
{
    const AuthState before = m_state;
    m_state = reduceAuth(m_state, action);
    if (m_state == before)
        return;
    Q_EMIT stateChanged();
    if (m_state.isInitialized != before.isInitialized || m_state.isAuthenticated != before.isAuthenticated
        || userId() != (before.user ? before.user->id : QString()))
        Q_EMIT sessionChanged();
}

std::optional<User> AuthProvider::storedUser() const
{
    const std::optional<QJsonObject> stored = m_session.storedUser();
    if (!stored)
        return std::nullopt;
    return User::fromJson(*stored);
}

// A missing or null token leaves the stored one in place, so an answer without refresh_token keeps
// the earlier refresh token. The profile passes through User, so storage holds the form that
// toJson writes rather than the server's raw object.
void AuthProvider::storeSession(const QJsonObject &answer)
{
    if (hasValue(answer, "access_token"))
        m_session.setAccessToken(toText(answer.value(QLatin1String("access_token"))));
    if (hasValue(answer, "refresh_token"))
        m_session.setRefreshToken(toText(answer.value(QLatin1String("refresh_token"))));
    if (answer.value(QLatin1String("user")).isObject())
        m_session.setStoredUser(User::fromJson(answer.value(QLatin1String("user"))).toJson());
}

QCoro::Task<> AuthProvider::restore()
{
    if (m_restoreStarted)
        co_return;
    // Set before the first wait, so a second call returns at once even while the first is still
    // waiting for the server.
    m_restoreStarted = true;
    QPointer<AuthProvider> self(this);

    const QString token = m_session.accessToken();
    // No refresh at start: a token that expired while the till was closed means signing in again.
    if (token.isEmpty() || !m_session.isTokenFresh(token)) {
        dispatch(AuthAction::initialize());
        co_return;
    }

    // Every failure of the request is swallowed and leaves this empty; the network state and the
    // stored session then decide the outcome.
    std::optional<User> fetched;
    try {
        fetched = co_await m_api.me();
    } catch (...) {
    }
    if (!self)
        co_return;

    if (fetched) {
        m_session.setStoredUser(fetched->toJson());
        dispatch(AuthAction::initialize(true, fetched));
        co_return;
    }
    const std::optional<User> stored = storedUser();
    // Offline, or the refresh token can still renew the session: keep working with the stored profile.
    if (stored && (!m_network.isOnline() || m_session.refreshToken())) {
        dispatch(AuthAction::initialize(true, stored));
        co_return;
    }
    // Only the access token is dropped here. Initialize is dispatched on this path too, so
    // isInitialized becomes true whatever the outcome.
    m_session.setAccessToken(QString());
    dispatch(AuthAction::initialize());
}

QCoro::Task<LoginResult> AuthProvider::login(QString phone, QString password)
{
    QPointer<AuthProvider> self(this);
    dispatch(AuthAction::loginRequest());
    std::exception_ptr failure;
    QJsonObject answer;
    try {
        answer = co_await m_api.login(phone, password);
        if (!hasToken(answer))
            throw Error(tr("Login did not return a token"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return LoginResult {};

    if (!failure) {
        storeSession(answer);
        const QJsonValue user = answer.value(QLatin1String("user"));
        dispatch(AuthAction::loginSuccess(user.isObject() ? std::optional<User>(User::fromJson(user)) : storedUser()));
        co_return LoginResult {};
    }

    const Failure reason = Failure::from(failure);
    const bool unverified
        = reason.hasStatus(403) && reason.message.contains(QLatin1String("verif"), Qt::CaseInsensitive);
    const QString message = unverified ? tr(kUnverifiedMessage) : reason.messageOr(tr("Login failed"));
    dispatch(AuthAction::loginError(message));
    co_return LoginResult {unverified};
}

// Leaves the sign-in state and the stored session alone; failures go to the caller. The password
// is sent untrimmed, and the trimmed phone is returned so that the verification step can use the
// same value that was registered.
QCoro::Task<OtpResult> AuthProvider::registerAccount(RegistrationValues values)
{
    const QString phone = values.phone.trimmed();
    const QString fullName = values.full_name.trimmed();
    const QString email = values.email.trimmed();
    // The catalogue leaves an empty e-mail out of the body.
    const QJsonObject answer = co_await m_api.registerAccount(fullName, phone, email, values.password);
    co_return OtpResult {phone, otpOf(answer)};
}

QCoro::Task<> AuthProvider::verifyRegistration(QString phone, QString code, QList<Consent> consents)
{
    QPointer<AuthProvider> self(this);
    const QString otp = code.trimmed();
    const QJsonObject answer = co_await m_api.verifyRegistration(phone, otp);
    if (!hasToken(answer))
        throw Error(tr("Verification did not return a token"));
    if (!self)
        co_return;
    storeSession(answer);
    // The session is stored first: accepting needs the new token.
    co_await m_legal.acceptAll(consents);
    if (!self)
        co_return;
    const QJsonValue user = answer.value(QLatin1String("user"));
    dispatch(AuthAction::loginSuccess(user.isObject() ? std::optional<User>(User::fromJson(user)) : storedUser()));
}

QCoro::Task<OtpResult> AuthProvider::resendRegistrationOtp(QString phone)
{
    const QJsonObject answer = co_await m_api.resendRegistrationOtp(phone);
    co_return OtpResult {phone, otpOf(answer)};
}

void AuthProvider::signOutLocally()
{
    // The business choice, the permission cache and the shop data stay for the next sign-in.
    m_session.setAccessToken(QString());
    m_session.setRefreshToken(std::nullopt);
    m_session.setStoredUser(std::nullopt);
    dispatch(AuthAction::logout());
}

// Any failure of the server call is ignored, so the local sign-out happens as long as the provider
// still exists.
QCoro::Task<> AuthProvider::logout()
{
    QPointer<AuthProvider> self(this);
    const std::optional<QString> refresh = m_session.refreshToken();
    if (refresh && !refresh->isEmpty() && m_network.isOnline()) {
        try {
            co_await m_api.logout(*refresh);
        } catch (...) {
        }
    }
    if (self)
        signOutLocally();
}

// Has no catch: a failed request throws past signOutLocally(), which keeps the tokens, the profile
// and the signed-in state.
QCoro::Task<> AuthProvider::deactivateAccount()
{
    QPointer<AuthProvider> self(this);
    const std::optional<QString> refresh = m_session.refreshToken();
    co_await m_api.deactivateAccount(refresh);
    if (self)
        signOutLocally();
}

void AuthProvider::requestLogout()
{
    // The returned task can be dropped: a QCoro task starts at once and runs on to its end without
    // its handle.
    logout();
}

void AuthProvider::requestDeactivation()
{
    [](QPointer<AuthProvider> self) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await self->deactivateAccount();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure)
            Q_EMIT self->deactivationFailed(Failure::from(failure).messageOr(tr("Something went wrong")));
        else
            Q_EMIT self->deactivated();
    }(this);
}

} // namespace tendaro
