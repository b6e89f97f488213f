#include "DiscountForm.h"

#include "TillRules.h"
#include "records/LanguageNotice.h"

#include <QCoreApplication>

namespace tendaro {

namespace discounts {

Business withDefaultLimits(Business business)
{
    if (business.discount_limits.isEmpty())
        business.discount_limits = {{QStringLiteral("manager"), 20}, {QStringLiteral("sales_rep"), 5}};
    return business;
}

QString limitProblem(const Business &given, qint64 off, qint64 base)
{
    if (off <= 0 || base <= 0)
        return {};
    const Business business = withDefaultLimits(given);
    const auto covers = [&](const QString &role) { return qint64(business.discountLimit(role)) * base >= off * 100; };
    const int limit = business.discountLimit();
    if (qint64(limit) * base >= off * 100)
        return {};
    const bool rep = covers(QStringLiteral("sales_rep"));
    const bool manager = covers(QStringLiteral("manager"));
    const QString percent = QString::number(limit);
    if (rep && manager)
        return QCoreApplication::translate("DiscountForm", "Discounts above %1 % need a sales rep, a manager or the owner.").arg(percent);
    if (manager)
        return QCoreApplication::translate("DiscountForm", "Discounts above %1 % need a manager or the owner.").arg(percent);
    if (rep)
        return QCoreApplication::translate("DiscountForm", "Discounts above %1 % need a sales rep or the owner.").arg(percent);
    return QCoreApplication::translate("DiscountForm", "Discounts above %1 % need the owner.").arg(percent);
}

QString noDiscountKeyText()
{
    return QCoreApplication::translate("DiscountForm", "Your role cannot give discounts. Ask a manager or the owner.");
}

QString noOverrideKeyText()
{
    return QCoreApplication::translate("DiscountForm", "Your role cannot change prices. Ask a manager or the owner.");
}

} // namespace discounts

namespace {

// A money or percent text as typed for editing again: "10", "12.5", "5.25".
QString editText(qint64 hundredths)
{
    QString text = textFromCents(hundredths);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace

DiscountForm::DiscountForm(CartModel &cart, QObject *parent)
    : QObject(parent), m_cart(cart)
{
    reannounceOnLanguageChange(this, &DiscountForm::changed);
    // The cart changes under an open dialog: a scan meanwhile, the line taken out.
    connect(&m_cart, &CartModel::changed, this, [this] {
        if (m_cart.isEmpty())
            m_approvedKeys.clear();
        if (!m_open)
            return;
        if (m_mode != CartDiscount) {
            m_row = -1;
            for (int row = 0; row < m_cart.count(); ++row) {
                if (m_cart.lines().at(row).key == m_key)
                    m_row = row;
            }
            if (m_row < 0) {
                dismiss();
                return;
            }
        } else if (m_cart.isEmpty()) {
            dismiss();
            return;
        }
        Q_EMIT changed();
    });
}

void DiscountForm::setBusiness(const std::optional<Business> &business)
{
    m_business = business.value_or(Business{});
    Q_EMIT changed();
}

bool DiscountForm::start(int mode, int row)
{
    if (mode < LineDiscount || mode > PriceOverride || m_cart.isEmpty())
        return false;
    if (mode != CartDiscount) {
        if (row < 0)
            row = m_cart.current() >= 0 ? m_cart.current() : m_cart.count() - 1;
        if (row >= m_cart.count())
            return false;
        m_cart.setCurrent(row);
    }
    m_mode = mode;
    m_row = mode == CartDiscount ? -1 : row;
    m_key = m_row >= 0 ? m_cart.lines().at(m_row).key : QString();
    m_percent = false;
    m_value.clear();
    m_reason.clear();
    // What it has already, ready to change.
    if (mode == CartDiscount) {
        const Discount given = m_cart.cartDiscount();
        m_percent = given.kind == Discount::Kind::Percent;
        m_value = given.kind == Discount::Kind::None ? QString() : editText(given.value);
        m_reason = m_cart.cartDiscountReason();
    } else {
        const CartLine &line = m_cart.lines().at(m_row);
        m_reason = line.discount_reason;
        if (mode == LineDiscount) {
            m_percent = line.discount.kind == Discount::Kind::Percent;
            m_value = line.discount.kind == Discount::Kind::None ? QString() : editText(line.discount.value);
        } else if (line.price_override) {
            m_value = editText(*line.price_override);
        }
    }
    m_approvedRight = false;
    m_approverRole.clear();
    m_open = true;
    Q_EMIT changed();
    return true;
}

QString DiscountForm::title() const
{
    switch (m_mode) {
    case CartDiscount:
        return tr("Cart discount");
    case PriceOverride:
        return tr("Change the price");
    default:
        return tr("Line discount");
    }
}

QString DiscountForm::description() const
{
    if (!m_open)
        return {};
    const BasketTotals &priced = m_cart.priced();
    if (m_mode == CartDiscount)
        return tr("%n item(s) for %1", nullptr, m_cart.itemCount()).arg(till::kesText(priced.listTotal - priced.lineDiscounts));
    if (m_row < 0 || m_row >= m_cart.count())
        return {};
    const CartLine &line = m_cart.lines().at(m_row);
    const QString name = line.name.isEmpty() ? QCoreApplication::translate("CartModel", "Item") : line.name;
    return tr("%1: %2 × %3").arg(name, line.quantityText(), till::kesText(line.list_cents));
}

Business DiscountForm::limitsOfDuty() const
{
    Business business = m_business;
    if (!m_approverRole.isEmpty())
        business.role = m_approverRole;
    else if (CashierOnDuty *duty = CashierOnDuty::instance(); duty->onDuty())
        business.role = duty->desk()->memberRole();
    return business;
}

bool DiscountForm::allowed() const
{
    return m_approvedRight || can(m_mode == PriceOverride ? discounts::kOverridePrice : discounts::kGiveDiscount);
}

QString DiscountForm::approvalPermission() const
{
    return QString::fromLatin1(m_mode == PriceOverride ? discounts::kOverridePrice : discounts::kGiveDiscount);
}

bool DiscountForm::needsApproval() const
{
    if (!m_open)
        return false;
    if (!allowed())
        return true;
    const Outcome result = outcome();
    return result.valid && !discounts::limitProblem(limitsOfDuty(), result.off, result.base).isEmpty();
}

QVariantMap DiscountForm::approvalDetails() const
{
    const Outcome result = outcome();
    QVariantMap details{{QStringLiteral("what"), m_mode == PriceOverride ? QStringLiteral("price_override") : QStringLiteral("discount")}};
    if (m_row >= 0 && m_row < m_cart.count())
        details.insert(QStringLiteral("line"), m_cart.lines().at(m_row).name);
    if (result.valid && result.off > 0)
        details.insert(QStringLiteral("amount"), textFromCents(result.off));
    return details;
}

void DiscountForm::approveOnce()
{
    if (!m_open)
        return;
    m_approvedRight = true;
    // The approver's role sets the limit from now on, for this dialog.
    CashierOnDuty *duty = CashierOnDuty::instance();
    if (const std::optional<TillMember> approver = duty->desk() ? duty->desk()->lastApprover() : std::nullopt)
        m_approverRole = approver->role;
    Q_EMIT changed();
}

void DiscountForm::setPercent(bool percent)
{
    percent = percent && percentAllowed();
    if (percent == m_percent)
        return;
    m_percent = percent;
    Q_EMIT changed();
}

void DiscountForm::setValue(const QString &text)
{
    QString value = text;
    // "%" is no part of the number: it says what the number is.
    if (value.contains(QLatin1Char('%'))) {
        value.remove(QLatin1Char('%'));
        if (percentAllowed())
            m_percent = true;
    }
    m_value = value;
    // Always told, so that a field showing the "%" it was given reads it back without.
    Q_EMIT changed();
}

void DiscountForm::setReason(const QString &text)
{
    if (text == m_reason)
        return;
    m_reason = text;
    Q_EMIT changed();
}

QString DiscountForm::valueLabel() const
{
    switch (m_mode) {
    case PriceOverride:
        return tr("New price for one");
    default:
        return m_percent ? tr("Discount in percent") : tr("Discount in KES");
    }
}

QString DiscountForm::valueHelp() const
{
    if (m_mode == PriceOverride)
        return tr("Leave it empty for the list price.");
    return tr("Type %1 for a percent. Leave it empty for no discount.").arg(QStringLiteral("%"));
}

QString DiscountForm::placeholder() const
{
    if (m_mode == PriceOverride && m_row >= 0 && m_row < m_cart.count())
        return textFromCents(m_cart.lines().at(m_row).list_cents);
    return m_percent ? QStringLiteral("10") : QStringLiteral("0.00");
}

DiscountForm::Outcome DiscountForm::outcome() const
{
    Outcome result;
    if (!m_open)
        return result;
    QString typed = m_value.trimmed();
    typed.remove(QLatin1Char(','));
    typed.remove(QLatin1Char(' '));
    std::optional<qint64> number;
    if (!typed.isEmpty()) {
        number = centsFromText(typed);
        if (!number || *number < 0) {
            result.error = m_mode == PriceOverride ? tr("Enter a price such as 150 or 99.50.")
                                                   : tr("Enter an amount such as 50, or a percent such as 10 %.");
            return result;
        }
    }
    const bool percent = m_percent && m_mode != PriceOverride;
    if (number && percent && *number > 10000) {
        result.error = tr("A discount cannot be more than 100 %.");
        return result;
    }

    if (m_mode == CartDiscount) {
        QList<BasketLine> basket;
        for (const CartLine &line : m_cart.lines())
            basket.append(line.basketLine());
        result.discount = !number || *number == 0 ? Discount{} : percent ? Discount::percent(*number) : Discount::amount(*number);
        const BasketTotals priced = priceBasket(basket, result.discount);
        result.base = priced.listTotal - priced.lineDiscounts;
        if (result.discount.kind == Discount::Kind::Amount && *number > result.base) {
            result.error = tr("A discount cannot be more than the cart's %1.").arg(till::kesText(result.base));
            return result;
        }
        result.off = priced.cartDiscount;
        result.after = priced.total;
    } else {
        if (m_row < 0 || m_row >= m_cart.count())
            return result;
        BasketLine line = m_cart.lines().at(m_row).basketLine();
        if (m_mode == LineDiscount) {
            line.discount = !number || *number == 0 ? Discount{} : percent ? Discount::percent(*number) : Discount::amount(*number);
            result.discount = line.discount;
            const qint64 charged = lineAmount(line.priceOverride.value_or(line.unitPrice), line.quantity);
            if (line.discount.kind == Discount::Kind::Amount && *number > charged) {
                result.error = tr("A discount cannot be more than the line's %1.").arg(till::kesText(charged));
                return result;
            }
        } else {
            line.priceOverride = number;
            result.price = number;
        }
        const PricedLine priced = priceBasket({line}).lines.first();
        result.base = priced.listTotal;
        result.off = priced.lineDiscount;
        result.after = priced.listTotal - priced.lineDiscount;
    }
    result.valid = true;
    return result;
}

QString DiscountForm::error() const
{
    if (!m_open)
        return {};
    if (!allowed())
        return m_mode == PriceOverride ? discounts::noOverrideKeyText() : discounts::noDiscountKeyText();
    const Outcome result = outcome();
    if (!result.error.isEmpty())
        return result.error;
    if (!result.valid)
        return {};
    return discounts::limitProblem(limitsOfDuty(), result.off, result.base);
}

bool DiscountForm::canSubmit() const { return m_open && outcome().valid && error().isEmpty(); }

QString DiscountForm::previewText() const
{
    const Outcome result = outcome();
    if (!result.valid || !allowed())
        return {};
    if (m_mode == CartDiscount) {
        return result.off > 0 ? tr("%1 off · total %2").arg(till::kesText(result.off), till::kesText(result.after))
                              : tr("No discount · total %1").arg(till::kesText(result.after));
    }
    if (result.off > 0)
        return tr("%1 off · line %2").arg(till::kesText(result.off), till::kesText(result.after));
    if (result.off < 0)
        return tr("%1 above the list price · line %2").arg(till::kesText(-result.off), till::kesText(result.after));
    return tr("Nothing off · line %1").arg(till::kesText(result.after));
}

bool DiscountForm::submit()
{
    if (!canSubmit())
        return false;
    const Outcome result = outcome();
    if (m_approvedRight)
        m_approvedKeys.insert(m_mode == CartDiscount ? QStringLiteral("cart") : m_key);
    switch (m_mode) {
    case CartDiscount:
        m_cart.setCartDiscount(result.discount, m_reason);
        break;
    case PriceOverride:
        m_cart.setPriceOverride(m_row, result.price, m_reason);
        break;
    default:
        m_cart.setLineDiscount(m_row, result.discount, m_reason);
        break;
    }
    dismiss();
    return true;
}

void DiscountForm::dismiss()
{
    if (!m_open)
        return;
    m_open = false;
    m_approvedRight = false;
    m_approverRole.clear();
    Q_EMIT changed();
    Q_EMIT closed();
}

QString DiscountForm::cartProblem() const
{
    const BasketTotals &priced = m_cart.priced();
    for (int row = 0; row < m_cart.count(); ++row) {
        const CartLine &line = m_cart.lines().at(row);
        if (m_approvedKeys.contains(line.key))
            continue;
        if (line.discount.kind != Discount::Kind::None && !can(discounts::kGiveDiscount))
            return discounts::noDiscountKeyText();
        if (line.price_override && !can(discounts::kOverridePrice))
            return discounts::noOverrideKeyText();
        const PricedLine &p = priced.lines.at(row);
        if (QString problem = discounts::limitProblem(limitsOfDuty(), p.lineDiscount, p.listTotal); !problem.isEmpty())
            return problem;
    }
    if (m_approvedKeys.contains(QStringLiteral("cart")))
        return {};
    if (m_cart.hasCartDiscount() && !can(discounts::kGiveDiscount))
        return discounts::noDiscountKeyText();
    return discounts::limitProblem(limitsOfDuty(), priced.cartDiscount, priced.listTotal - priced.lineDiscounts);
}

} // namespace tendaro
