/*
 * Holds the phone and password, validates them, and hands them to the AuthProvider to sign in.
 * Loading state and the sign-in error are not stored here but read from the provider, whose
 * stateChanged signal is forwarded so bindings refresh. An account that is not yet verified is
 * sent on to the verification screen.
 */
#include "SignInForm.h"

#include "AuthProvider.h"
#include "FormUtil.h"

#include <QCoroTask>

namespace tendaro {

SignInForm::SignInForm(QObject *parent)
    : QObject(parent)
{
}

SignInForm::SignInForm(AuthProvider *auth, QObject *parent)
    : QObject(parent)
{
    setAuth(auth);
}

void SignInForm::setAuth(AuthProvider *auth)
{
    if (m_auth == auth)
        return;
    // Drops the old provider's connections to this form first; otherwise its state changes would
    // still be forwarded after the switch.
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (m_auth)
        connect(m_auth, &AuthProvider::stateChanged, this, &SignInForm::authStateChanged);
    Q_EMIT authChanged();
    // The busy flag, error message and button text come from the provider, so swapping it changes
    // them without any stateChanged.
    Q_EMIT authStateChanged();
}

void SignInForm::setPhone(const QString &phone)
{
    if (phone == m_phone)
        return;
    m_phone = phone;
    Q_EMIT valuesChanged();
    if (m_validating)
        setError(QStringLiteral("phone"), forms::signInPhoneError(m_phone));
}

void SignInForm::setPassword(const QString &password)
{
    if (password == m_password)
        return;
    m_password = password;
    Q_EMIT valuesChanged();
    if (m_validating)
        setError(QStringLiteral("password"), forms::signInPasswordError(m_password));
}

void SignInForm::setError(const QString &field, const QString &message)
{
    if (m_errors.value(field) == message)
        return;
    if (message.isEmpty())
        m_errors.remove(field);
    else
        m_errors.insert(field, message);
    Q_EMIT errorsChanged();
}

QVariantMap SignInForm::errors() const
{
    return toVariantMap(m_errors);
}

QString SignInForm::errorMessage() const
{
    return m_auth ? m_auth->errorMessage() : QString();
}

bool SignInForm::busy() const
{
    return m_auth && m_auth->isLoading();
}

QString SignInForm::submitText() const
{
    return busy() ? QStringLiteral("Signing in") : QStringLiteral("Sign in");
}

void SignInForm::submit()
{
    m_validating = true;
    const FieldErrors errors = forms::validateSignIn(m_phone, m_password);
    if (errors != m_errors) {
        m_errors = errors;
        Q_EMIT errorsChanged();
    }
    // Relies on the provider's loading state to block a second submit, as the form keeps no flag
    // of its own.
    if (!errors.isEmpty() || !m_auth || busy())
        return;

    [](QPointer<SignInForm> self, QPointer<AuthProvider> auth, QString phone, QString password) -> QCoro::Task<> {
        if (!auth)
            co_return;
        const LoginResult result = co_await auth->login(phone, password);
        if (!self)
            co_return;
        // The phone is the trimmed copy taken at submit, so later edits do not affect it. The
        // resend entry makes VerificationForm::open() request a new code at once.
        if (result.unverified)
            Q_EMIT self->navigate(
                QStringLiteral("/verify"), {{QStringLiteral("phone"), phone}, {QStringLiteral("resend"), true}}, false);
        Q_EMIT self->submitted();
    }(this, m_auth, m_phone.trimmed(), m_password.trimmed());
}

} // namespace tendaro
