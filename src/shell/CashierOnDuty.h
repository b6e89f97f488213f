#pragma once

#include "session/CashierDesk.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tendaro {

// The views' way to the till's cashier desk: every key, click, touch or
// wheel turn in the application tells an enrolled till's desk a person is
// there, which keeps its idle lock off. Without a desk (or with the till
// not enrolled) the views show no lock screen.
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

Q_SIGNALS:
    void deskChanged();
    void stateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<CashierDesk> m_desk;
};

} // namespace tendaro
