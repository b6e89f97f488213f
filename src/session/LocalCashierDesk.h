#pragma once

#include "session/CashierDesk.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace tendaro {

class ApiCatalogue;
class LocalShopStore;
class ShopStore;

// The desk of a till with its own database: the enrolment, the members and
// their PIN hashes, and the wrong-PIN counts live in the till's tables, so
// PINs are checked offline and a lock outlasts a restart. The activity rows
// go through the store, in the same transaction as what they record. Over a
// store without a database (online only) the till is never enrolled.
class LocalCashierDesk final : public CashierDesk
{
    Q_OBJECT

public:
    // The wrong-PIN rules and the idle lock, as the service sends them.
    struct Rules
    {
        int tries = 5; // wrong PINs in a row for one member before the pad locks
        int tillTries = 10; // wrong PINs in a row on the till, whoever was tried
        int firstLockSeconds = 30;
        int growth = 2;
        int maxLockSeconds = 900;
        int idleLockMinutes = 0; // 0: never

        static Rules fromJson(const QJsonObject &lock, const QJsonObject &answer);
        QJsonObject toJson() const;
        // How long the pad stays locked after the count-th wrong PIN in a row
        // against a limit; 0 below it.
        int lockFor(int count, int limit) const;
    };

    explicit LocalCashierDesk(ApiCatalogue &api, QObject *parent = nullptr);
    ~LocalCashierDesk() override;

    // The store to work on; a store other than the till's own leaves the
    // till not enrolled.
    void setStore(ShopStore *store);
    // The signed-in account's rights, which decide while the till is not enrolled.
    void setAccountRights(std::function<bool(const QString &)> can);
    // The time the lock rules and the idle lock read; the system's clock
    // unless a test sets one.
    void setClock(std::function<QDateTime()> now);

    bool enrolled() const override { return m_enrolled; }
    bool locked() const override;
    QString memberId() const override;
    QString memberName() const override;
    QString memberRole() const override;
    QVariantList membersValue() const override;
    int lockSeconds() const override;
    int idleLockMinutes() const override { return m_enrolled ? m_rules.idleLockMinutes : 0; }
    QString problem() const override { return m_problem; }

    bool can(const QString &permission) const override;

    QCoro::Task<bool> enrol(QString password) override;
    void requestEnrol(const QString &password) override;
    QCoro::Task<> refreshMembers() override;

    QCoro::Task<Check> unlock(QString memberId, QString pin) override;
    void lock() override;
    QCoro::Task<Check> approve(QString permission, QString approverId, QString pin, QVariantMap details) override;
    std::optional<TillMember> lastApprover() const override { return m_lastApprover; }
    void touched() override;

    const Rules &rules() const { return m_rules; }
    QList<TillMember> members() const { return m_members; }
    // Reads the enrolment, the members and the lock from the database again.
    void reload();

private:
    QString business() const;
    // The PIN is right for the member; a wrong one is counted and logged.
    // The hash is checked on a worker thread; meanwhile the desk is checking().
    QCoro::Task<Check> checkPin(TillMember member, QString pin);
    void countWrongPin(const TillMember &member);
    void clearAttempts(const QString &businessId);
    // Runs fn with the store's rows naming `who`; the member on duty after.
    void asActor(const std::optional<TillMember> &who, const std::function<void()> &fn);
    void applyActor();
    void setOnDuty(std::optional<TillMember> member);
    void setProblem(const QString &text);
    void forgetEnrolment(const QString &businessId);
    void keepPins(const QString &businessId, const QJsonObject &answer);
    void updateIdleTimer();
    void updateLockTimer();

    ApiCatalogue &m_api;
    QPointer<LocalShopStore> m_store;
    std::function<bool(const QString &)> m_accountRights;
    std::function<QDateTime()> m_now;
    QString m_loadedBusiness;
    bool m_enrolled = false;
    Rules m_rules;
    QList<TillMember> m_members;
    std::optional<TillMember> m_onDuty;
    std::optional<TillMember> m_lastApprover;
    QDateTime m_lockedUntil;
    QDateTime m_lastTouch;
    QString m_problem;
    QTimer m_idleTimer;
    QTimer m_lockTimer;
};

} // namespace tendaro
