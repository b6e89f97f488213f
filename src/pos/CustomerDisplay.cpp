#include "CustomerDisplay.h"

#include "CartModel.h"
#include "PaymentRows.h"
#include "TillCheckout.h"
#include "TillModel.h"
#include "records/LanguageNotice.h"
#include "shell/Formatting.h"
#include "shell/Shell.h"

#include <QList>

#include <algorithm>

namespace tendaro {

namespace {

// The displays that follow whichever till opened last.
QList<CustomerDisplay *> &followers()
{
    static QList<CustomerDisplay *> list;
    return list;
}

QPointer<TillModel> &lastTill()
{
    static QPointer<TillModel> till;
    return till;
}

} // namespace

CustomerDisplay::CustomerDisplay(QObject *parent)
    : QObject(parent)
{
    m_thankYou.setSingleShot(true);
    m_thankYou.setInterval(kThankYouMs);
    connect(&m_thankYou, &QTimer::timeout, this, &CustomerDisplay::changed);
    if (Shell *shell = Shell::instance())
        connect(shell, &Shell::profileChanged, this, &CustomerDisplay::changed);
    reannounceOnLanguageChange(this, &CustomerDisplay::changed);
    followers().append(this);
    follow(lastTill());
}

CustomerDisplay::~CustomerDisplay()
{
    followers().removeAll(this);
}

void CustomerDisplay::announce(TillModel *till)
{
    lastTill() = till;
    for (CustomerDisplay *display : std::as_const(followers())) {
        if (display->m_following)
            display->follow(till);
    }
}

void CustomerDisplay::setTill(TillModel *till)
{
    m_following = false;
    follow(till);
}

void CustomerDisplay::follow(TillModel *till)
{
    if (till == m_till)
        return;
    if (m_till) {
        disconnect(m_till, nullptr, this, nullptr);
        disconnect(m_till->cart(), nullptr, this, nullptr);
        disconnect(m_till->checkout(), nullptr, this, nullptr);
    }
    m_till = till;
    m_thankYou.stop();
    if (till) {
        connect(till, &QObject::destroyed, this, [this] {
            m_thankYou.stop();
            Q_EMIT tillChanged();
            Q_EMIT changed();
        });
        connect(till, &TillModel::businessChanged, this, &CustomerDisplay::changed);
        connect(till, &TillModel::saleCompleted, this, &CustomerDisplay::onSaleCompleted);
        connect(till->cart(), &CartModel::changed, this, &CustomerDisplay::onCartChanged);
        connect(till->cart(), &CartModel::currentChanged, this, &CustomerDisplay::changed);
        // The checkout's change covers the payment rows as they are typed.
        connect(till->checkout(), &TillCheckout::changed, this, &CustomerDisplay::changed);
    }
    Q_EMIT tillChanged();
    Q_EMIT changed();
}

CartModel *CustomerDisplay::cart() const
{
    return m_till ? m_till->cart() : nullptr;
}

void CustomerDisplay::onSaleCompleted()
{
    const std::optional<ReceiptData> receipt = m_till ? m_till->receipt() : std::nullopt;
    m_saleChange = receipt ? receipt->change : 0;
    m_thankYou.start();
    Q_EMIT changed();
}

void CustomerDisplay::onCartChanged()
{
    // The next customer's first line ends the thanks.
    if (m_thankYou.isActive() && m_till && !m_till->cart()->isEmpty())
        m_thankYou.stop();
    Q_EMIT changed();
}

void CustomerDisplay::setThankYouMs(int ms)
{
    if (ms == m_thankYou.interval())
        return;
    m_thankYou.setInterval(ms);
    Q_EMIT thankYouMsChanged();
}

CustomerDisplay::Phase CustomerDisplay::phase() const
{
    if (!m_till)
        return Idle;
    if (m_thankYou.isActive())
        return ThankYou;
    if (m_till->cart()->isEmpty())
        return Idle;
    return m_till->payments()->anyTendered() ? Paying : Cart;
}

QString CustomerDisplay::shopName() const
{
    if (m_till && !m_till->businessName().isEmpty())
        return m_till->businessName();
    if (const Shell *shell = Shell::instance())
        return shell->businessName();
    return {};
}

QString CustomerDisplay::welcomeText() const
{
    return tr("Karibu! Welcome");
}

QString CustomerDisplay::itemCountText() const
{
    return m_till ? m_till->cart()->itemCountText() : QString();
}

int CustomerDisplay::focusRow() const
{
    if (!m_till)
        return -1;
    const CartModel *cart = m_till->cart();
    return cart->current() >= 0 ? cart->current() : cart->count() - 1;
}

QString CustomerDisplay::totalLabel() const
{
    return tr("Total");
}

QString CustomerDisplay::totalText() const
{
    return m_till ? m_till->checkout()->totalText() : formatKes(0.0, displayLocale());
}

bool CustomerDisplay::discountVisible() const
{
    return m_till && m_till->checkout()->cartDiscountVisible();
}

QString CustomerDisplay::subtotalLabel() const
{
    return tr("Subtotal");
}

QString CustomerDisplay::subtotalText() const
{
    return m_till ? m_till->checkout()->subtotalText() : QString();
}

QString CustomerDisplay::discountLabel() const
{
    return m_till ? m_till->checkout()->cartDiscountLabel() : QString();
}

QString CustomerDisplay::discountText() const
{
    return m_till ? m_till->checkout()->cartDiscountText() : QString();
}

QString CustomerDisplay::paidLabel() const
{
    return tr("Paid");
}

QString CustomerDisplay::paidText() const
{
    return formatKes(m_till ? m_till->payments()->tendered() : 0.0, displayLocale());
}

QString CustomerDisplay::dueLabel() const
{
    return m_till ? m_till->checkout()->dueLabel() : QString();
}

QString CustomerDisplay::dueText() const
{
    return m_till ? m_till->checkout()->dueText() : QString();
}

int CustomerDisplay::dueTone() const
{
    return m_till ? m_till->checkout()->dueTone() : 0;
}

QString CustomerDisplay::thankYouText() const
{
    return tr("Asante! Thank you");
}

QString CustomerDisplay::saleChangeText() const
{
    // Half a cent or less is no change to hand over.
    if (m_saleChange < 0.005)
        return {};
    return tr("Change %1").arg(formatKes(m_saleChange, displayLocale()));
}

} // namespace tendaro
