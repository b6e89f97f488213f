#pragma once

// A cashier desk held in memory for the views: members with PINs, wrong
// PINs counted and the pad locked after a few, and every call remembered
// (never a PIN).

#include "session/CashierDesk.h"

#include <QCoroSignal>
#include <QTimer>
#include <QVariantMap>

namespace tendaro::testing {

class FakeCashierDesk final : public CashierDesk
{
    Q_OBJECT

public:
    struct Member
    {
        QString id;
        QString name;
        QString role;
        QString pin;
        QStringList rights;
    };

    explicit FakeCashierDesk(QObject *parent = nullptr)
        : CashierDesk(parent)
    {
        m_members = {
            {QStringLiteral("m-amina"), QStringLiteral("Amina Wanjiru"), QStringLiteral("sales_rep"), QStringLiteral("1111"), {}},
            {QStringLiteral("m-baraka"), QStringLiteral("Baraka Otieno"), QStringLiteral("manager"), QStringLiteral("2222"),
             {QStringLiteral("refundSale"), QStringLiteral("giveDiscount"), QStringLiteral("overridePrice"),
              QStringLiteral("openDrawer")}},
            {QStringLiteral("m-njeri"), QStringLiteral("Njeri Kamau"), QStringLiteral("owner"), QString(), {}},
        };
        m_tick.setInterval(1000);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            if (--m_lockSeconds <= 0) {
                m_lockSeconds = 0;
                m_tick.stop();
            }
            Q_EMIT lockSecondsChanged();
        });
    }

    // Wrong PINs in a row before the pad locks, and for how long.
    int triesBeforeLock = 3;
    int lockFor = 30;
    int idleMinutes = 0;
    bool isEnrolled = true;
    // Each PIN waits, the desk checking, until the test says checkReleased().
    bool holdChecks = false;
    QStringList calls; // "unlock m-baraka Accepted", "lock", "touched", "approve refundSale m-baraka WrongPin"
    QVariantMap lastDetails;

    void takeOver(const QString &memberId)
    {
        m_onDuty = memberId;
        m_locked = memberId.isEmpty();
        Q_EMIT changed();
    }
    void setLockSeconds(int seconds)
    {
        m_lockSeconds = seconds;
        seconds > 0 ? m_tick.start() : m_tick.stop();
        Q_EMIT lockSecondsChanged();
    }
    void setIdleMinutes(int minutes)
    {
        idleMinutes = minutes;
        Q_EMIT changed();
    }

    bool enrolled() const override { return isEnrolled; }
    bool locked() const override { return m_locked; }
    QString memberId() const override { return m_onDuty; }
    QString memberName() const override { return member(m_onDuty) ? member(m_onDuty)->name : QString(); }
    QString memberRole() const override { return member(m_onDuty) ? member(m_onDuty)->role : QString(); }
    QVariantList membersValue() const override
    {
        QVariantList list;
        for (const Member &m : m_members) {
            list.append(QVariantMap{{QStringLiteral("member_id"), m.id}, {QStringLiteral("name"), m.name},
                                    {QStringLiteral("role"), m.role}, {QStringLiteral("has_pin"), !m.pin.isEmpty()},
                                    {QStringLiteral("initials"), m.name.left(1) + m.name.section(QLatin1Char(' '), 1).left(1)}});
        }
        return list;
    }
    int lockSeconds() const override { return m_lockSeconds; }
    int idleLockMinutes() const override { return idleMinutes; }
    QString problem() const override { return {}; }
    bool can(const QString &permission) const override
    {
        const Member *m = member(m_onDuty);
        return m && m->rights.contains(permission);
    }
    QCoro::Task<bool> enrol(QString) override { co_return true; }
    void requestEnrol(const QString &) override { calls << QStringLiteral("requestEnrol"); }
    QCoro::Task<> refreshMembers() override { co_return; }

    QCoro::Task<Check> unlock(QString memberId, QString pin) override
    {
        if (holdChecks) {
            setChecking(true);
            co_await qCoro(this, &FakeCashierDesk::checkReleased);
            setChecking(false);
        }
        const Check check = checkPin(memberId, pin);
        calls << QStringLiteral("unlock %1 %2").arg(memberId, nameOf(check));
        if (check == Check::Accepted)
            takeOver(memberId);
        co_return check;
    }
    void lock() override
    {
        calls << QStringLiteral("lock");
        takeOver({});
    }
    QCoro::Task<Check> approve(QString permission, QString approverId, QString pin, QVariantMap details) override
    {
        Check check = checkPin(approverId, pin);
        if (check == Check::Accepted && !member(approverId)->rights.contains(permission))
            check = Check::NotAllowed;
        calls << QStringLiteral("approve %1 %2 %3").arg(permission, approverId, nameOf(check));
        if (check == Check::Accepted) {
            m_approver = TillMember{approverId, {}, member(approverId)->name, member(approverId)->role, {}, {}};
            lastDetails = details;
        }
        co_return check;
    }
    std::optional<TillMember> lastApprover() const override { return m_approver; }
    void touched() override { ++touches; }

    int touches = 0;

Q_SIGNALS:
    void checkReleased();

private:
    const Member *member(const QString &id) const
    {
        for (const Member &m : m_members) {
            if (m.id == id)
                return &m;
        }
        return nullptr;
    }
    static QString nameOf(Check check) { return QString::fromLatin1(QMetaEnum::fromType<Check>().valueToKey(int(check))); }
    Check checkPin(const QString &memberId, const QString &pin)
    {
        const Member *m = member(memberId);
        if (!m)
            return Check::UnknownMember;
        if (m->pin.isEmpty())
            return Check::NoPin;
        if (m_lockSeconds > 0)
            return Check::Locked;
        if (pin != m->pin) {
            if (++m_wrong >= triesBeforeLock) {
                m_wrong = 0;
                setLockSeconds(lockFor);
                return Check::Locked;
            }
            return Check::WrongPin;
        }
        m_wrong = 0;
        return Check::Accepted;
    }

    QList<Member> m_members;
    QString m_onDuty = QStringLiteral("m-amina");
    bool m_locked = false;
    int m_lockSeconds = 0;
    int m_wrong = 0;
    QTimer m_tick;
    std::optional<TillMember> m_approver;
};

} // namespace tendaro::testing
