#pragma once

#include "AuthProvider.h"
#include "LegalDocument.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

class Countdown;
class TickSource;

// The phone verification screen ("/verify"): the code field, the resend wait
// and the messages of both actions.
class VerifyModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::AuthProvider *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(QString phone READ phone NOTIFY openedChanged)
    Q_PROPERTY(QString maskedPhone READ maskedPhone NOTIFY openedChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString otp READ otp NOTIFY otpChanged)
    Q_PROPERTY(QString otpNotice READ otpNotice NOTIFY otpChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY messagesChanged)
    Q_PROPERTY(QString confirmation READ confirmation NOTIFY messagesChanged)
    Q_PROPERTY(bool verifying READ verifying NOTIFY busyChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY busyChanged)
    Q_PROPERTY(QString submitText READ submitText NOTIFY busyChanged)
    Q_PROPERTY(int wait READ wait NOTIFY waitChanged)
    Q_PROPERTY(QString resendText READ resendText NOTIFY resendStateChanged)
    Q_PROPERTY(bool canResend READ canResend NOTIFY resendStateChanged)

public:
    static constexpr int kResendWaitSeconds = 60;

    explicit VerifyModel(QObject *parent = nullptr);
    // tick: the one-second source of the resend wait (a timer unless given); not owned.
    VerifyModel(AuthProvider *auth, TickSource *tick, QObject *parent = nullptr);

    AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    QString phone() const { return m_phone; }
    QString maskedPhone() const;
    QString code() const { return m_code; }
    // Typing keeps digits only, at most six.
    void setCode(const QString &typed);
    QString otp() const { return m_otp.value_or(QString()); }
    QString otpNotice() const;
    QString errorMessage() const { return m_error; }
    QString confirmation() const { return m_confirmation; }
    bool verifying() const { return m_verifying; }
    bool sending() const { return m_sending; }
    QString submitText() const;
    int wait() const;
    QString resendText() const;
    bool canResend() const { return !m_sending && wait() == 0; }

    // What the opening screen passed: the phone, and optionally the code, the
    // consents and the resend flag (set when sign-in found the account unverified).
    void open(const QString &phone, const std::optional<QString> &otp, const QList<Consent> &consents, bool resend);
    // The same from QML: params holds phone, otp, consents (list of {kind, version}) and resend.
    Q_INVOKABLE void openWith(const QVariantMap &params);
    Q_INVOKABLE void resend();
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void authChanged();
    void openedChanged();
    void codeChanged();
    void otpChanged();
    void messagesChanged();
    void busyChanged();
    void waitChanged();
    void resendStateChanged();
    void navigate(const QString &path, const QVariantMap &params, bool replace);
    void resendFinished();
    void submitFinished();

private:
    void setMessages(const QString &error, const QString &confirmation);
    void setSending(bool sending);
    void setVerifying(bool verifying);

    QPointer<AuthProvider> m_auth;
    Countdown *m_countdown;
    QString m_phone;
    QString m_code;
    std::optional<QString> m_otp;
    QList<Consent> m_consents;
    QString m_error;
    QString m_confirmation;
    bool m_verifying = false;
    bool m_sending = false;
    bool m_autoResent = false;
};

} // namespace tendaro
