#pragma once

#include "session/CashierDesk.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tendaro {

// The views' way to the till's cashier desk, and the till's idle lock: every
// key, click, touch or wheel turn in the application tells the desk a person
// is there, and after the business's idle minutes without one an enrolled
// till locks itself. Without a desk (or with the till not enrolled) the
// views show no lock screen and nothing locks.
class CashierOnDuty : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tendaro::CashierDesk *desk READ desk NOTIFY deskChanged)
    // The lock screen shows: an enrolled till with nobody on duty.
    Q_PROPERTY(bool lockShown READ lockShown NOTIFY stateChanged)
    // Someone took over the till by PIN: the header names them.
    Q_PROPERTY(bool onDuty READ onDuty NOTIFY stateChanged)

public:
    // One for the application (instance()), which the views share.
    explicit CashierOnDuty(QObject *parent);
    ~CashierOnDuty() override;

    static CashierOnDuty *instance();
    static CashierOnDuty *create(QQmlEngine *, QJSEngine *);

    // On a till taken over by PIN, whether the member on duty may (their
    // role decides, not the signed-in account's); empty when nobody is.
    static std::optional<bool> dutyCan(const QString &permission);

    CashierDesk *desk() const { return m_desk; }
    void setDesk(CashierDesk *desk);
    bool lockShown() const;
    bool onDuty() const;

    // Who may approve this for the member on duty: the others with a PIN
    // whose role holds the permission (the owner always).
    Q_INVOKABLE QVariantList approversFor(const QString &permission) const;

    // How long one idle "minute" lasts; tests make it short.
    void setMinuteMs(int ms);
    bool idleTimerRunning() const { return m_idle.isActive(); }

Q_SIGNALS:
    void deskChanged();
    void stateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restartIdle();
    void onIdle();

    QPointer<CashierDesk> m_desk;
    QTimer m_idle;
    int m_minuteMs = 60 * 1000;
};

} // namespace tendaro
