#include "AmountLimits.h"

#include "Conversions.h"
#include "Error.h"
#include "Limits.h"
#include "Locales.h"
#include "Product.h"
#include "SaleInput.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace tendaro {

namespace {

QString count(double quantity) { return englishLocale().toString(quantity, 'f', 0); }

// A value that does not read as a number is left to the checks of its form.
double number(const QJsonValue &value) { return toNumber(value, 0); }

void checkAmount(double amount, const QString &what)
{
    if (!std::isfinite(amount) || amount > kMaxAmount)
        throw Error(QCoreApplication::translate("AmountLimits", "%1 can be at most %2.").arg(what, kesAmount(kMaxAmount)));
}

void checkQuantity(double quantity, const QString &what, bool mayBeNegative)
{
    if (std::isfinite(quantity) && quantity <= kMaxQuantity && (mayBeNegative ? quantity >= -kMaxQuantity : true))
        return;
    if (mayBeNegative)
        throw Error(QCoreApplication::translate("AmountLimits", "%1 must be between -%2 and %2.").arg(what, count(kMaxQuantity)));
    throw Error(QCoreApplication::translate("AmountLimits", "%1 can be at most %2.").arg(what, count(kMaxQuantity)));
}

// The same, with the line that names the figure made only when it is refused:
// a sale checks a few figures a line on every charge.
template<typename What> void checkAmountOf(double amount, What what)
{
    if (!std::isfinite(amount) || amount > kMaxAmount)
        checkAmount(amount, what());
}

template<typename What> void checkQuantityOf(double quantity, What what)
{
    if (!std::isfinite(quantity) || quantity > kMaxQuantity)
        checkQuantity(quantity, what(), false);
}

} // namespace

void checkSaleAmounts(const SaleInput &input)
{
    checkSaleAmounts(input, priceSale(input));
}

void checkSaleAmounts(const SaleInput &input, const PricedSale &priced)
{
    double total = 0;
    for (const SaleItem &item : input.items) {
        checkQuantityOf(item.quantity, [&] { return QCoreApplication::translate("AmountLimits", "The quantity of %1").arg(item.name); });
        const double price = number(item.unit_price);
        checkAmountOf(price, [&] { return QCoreApplication::translate("AmountLimits", "The price of %1").arg(item.name); });
        const double line = toNumber(formatMoney(item.quantity * price));
        checkAmountOf(line, [&] { return QCoreApplication::translate("AmountLimits", "The total for %1").arg(item.name); });
        total += line;
    }
    checkAmount(total, QCoreApplication::translate("AmountLimits", "A sale's total"));
    // The service refuses a line below nothing and shares that miss the cart
    // discount; the till says so before the sale is kept.
    for (qsizetype i = 0; i < priced.lineTotals.size(); ++i) {
        if (priced.lineTotals[i] < 0)
            throw Error(QCoreApplication::translate("AmountLimits", "The discounts on %1 come to more than its price.")
                            .arg(input.items[i].name));
    }
    if (priced.cartShares != priced.discount)
        throw Error(QCoreApplication::translate("AmountLimits", "The cart discount is not shared over the lines."));
    for (const SalePayment &payment : input.payments)
        checkAmount(number(payment.amount), QCoreApplication::translate("AmountLimits", "A payment"));
}

void checkProductAmounts(const QJsonObject &fields)
{
    if (fields.contains(QLatin1String("price")))
        checkAmount(number(fields.value(QLatin1String("price"))), QCoreApplication::translate("AmountLimits", "The price"));
    if (fields.contains(QLatin1String("cost_price")))
        checkAmount(number(fields.value(QLatin1String("cost_price"))), QCoreApplication::translate("AmountLimits", "The cost price"));
    if (fields.contains(QLatin1String("stock_qty")))
        checkQuantity(number(fields.value(QLatin1String("stock_qty"))), QCoreApplication::translate("AmountLimits", "Stock"), true);
    if (fields.contains(QLatin1String("min_stock_level")))
        checkQuantity(number(fields.value(QLatin1String("min_stock_level"))), QCoreApplication::translate("AmountLimits", "The minimum stock"), false);
}

void checkProductAmounts(const Product &product)
{
    checkAmount(toNumber(product.price, 0), QCoreApplication::translate("AmountLimits", "The price"));
    checkAmount(toNumber(product.cost_price, 0), QCoreApplication::translate("AmountLimits", "The cost price"));
    checkQuantity(product.stock_qty, QCoreApplication::translate("AmountLimits", "Stock"), true);
    checkQuantity(product.min_stock_level, QCoreApplication::translate("AmountLimits", "The minimum stock"), false);
}

void checkExpenseAmounts(const QJsonObject &fields)
{
    if (fields.contains(QLatin1String("amount")))
        checkAmount(number(fields.value(QLatin1String("amount"))), QCoreApplication::translate("AmountLimits", "The amount"));
}

} // namespace tendaro
