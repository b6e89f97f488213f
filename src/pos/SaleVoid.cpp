#include "SaleVoid.h"

#include "platform/Clock.h"
#include "records/Error.h"
#include "records/PermissionKeys.h"
#include "session/BusinessProvider.h"
#include "session/PermissionsProvider.h"
#include "shell/CashierOnDuty.h"
#include "shell/Formatting.h"
#include "shell/LocaleProvider.h"
#include "shell/Shell.h"
#include "store/ShopStore.h"

namespace tendaro {

namespace {

bool isVoid(const Sale &sale)
{
    return sale.status == QLatin1String("void") || sale.status == QLatin1String("voided");
}

QDateTime timeOf(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODateWithMs);
}

} // namespace

SaleVoid::SaleVoid(QObject *parent)
    : QObject(parent)
{
    m_can = [](const QString &key) {
        Shell *shell = Shell::instance();
        return !shell || !shell->permissions() || shell->permissions()->can(key);
    };
    m_business = []() -> std::optional<Business> {
        Shell *shell = Shell::instance();
        return shell && shell->businesses() ? shell->businesses()->business() : std::nullopt;
    };
}

void SaleVoid::setStore(ShopStore *store)
{
    m_store = store;
    forget();
}

void SaleVoid::setPermissionCheck(PermissionCheck can)
{
    m_can = std::move(can);
    Q_EMIT changed();
}

void SaleVoid::setBusinessSource(BusinessSource business)
{
    m_business = std::move(business);
    Q_EMIT changed();
}

QString SaleVoid::title() const
{
    return m_sale ? tr("Void receipt %1?").arg(displayNumber(*m_sale)) : QString();
}

QString SaleVoid::detail() const
{
    if (!m_sale)
        return {};
    return tr("%1 leaves the shift's takings and its goods go back on the shelf. This cannot be undone.")
        .arg(formatKes(QVariant(m_sale->total), displayLocale()));
}

void SaleVoid::setReason(const QString &reason)
{
    if (reason == m_reason)
        return;
    m_reason = reason;
    m_error.clear();
    Q_EMIT changed();
}

bool SaleVoid::allowed() const
{
    if (m_approvedOnce)
        return true;
    if (const std::optional<bool> duty = CashierOnDuty::dutyCan(QString::fromLatin1(permission::kVoidSale)))
        return *duty;
    // The owner may do anything in the business, as with refunds.
    const std::optional<Business> business = m_business ? m_business() : std::nullopt;
    if (business && business->role == QLatin1String("owner"))
        return true;
    return !m_can || m_can(QString::fromLatin1(permission::kVoidSale));
}

QString SaleVoid::notAllowedText() const
{
    return !m_open || allowed() ? QString() : tr("Your role cannot void sales. Ask a manager or the owner.");
}

QVariantMap SaleVoid::approvalDetails() const
{
    if (!m_sale)
        return {};
    return {{QStringLiteral("what"), QStringLiteral("void")}, {QStringLiteral("receipt"), displayNumber(*m_sale)},
        {QStringLiteral("amount"), m_sale->total}};
}

QCoro::Task<> SaleVoid::consider(Sale sale)
{
    const int sequence = ++m_sequence;
    m_sale = sale;
    m_offered = false;
    m_open = false;
    m_approvedOnce = false;
    Q_EMIT changed();
    QPointer<ShopStore> store = m_store;
    if (!store || isVoid(sale))
        co_return;
    QPointer<SaleVoid> self(this);
    bool ofOpenShift = false;
    try {
        const std::optional<Shift> shift = co_await store->currentShift();
        ofOpenShift
            = shift && shift->status == QLatin1String("open") && timeOf(sale.created_at) >= timeOf(shift->opened_at);
    } catch (const NeedsConnectionError &) {
        // The service keeps the shifts and the till sells offline without
        // one: a sale of the till's own day is the shift's as far as it knows.
        const QDateTime now = Clock::instance().nowUtc().toLocalTime();
        ofOpenShift = timeOf(sale.created_at).toLocalTime().date() == now.date();
    } catch (const std::exception &) {
        ofOpenShift = false;
    }
    if (!self || !store || sequence != m_sequence || !ofOpenShift)
        co_return;
    bool refunded = false;
    try {
        const QString key = !sale.client_local_id.isEmpty() ? sale.client_local_id : sale.id;
        refunded = !(co_await store->creditNotesOf(key)).isEmpty();
    } catch (const std::exception &) {
        // A store that keeps no credit notes leaves it to the service.
    }
    if (!self || sequence != m_sequence || refunded)
        co_return;
    m_offered = true;
    Q_EMIT changed();
}

void SaleVoid::forget()
{
    ++m_sequence;
    if (m_open || m_busy)
        return;
    m_sale.reset();
    m_offered = false;
    m_approvedOnce = false;
    Q_EMIT changed();
}

void SaleVoid::begin()
{
    if (!m_offered || !m_sale)
        return;
    m_open = true;
    m_reason.clear();
    m_error.clear();
    m_approvedOnce = false;
    Q_EMIT changed();
}

void SaleVoid::cancel()
{
    if (m_busy)
        return;
    m_open = false;
    m_approvedOnce = false;
    m_error.clear();
    Q_EMIT changed();
}

void SaleVoid::approveOnce()
{
    if (!m_open)
        return;
    m_approvedOnce = true;
    Q_EMIT changed();
}

QCoro::Task<bool> SaleVoid::confirmNow()
{
    if (!m_open || !m_sale || m_busy || !m_store)
        co_return false;
    if (!allowed()) {
        m_error = notAllowedText();
        Q_EMIT changed();
        co_return false;
    }
    const QString reason = m_reason.simplified();
    if (reason.isEmpty()) {
        m_error = tr("Say why the sale is voided.");
        Q_EMIT changed();
        co_return false;
    }
    const Sale sale = *m_sale;
    QPointer<SaleVoid> self(this);
    QPointer<ShopStore> store = m_store;
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    QString failure;
    try {
        co_await store->voidSale(!sale.id.isEmpty() ? sale.id : sale.client_local_id, reason);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self)
        co_return failure.isEmpty();
    m_busy = false;
    if (!failure.isEmpty()) {
        m_error = failure;
        Q_EMIT changed();
        co_return false;
    }
    // The approval was for this one void only.
    m_approvedOnce = false;
    m_open = false;
    m_offered = false;
    m_sale.reset();
    Q_EMIT changed();
    Q_EMIT voided(tr("Receipt %1 is void.").arg(displayNumber(sale)));
    co_return true;
}

} // namespace tendaro
