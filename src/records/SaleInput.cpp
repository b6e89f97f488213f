/*
 * Turns the till's input into the JSON body of a new sale, working out line totals and, when no
 * tender was given, a single payment for the whole sum.
 */
#include "SaleInput.h"

#include "Conversions.h"

#include <QJsonArray>

namespace tendaro {

QJsonObject salePayload(const SaleInput &input, const QString &clientLocalId)
{
    QJsonArray items;
    // Used only for the payment made up below; the body itself carries no total.
    double total = 0;
    for (const SaleItem &item : input.items) {
        const QString lineTotal = formatMoney(item.quantity * toNumber(item.unit_price));
        // Summing the rounded line totals keeps the payment equal to what the
        // receipt lines add up to.
        total += toNumber(lineTotal);
        QJsonObject line {
            {QStringLiteral("product_id"), item.product_id},
            {QStringLiteral("product_name"), item.name},
            {QStringLiteral("quantity"), item.quantity},
            {QStringLiteral("unit_price"), item.unit_price},
            {QStringLiteral("line_total"), lineTotal},
        };
        // The key is left out altogether, not sent as an empty text, when the till has no local id
        // for the product.
        if (!item.product_client_local_id.isEmpty())
            line.insert(QStringLiteral("product_client_local_id"), item.product_client_local_id);
        items.append(line);
    }

    QJsonArray payments;
    if (!input.payments.isEmpty()) {
        for (const SalePayment &payment : input.payments)
            payments.append(payment.toJson());
    } else {
        // Formatting the sum again removes the binary drift of adding doubles. The test below
        // reads the formatted text, so a total that rounds to 0 gives no payment. Lines of 100 and
        // 20 give one payment of 120.
        const QString amount = formatMoney(total);
        if (toNumber(amount) > 0) {
            const QString method = input.payment_method.isEmpty() ? QStringLiteral("cash") : input.payment_method;
            payments.append(QJsonObject {{QStringLiteral("method"), method}, {QStringLiteral("amount"), amount}});
        }
    }

    // A walk-in sale still carries customer_id, as an explicit null.
    return {
        {QStringLiteral("client_local_id"), clientLocalId},
        {QStringLiteral("customer_id"),
            input.customer_id ? QJsonValue(*input.customer_id) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("items"), items},
        {QStringLiteral("payments"), payments},
    };
}

} // namespace tendaro
