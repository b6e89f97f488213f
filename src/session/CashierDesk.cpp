#include "CashierDesk.h"

#include <QPointer>

namespace tendaro {

void CashierDesk::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    Q_EMIT checkingChanged();
}

void CashierDesk::requestUnlock(const QString &memberId, const QString &pin)
{
    [](QPointer<CashierDesk> desk, QString memberId, QString pin) -> QCoro::Task<> {
        const Check check = co_await desk->unlock(memberId, pin);
        if (desk)
            Q_EMIT desk->unlockChecked(check);
    }(QPointer<CashierDesk>(this), memberId, pin);
}

void CashierDesk::requestApproval(
    const QString &permission, const QString &approverId, const QString &pin, const QVariantMap &details)
{
    [](QPointer<CashierDesk> desk, QString permission, QString approverId, QString pin,
        QVariantMap details) -> QCoro::Task<> {
        const Check check = co_await desk->approve(permission, approverId, pin, details);
        if (desk)
            Q_EMIT desk->approvalChecked(check);
    }(QPointer<CashierDesk>(this), permission, approverId, pin, details);
}

} // namespace tendaro
