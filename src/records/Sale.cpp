/*
 * Converts sales, with their items and payments, between JSON and structs. Sale::fromJson unwraps
 * the outer object, reads the identifiers through LocalIds and hands each array entry to SaleItem
 * or SalePayment; Sale::toJson goes the same way in reverse. Alternative input keys are accepted,
 * but output uses one spelling for each field.
 */
#include "Sale.h"

#include "RecordFields.h"

#include <QJsonArray>

namespace tendaro {

using namespace detail;

SaleItem SaleItem::fromJson(const QJsonValue &value)
{
    // Items are nested inside a sale, so no `data` wrapper is looked for. An entry that is not an
    // object reads as an empty one and still produces an item.
    const QJsonObject source = value.toObject();
    SaleItem item;
    item.product_id = text(source, "product_id");
    item.product_client_local_id = text(source, "product_client_local_id");
    item.name = text(source, "name", "product_name");
    item.quantity = number(source, "quantity");
    item.unit_price = text(source, "unit_price", QStringLiteral("0"));
    return item;
}

QJsonObject SaleItem::toJson() const
{
    return {
        {QStringLiteral("product_id"), product_id},
        {QStringLiteral("product_client_local_id"), product_client_local_id},
        {QStringLiteral("name"), name},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("unit_price"), unit_price},
    };
}

SalePayment SalePayment::fromJson(const QJsonValue &value)
{
    const QJsonObject source = value.toObject();
    // Matched by position to method, amount and reference. The method comes from "method", else
    // "payment_method", with "cash" as the fallback.
    return {text(source, "method", "payment_method", QStringLiteral("cash")), text(source, "amount", QStringLiteral("0")),
            text(source, "reference", QString())};
}

QJsonObject SalePayment::toJson() const
{
    QJsonObject json{{QStringLiteral("method"), method}, {QStringLiteral("amount"), amount}};
    // The key is left out altogether when there is no reference, unlike the other two, which are
    // written every time.
    if (!reference.isEmpty())
        json.insert(QStringLiteral("reference"), reference);
    return json;
}

Sale Sale::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    Sale sale;
    static_cast<LocalIds &>(sale) = LocalIds::read(source);
    const QString customerId = text(source, "customer_id");
    // Missing and empty ids both leave the optional unset, so toJson() writes null rather than an
    // empty text.
    if (!customerId.isEmpty())
        sale.customer_id = customerId;
    sale.customer_name = text(source, "customer_name");
    // Array order is kept; a missing or non-array "items" leaves the list empty, and the same goes
    // for "payments".
    for (const QJsonValue &item : listOrEmpty(source, "items"))
        sale.items.append(SaleItem::fromJson(item));
    for (const QJsonValue &payment : listOrEmpty(source, "payments"))
        sale.payments.append(SalePayment::fromJson(payment));
    // Unlike a single payment's method, this one has no "cash" fallback.
    sale.payment_method = text(source, "payment_method");
    // "total_amount" is used only if "total" is absent, null or empty text; a numeric 0 counts as
    // present and wins.
    sale.total = text(source, "total", "total_amount", QStringLiteral("0"));
    // Only the exact word marks a void sale; anything else was completed.
    const QJsonValue status = source.value(QLatin1String("status"));
    // The comparison is case-sensitive, so "VOID" ends up as "completed".
    sale.status = status.isString() && status.toString() == QLatin1String("void") ? QStringLiteral("void")
                                                                                  : QStringLiteral("completed");
    // Falls back to the time of the last update when no creation time is given.
    sale.created_at = text(source, "created_at", "updated_at");
    return sale;
}

QJsonObject Sale::toJson() const
{
    QJsonArray itemList;
    for (const SaleItem &item : items)
        itemList.append(item.toJson());
    QJsonArray paymentList;
    for (const SalePayment &payment : payments)
        paymentList.append(payment.toJson());
    QJsonObject object {
        {QStringLiteral("customer_id"), jsonOrNull(customer_id)},
        {QStringLiteral("customer_name"), customer_name},
        {QStringLiteral("items"), itemList},
        {QStringLiteral("payments"), paymentList},
        {QStringLiteral("payment_method"), payment_method},
        {QStringLiteral("total"), total},
        {QStringLiteral("status"), status},
        {QStringLiteral("created_at"), created_at},
    };
    // Adds the identifier keys from the LocalIds base, which the list above does not contain.
    writeTo(object);
    return object;
}

QVariant Sale::customerIdValue() const
{
    // Gives QML the customer id as text, or null for a sale without one.
    return variantOrNull(customer_id);
}

} // namespace tendaro
