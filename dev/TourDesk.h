#pragma once

// A cashier desk for the screen tour: three members (one without a PIN),
// someone on duty or nobody, and a pad lock of a given length.

#include "session/CashierDesk.h"

namespace tendaro {

class TourDesk final : public CashierDesk
{
    Q_OBJECT

public:
    using CashierDesk::CashierDesk;

    void takeOver(const QString &memberId)
    {
        m_onDuty = memberId;
        Q_EMIT changed();
    }
    void setLockSeconds(int seconds)
    {
        m_lockSeconds = seconds;
        Q_EMIT lockSecondsChanged();
    }

    bool enrolled() const override { return true; }
    bool locked() const override { return m_onDuty.isEmpty(); }
    QString memberId() const override { return m_onDuty; }
    QString memberName() const override { return field(m_onDuty, "name"); }
    QString memberRole() const override { return field(m_onDuty, "role"); }
    QVariantList membersValue() const override
    {
        const auto member = [](const char *id, const char *name, const char *role, const char *initials, bool pin) {
            return QVariantMap{{QStringLiteral("member_id"), QString::fromLatin1(id)}, {QStringLiteral("name"), QString::fromLatin1(name)},
                               {QStringLiteral("role"), QString::fromLatin1(role)}, {QStringLiteral("initials"), QString::fromLatin1(initials)},
                               {QStringLiteral("has_pin"), pin}};
        };
        return {member("m-amina", "Amina Wanjiru", "sales_rep", "AW", true), member("m-baraka", "Baraka Otieno", "manager", "BO", true),
                member("m-njeri", "Njeri Kamau", "owner", "NK", true), member("m-juma", "Juma Ali", "sales_rep", "JA", false)};
    }
    int lockSeconds() const override { return m_lockSeconds; }
    int idleLockMinutes() const override { return 0; }
    QString problem() const override { return {}; }
    bool can(const QString &permission) const override
    {
        return memberRole() == QLatin1String("owner")
            || (memberRole() == QLatin1String("manager") && permission != QLatin1String("manageTeam"))
            || permission == QLatin1String("createSale") || permission == QLatin1String("readProducts");
    }
    QCoro::Task<bool> enrol(QString) override { co_return false; }
    void requestEnrol(const QString &) override {}
    QCoro::Task<> refreshMembers() override { co_return; }
    QCoro::Task<Check> unlock(QString, QString) override { co_return Check::WrongPin; }
    void lock() override { takeOver({}); }
    QCoro::Task<Check> approve(QString, QString, QString, QVariantMap) override { co_return Check::WrongPin; }
    std::optional<TillMember> lastApprover() const override { return std::nullopt; }
    void touched() override {}

private:
    QString field(const QString &id, const char *key) const
    {
        for (const QVariant &member : membersValue()) {
            if (member.toMap().value(QStringLiteral("member_id")).toString() == id)
                return member.toMap().value(QString::fromLatin1(key)).toString();
        }
        return {};
    }

    QString m_onDuty = QStringLiteral("m-amina");
    int m_lockSeconds = 0;
};

} // namespace tendaro
