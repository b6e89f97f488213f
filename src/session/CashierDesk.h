#pragma once

#include "records/Activity.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tendaro {

// Who is at the till. Once an owner (or a member with enrolTill) enrols the
// till with their password, the members of the business take it over by PIN,
// offline too: the PIN hashes come from the service and are checked here.
// The account signed in stays the enrolled one; what each action needs is
// asked of the member on duty. Wrong PINs lock the pad for a time that grows,
// kept in the till's database so a restart does not reset it.
class CashierDesk : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the CashierDesk")
    Q_PROPERTY(bool enrolled READ enrolled NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(QString memberId READ memberId NOTIFY changed)
    Q_PROPERTY(QString memberName READ memberName NOTIFY changed)
    Q_PROPERTY(QString memberRole READ memberRole NOTIFY changed)
    // For the lock screen: [{member_id, name, role, has_pin, initials}]
    Q_PROPERTY(QVariantList members READ membersValue NOTIFY changed)
    // Seconds until the pad takes a PIN again; 0 when it does.
    Q_PROPERTY(int lockSeconds READ lockSeconds NOTIFY lockSecondsChanged)
    Q_PROPERTY(int idleLockMinutes READ idleLockMinutes NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // A PIN is being checked (a slow hash, off the window's thread); the pad
    // takes no other meanwhile.
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    // Busy: another PIN is still being checked; this one was not looked at.
    enum class Check { Accepted, WrongPin, Locked, NoPin, UnknownMember, NotAllowed, Busy };
    Q_ENUM(Check)

    using QObject::QObject;
    ~CashierDesk() override = default;

    virtual bool enrolled() const = 0;
    virtual bool locked() const = 0;
    virtual QString memberId() const = 0;
    virtual QString memberName() const = 0;
    virtual QString memberRole() const = 0;
    virtual QVariantList membersValue() const = 0;
    virtual int lockSeconds() const = 0;
    virtual int idleLockMinutes() const = 0;
    virtual QString problem() const = 0;
    bool checking() const { return m_checking; }

    // Whether the member on duty may (by role); with the till not enrolled,
    // the signed-in account's own rights decide, as before.
    Q_INVOKABLE virtual bool can(const QString &permission) const = 0;

    // Enrols this till with the signed-in account's password, then loads
    // the members and their PIN hashes.
    virtual QCoro::Task<bool> enrol(QString password) = 0;
    Q_INVOKABLE virtual void requestEnrol(const QString &password) = 0;
    // Loads the members and PIN hashes again (at every sync while enrolled).
    virtual QCoro::Task<> refreshMembers() = 0;

    // The lock screen: the member takes over when the PIN is right. Records
    // "switch" (or "pin_failed"), and the cart and shift stay as they are.
    // One PIN at a time: while one is checked another is Busy.
    virtual QCoro::Task<Check> unlock(QString memberId, QString pin) = 0;
    Q_INVOKABLE virtual void lock() = 0; // records "lock"
    // Another member approves one action the member on duty may not do:
    // their PIN, and their role must hold the permission. Records "approval"
    // with both names; `details` (what and how much) go into the row.
    virtual QCoro::Task<Check> approve(QString permission, QString approverId, QString pin, QVariantMap details) = 0;
    // The same for the views: the answer comes as unlockChecked() or
    // approvalChecked(), once the check is done.
    Q_INVOKABLE void requestUnlock(const QString &memberId, const QString &pin);
    Q_INVOKABLE void requestApproval(
        const QString &permission, const QString &approverId, const QString &pin, const QVariantMap &details);
    // The approver of the last accepted approve(), until the next action takes it.
    virtual std::optional<TillMember> lastApprover() const = 0;

    // A person touched the till: the idle timer starts again.
    Q_INVOKABLE virtual void touched() = 0;

Q_SIGNALS:
    void changed();
    void lockSecondsChanged();
    void problemChanged();
    void enrolDone(bool ok);
    void checkingChanged();
    void unlockChecked(tendaro::CashierDesk::Check check);
    void approvalChecked(tendaro::CashierDesk::Check check);

protected:
    void setChecking(bool checking);

private:
    bool m_checking = false;
};

} // namespace tendaro
