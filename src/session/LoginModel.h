#pragma once

#include "AuthProvider.h"
#include "FormRules.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tendaro {

// The sign-in screen ("/login"): its fields, their messages and the submit.
// Messages appear after the first submit and are checked again on every change.
class LoginModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tendaro::AuthProvider *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY valuesChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY valuesChanged)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY authStateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY authStateChanged)
    Q_PROPERTY(QString submitText READ submitText NOTIFY authStateChanged)

public:
    explicit LoginModel(QObject *parent = nullptr);
    explicit LoginModel(AuthProvider *auth, QObject *parent = nullptr);

    AuthProvider *auth() const { return m_auth; }
    void setAuth(AuthProvider *auth);
    QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QVariantMap errors() const;
    FieldErrors fieldErrors() const { return m_errors; }
    QString errorMessage() const;
    bool busy() const;
    QString submitText() const;

    Q_INVOKABLE void submit();

Q_SIGNALS:
    void authChanged();
    void valuesChanged();
    void errorsChanged();
    void authStateChanged();
    // Go to a screen; params travel with it (for "/verify": phone and resend).
    void navigate(const QString &path, const QVariantMap &params, bool replace);
    void submitted(); // the sign-in attempt has finished, whatever its outcome

private:
    void setError(const QString &field, const QString &message);

    QPointer<AuthProvider> m_auth;
    QString m_phone;
    QString m_password;
    FieldErrors m_errors;
    bool m_validating = false;
};

} // namespace tendaro
