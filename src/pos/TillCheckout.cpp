#include "TillCheckout.h"

#include "PaymentRows.h"
#include "ShiftModel.h"
#include "TillRules.h"
#include "api/ApiError.h"
#include "records/Error.h"
#include "records/LanguageNotice.h"
#include "shell/Formatting.h"
#include "shell/Tone.h"
#include "store/ShopStore.h"

#include <cmath>

namespace tendaro {

TillCheckout::TillCheckout(CartModel &cart, PaymentRows &payments, ShiftModel &shift, QObject *parent)
    : QObject(parent), m_cart(cart), m_payments(payments), m_shift(shift)
{
    reannounceOnLanguageChange(this, &TillCheckout::changed);
    connect(&m_cart, &CartModel::changed, this, &TillCheckout::changed);
    connect(&m_payments, &PaymentRows::changed, this, &TillCheckout::changed);
    connect(&m_shift, &ShiftModel::statusChanged, this, &TillCheckout::changed);
}

void TillCheckout::setStore(ShopStore *store) { m_store = store; }

void TillCheckout::setVatRegistered(bool registered)
{
    if (registered == m_vatRegistered)
        return;
    m_vatRegistered = registered;
    Q_EMIT changed();
}

bool TillCheckout::cartDiscountVisible() const { return m_cart.hasCartDiscount() && !m_cart.isEmpty(); }

QString TillCheckout::subtotalText() const
{
    const BasketTotals &priced = m_cart.priced();
    return till::kesText(priced.listTotal - priced.lineDiscounts);
}

QString TillCheckout::cartDiscountLabel() const
{
    const Discount discount = m_cart.cartDiscount();
    if (discount.kind == Discount::Kind::Percent)
        return tr("Cart discount %1").arg(till::discountBadge(discount));
    return tr("Cart discount");
}

QString TillCheckout::cartDiscountText() const { return QChar(0x2212) + till::kesText(m_cart.priced().cartDiscount); }

bool TillCheckout::vatVisible() const { return m_vatRegistered && !m_cart.isEmpty(); }

QString TillCheckout::vatText() const { return tr("incl. VAT %1").arg(till::kesText(m_cart.priced().vat)); }

QString TillCheckout::totalText() const { return formatKes(m_cart.total(), displayLocale()); }

bool TillCheckout::dueVisible() const { return m_payments.anyTendered(); }

QString TillCheckout::dueLabel() const { return m_payments.change() >= 0 ? tr("Change") : tr("Due"); }

int TillCheckout::dueTone() const { return m_payments.change() >= 0 ? Tone::Success : Tone::Error; }

QString TillCheckout::dueText() const { return formatKes(std::fabs(m_payments.change()), displayLocale()); }

QString TillCheckout::chargeText() const
{
    if (m_charging)
        return tr("Charging…");
    return m_cart.isEmpty() ? tr("Charge") : tr("Charge %1").arg(formatKes(m_cart.total(), displayLocale()));
}

bool TillCheckout::canCharge() const
{
    return m_shift.usable() && !m_cart.isEmpty() && !m_charging && m_payments.covered() && m_payments.referencesValid()
        && !m_payments.waiting();
}

SaleInput TillCheckout::saleInput(const std::optional<QVariantMap> &customer, const std::optional<QString> &taxPin) const
{
    SaleInput input;
    // The id M-Pesa requests and claimed payments were made for.
    input.client_local_id = m_payments.currentSaleKey();
    if (customer) {
        const QString serverId = customer->value(QStringLiteral("server_id")).toString();
        input.customer_id = serverId.isEmpty() ? customer->value(QStringLiteral("id")).toString() : serverId;
        input.customer_name = customer->value(QStringLiteral("name")).toString();
        input.customer_tax_pin = customer->value(QStringLiteral("tax_pin")).toString().trimmed();
    }
    if (taxPin)
        input.customer_tax_pin = taxPin->trimmed();
    const BasketTotals &priced = m_cart.priced();
    for (qsizetype i = 0; i < m_cart.lines().size(); ++i) {
        const CartLine &line = m_cart.lines().at(i);
        const PricedLine &price = priced.lines.at(i);
        const qint64 unit = line.price_override.value_or(line.list_cents);
        SaleItem item{line.product_id, line.product_client_local_id, line.name, double(line.milli) / 1000, textFromCents(unit)};
        item.list_price = textFromCents(line.list_cents);
        item.vat_band = QString(vatBandLetter(line.vat_band));
        // The line's own discount is what it loses after the override: quantity × unit price less the line's total.
        item.discount = textFromCents(lineAmount(unit, line.milli) - price.cartShare - price.total);
        item.cart_share = textFromCents(price.cartShare);
        item.discount_reason = line.hasDiscount() ? line.discount_reason : QString();
        item.line_total = textFromCents(price.total);
        item.vat = textFromCents(price.tax);
        input.items.append(item);
    }
    if (priced.cartDiscount > 0) {
        input.discount = textFromCents(priced.cartDiscount);
        input.discount_reason = m_cart.cartDiscountReason();
    }
    input.payments = m_payments.payments();
    if (input.payments.isEmpty()) {
        input.payment_method = m_payments.firstMethod();
        // A code needs a payment to travel with: the whole total by M-Pesa.
        const PaymentRow &first = m_payments.rows().first();
        if (first.method == QLatin1String("mpesa") && !first.reference.isEmpty())
            input.payments.append({first.method, till::prefillText(m_cart.total()), first.reference});
    }
    return input;
}

QCoro::Task<std::optional<ChargedSale>> TillCheckout::charge(std::optional<QVariantMap> customer,
                                                             std::optional<QString> taxPin)
{
    if (!canCharge() || !m_store)
        co_return std::nullopt;
    QPointer<TillCheckout> self(this);
    QPointer<ShopStore> store = m_store;
    m_charging = true;
    Q_EMIT errorReported({});
    Q_EMIT changed();

    ChargedSale charged;
    // Scans go on while the service answers: only these lines leave the cart.
    charged.lines = m_cart.lines();
    charged.input = saleInput(customer, taxPin);
    charged.paymentMethod = m_payments.firstMethod();
    charged.change = std::max(0.0, m_payments.change());

    if (!co_await claimPayments(charged.input.client_local_id)) {
        if (self) {
            m_charging = false;
            Q_EMIT changed();
        }
        co_return std::nullopt;
    }
    if (!self)
        co_return std::nullopt;

    std::optional<Sale> sale;
    QString failure;
    try {
        sale = co_await store->createSale(charged.input);
    } catch (...) {
        failure = tendaro::errorText(std::current_exception());
    }
    if (!self)
        co_return std::nullopt;
    m_charging = false;
    if (!sale) {
        Q_EMIT errorReported(failure);
        Q_EMIT changed();
        co_return std::nullopt;
    }
    charged.sale = *sale;
    m_cart.takeOut(charged.lines);
    m_payments.reset();
    Q_EMIT changed();
    co_return charged;
}

QCoro::Task<bool> TillCheckout::claimPayments(QString saleKey)
{
    QPointer<TillCheckout> self(this);
    QPointer<ShopStore> store = m_store;
    QList<QPair<int, QString>> claims;
    for (const PaymentRow &row : m_payments.rows()) {
        if (row.method == QLatin1String("mpesa") && !row.transId.isEmpty() && till::readAmount(row.amount) > 0)
            claims.append({row.key, row.transId});
    }
    for (const auto &[key, transId] : claims) {
        if (!store)
            co_return false;
        try {
            co_await store->claimMpesaPayment(transId, saleKey);
        } catch (const ApiError &error) {
            if (!self)
                co_return false;
            if (error.status() != 409)
                continue; // the code stays on the sale, as one typed by hand
            m_payments.edit(m_payments.rowOfKey(key), [](PaymentRow &row) {
                row.locked = false;
                row.verified = false;
                row.transId.clear();
                row.mpesaAmount.clear();
                row.reference.clear();
                row.mpesaState.clear();
                row.mpesaText = tr("Another till took this M-Pesa payment for its sale. Pick another payment or take the money another way.");
            });
            Q_EMIT errorReported(tr("Another till took the M-Pesa payment %1 for its sale: nothing was charged.").arg(transId));
            co_return false;
        } catch (...) {
            // Offline or unanswered: the sale goes with the code, as one typed by hand.
        }
        if (!self)
            co_return false;
    }
    co_return true;
}

} // namespace tendaro
