#include "VerifyModel.h"

#include "AuthProvider.h"
#include "Countdown.h"
#include "Failure.h"
#include "FormRules.h"
#include "records/Conversions.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"

#include <QCoroTask>

#include <cmath>

namespace tendaro {

namespace {

// The wait a 429 asks for: its retry_after_seconds, or a minute when that is unusable.
int retryAfter(const Failure &failure)
{
    const double seconds = toNumber(failure.details.value(QStringLiteral("retry_after_seconds")), 0);
    if (!failure.details.contains(QStringLiteral("retry_after_seconds")) || !(seconds > 0))
        return VerifyModel::kResendWaitSeconds;
    return int(std::ceil(qMin(seconds, 86400.0)));
}

} // namespace

VerifyModel::VerifyModel(QObject *parent)
    : VerifyModel(nullptr, nullptr, parent)
{
}

VerifyModel::VerifyModel(AuthProvider *auth, TickSource *tick, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_countdown(new Countdown(tick, this))
{
    reannounceOnLanguageChange(
        this, &VerifyModel::otpChanged, &VerifyModel::busyChanged, &VerifyModel::resendStateChanged);
    connect(m_countdown, &Countdown::remainingChanged, this, [this] {
        Q_EMIT waitChanged();
        Q_EMIT resendStateChanged();
    });
}

void VerifyModel::setAuth(AuthProvider *auth)
{
    if (m_auth == auth)
        return;
    m_auth = auth;
    Q_EMIT authChanged();
}

QString VerifyModel::maskedPhone() const
{
    return forms::maskPhone(m_phone);
}

void VerifyModel::setCode(const QString &typed)
{
    const QString code = forms::filterVerificationCode(typed);
    if (code == m_code) {
        // The field still shows what was typed; tell it the kept value.
        if (typed != code)
            Q_EMIT codeChanged();
        return;
    }
    m_code = code;
    Q_EMIT codeChanged();
}

QString VerifyModel::otpNotice() const
{
    if (!m_otp)
        return {};
    return tr("Your code is %1. It's shown here until SMS delivery is set up.").arg(*m_otp);
}

QString VerifyModel::submitText() const
{
    return m_verifying ? tr("Verifying") : tr("Verify and continue");
}

int VerifyModel::wait() const
{
    return m_countdown->remaining();
}

QString VerifyModel::resendText() const
{
    if (m_sending)
        return tr("Sending");
    if (wait() > 0)
        return tr("Send a new code in %1s").arg(wait());
    return tr("Send a new code");
}

void VerifyModel::open(
    const QString &phone, const std::optional<QString> &otp, const QList<Consent> &consents, bool resendNow)
{
    if (phone.isEmpty()) {
        Q_EMIT navigate(QStringLiteral("/register"), {}, true);
        return;
    }
    m_phone = phone;
    m_otp = otp && !otp->isEmpty() ? otp : std::nullopt;
    m_consents = consents;
    Q_EMIT openedChanged();
    Q_EMIT otpChanged();
    if (resendNow) {
        // From sign-in: the old code is unknown, so one new code is sent straight away, once.
        m_countdown->start(0);
        if (!m_autoResent) {
            m_autoResent = true;
            resend();
        }
    } else {
        m_countdown->start(kResendWaitSeconds);
    }
}

void VerifyModel::openWith(const QVariantMap &params)
{
    QList<Consent> consents;
    for (const QVariant &entry : params.value(QStringLiteral("consents")).toList()) {
        const QVariantMap consent = entry.toMap();
        consents.append(
            {consent.value(QStringLiteral("kind")).toString(), consent.value(QStringLiteral("version")).toString()});
    }
    const QString otp = params.value(QStringLiteral("otp")).toString();
    open(params.value(QStringLiteral("phone")).toString(), otp.isEmpty() ? std::nullopt : std::optional<QString>(otp),
        consents, params.value(QStringLiteral("resend")).toBool());
}

void VerifyModel::setMessages(const QString &error, const QString &confirmation)
{
    if (error == m_error && confirmation == m_confirmation)
        return;
    m_error = error;
    m_confirmation = confirmation;
    Q_EMIT messagesChanged();
}

void VerifyModel::setSending(bool sending)
{
    m_sending = sending;
    Q_EMIT busyChanged();
    Q_EMIT resendStateChanged();
}

void VerifyModel::setVerifying(bool verifying)
{
    m_verifying = verifying;
    Q_EMIT busyChanged();
}

void VerifyModel::resend()
{
    if (!m_auth || m_sending || m_phone.isEmpty())
        return;
    setMessages({}, {});
    setSending(true);
    [](QPointer<VerifyModel> self, QPointer<AuthProvider> auth, QString phone) -> QCoro::Task<> {
        std::exception_ptr failure;
        OtpResult result;
        try {
            if (!auth)
                throw Error(QString());
            result = co_await auth->resendRegistrationOtp(phone);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        self->setSending(false);
        if (!failure) {
            self->m_otp = result.otp;
            Q_EMIT self->otpChanged();
            self->setMessages({}, tr("We sent a new code."));
            self->m_countdown->start(kResendWaitSeconds);
        } else {
            const Failure reason = Failure::from(failure);
            if (reason.hasStatus(429))
                self->m_countdown->start(retryAfter(reason));
            else if (reason.hasStatus(409)) // already verified
                Q_EMIT self->navigate(QStringLiteral("/login"), {}, true);
            else
                self->setMessages(reason.messageOr(tr("Could not send a new code")), {});
        }
        Q_EMIT self->resendFinished();
    }(this, m_auth, m_phone);
}

void VerifyModel::submit()
{
    if (!m_auth || m_verifying)
        return;
    const QString code = m_code.trimmed();
    if (!forms::isVerificationCode(code)) {
        setMessages(tr("Enter the 6-digit code"), m_confirmation);
        return;
    }
    setMessages({}, {});
    setVerifying(true);
    [](QPointer<VerifyModel> self, QPointer<AuthProvider> auth, QString phone, QString code,
        QList<Consent> consents) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            if (!auth)
                throw Error(QString());
            co_await auth->verifyRegistration(phone, code, consents);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        self->setVerifying(false);
        // Success signs the user in; the guest screens then move on by themselves.
        if (failure) {
            const Failure reason = Failure::from(failure);
            if (reason.hasStatus(409))
                Q_EMIT self->navigate(QStringLiteral("/login"), {}, true);
            else if (reason.hasStatus(401))
                self->setMessages(tr("That code is wrong or has expired. Check it, or send a new one."), {});
            else
                self->setMessages(reason.messageOr(tr("Could not verify your phone")), {});
        }
        Q_EMIT self->submitFinished();
    }(this, m_auth, m_phone, code, m_consents);
}

} // namespace tendaro
