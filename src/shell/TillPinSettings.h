#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tendaro {

class CashierDesk;

// The settings page's part for cashiers by PIN: enrolling this till with the
// signed-in account's password (owner, or whoever holds enrolTill), and the
// member's own PIN. Neither the password nor the PIN stays here once sent.
class TillPinSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canEnrol READ canEnrol NOTIFY changed)
    Q_PROPERTY(bool enrolled READ enrolled NOTIFY changed)
    Q_PROPERTY(bool enrolling READ enrolling NOTIFY changed)
    Q_PROPERTY(QString enrolError READ enrolError NOTIFY changed)
    Q_PROPERTY(bool canSetPin READ canSetPin NOTIFY changed)
    Q_PROPERTY(bool savingPin READ savingPin NOTIFY changed)
    Q_PROPERTY(QString pinError READ pinError NOTIFY changed)
    Q_PROPERTY(bool pinSaved READ pinSaved NOTIFY changed)

public:
    using SetPin = std::function<QCoro::Task<>(QString pin)>;

    explicit TillPinSettings(QObject *parent = nullptr);

    // Why these two fields make no PIN, or empty: 4 to 6 digits, the same twice.
    static QString pinProblem(const QString &pin, const QString &again);

    // Where the PIN goes; by default the service, for the chosen business.
    void setPinSetter(SetPin setter) { m_setPin = std::move(setter); }

    bool canEnrol() const;
    bool enrolled() const;
    bool enrolling() const { return m_enrolling; }
    QString enrolError() const { return m_enrolError; }
    bool canSetPin() const;
    bool savingPin() const { return m_savingPin; }
    QString pinError() const { return m_pinError; }
    bool pinSaved() const { return m_pinSaved; }

    Q_INVOKABLE void enrol(const QString &password);
    Q_INVOKABLE void savePin(const QString &pin, const QString &again);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runSavePin(QString pin);
    void watchDesk();

    SetPin m_setPin;
    QPointer<CashierDesk> m_watched;
    bool m_enrolling = false;
    QString m_enrolError;
    bool m_savingPin = false;
    QString m_pinError;
    bool m_pinSaved = false;
};

} // namespace tendaro
