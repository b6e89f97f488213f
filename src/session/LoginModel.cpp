#include "LoginModel.h"

#include "AuthProvider.h"
#include "FormUtil.h"
#include "records/LanguageNotice.h"

#include <QCoroTask>

namespace tendaro {

LoginModel::LoginModel(QObject *parent)
    : QObject(parent)
{
    reannounceOnLanguageChange(this, &LoginModel::authStateChanged);
}

LoginModel::LoginModel(AuthProvider *auth, QObject *parent)
    : QObject(parent)
{
    reannounceOnLanguageChange(this, &LoginModel::authStateChanged);
    setAuth(auth);
}

void LoginModel::setAuth(AuthProvider *auth)
{
    if (m_auth == auth)
        return;
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (m_auth)
        connect(m_auth, &AuthProvider::stateChanged, this, &LoginModel::authStateChanged);
    Q_EMIT authChanged();
    Q_EMIT authStateChanged();
}

void LoginModel::setPhone(const QString &phone)
{
    if (phone == m_phone)
        return;
    m_phone = phone;
    Q_EMIT valuesChanged();
    if (m_validating)
        setError(QStringLiteral("phone"), forms::signInPhoneError(m_phone));
}

void LoginModel::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    Q_EMIT valuesChanged();
    if (m_validating)
        setError(QStringLiteral("password"), forms::signInPasswordError(m_password));
}

void LoginModel::setError(const QString &field, const QString &message)
{
    if (m_errors.value(field) == message)
        return;
    if (message.isEmpty())
        m_errors.remove(field);
    else
        m_errors.insert(field, message);
    Q_EMIT errorsChanged();
}

QVariantMap LoginModel::errors() const
{
    return toVariantMap(m_errors);
}

QString LoginModel::errorMessage() const
{
    return m_auth ? m_auth->errorMessage() : QString();
}

bool LoginModel::busy() const
{
    return m_auth && m_auth->isLoading();
}

QString LoginModel::submitText() const
{
    return busy() ? tr("Signing in") : tr("Sign in");
}

void LoginModel::submit()
{
    m_validating = true;
    const FieldErrors errors = forms::validateSignIn(m_phone, m_password);
    if (errors != m_errors) {
        m_errors = errors;
        Q_EMIT errorsChanged();
    }
    if (!errors.isEmpty() || !m_auth || busy())
        return;

    [](QPointer<LoginModel> self, QPointer<AuthProvider> auth, QString phone, QString password) -> QCoro::Task<> {
        if (!auth)
            co_return;
        const LoginResult result = co_await auth->login(phone, password);
        if (!self)
            co_return;
        if (result.unverified)
            Q_EMIT self->navigate(
                QStringLiteral("/verify"), {{QStringLiteral("phone"), phone}, {QStringLiteral("resend"), true}}, false);
        Q_EMIT self->submitted();
    }(this, m_auth, m_phone.trimmed(), m_password.trimmed());
}

} // namespace tendaro
