#include "Sale.h"

#include "RecordFields.h"

#include <QJsonArray>

namespace tendaro {

using namespace detail;

SaleItem SaleItem::fromJson(const QJsonValue &value)
{
    const QJsonObject source = value.toObject();
    SaleItem item;
    item.product_id = text(source, "product_id");
    item.product_client_local_id = text(source, "product_client_local_id");
    item.name = text(source, "name", "product_name");
    item.quantity = number(source, "quantity");
    item.unit_price = text(source, "unit_price", QStringLiteral("0"));
    item.list_price = text(source, "list_price");
    item.vat_band = text(source, "vat_band");
    item.discount = text(source, "discount");
    item.cart_share = text(source, "cart_share");
    item.discount_reason = text(source, "discount_reason");
    item.line_total = text(source, "line_total");
    item.vat = text(source, "vat");
    return item;
}

QJsonObject SaleItem::toJson() const
{
    QJsonObject json{
        {QStringLiteral("product_id"), product_id},
        {QStringLiteral("product_client_local_id"), product_client_local_id},
        {QStringLiteral("name"), name},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("unit_price"), unit_price},
    };
    // Only what is known: a line from before reads back as it was.
    const auto put = [&json](const char *key, const QString &value) {
        if (!value.isEmpty())
            json.insert(QLatin1String(key), value);
    };
    put("list_price", list_price);
    put("vat_band", vat_band);
    put("discount", discount);
    put("cart_share", cart_share);
    put("discount_reason", discount_reason);
    put("line_total", line_total);
    put("vat", vat);
    return json;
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
    if (!customerId.isEmpty())
        sale.customer_id = customerId;
    sale.customer_name = text(source, "customer_name");
    for (const QJsonValue &item : listOrEmpty(source, "items"))
        sale.items.append(SaleItem::fromJson(item));
    for (const QJsonValue &payment : listOrEmpty(source, "payments"))
        sale.payments.append(SalePayment::fromJson(payment));
    sale.payment_method = text(source, "payment_method");
    sale.total = text(source, "total", "total_amount", QStringLiteral("0"));
    // Only the exact word marks a void sale; anything else was completed.
    const QJsonValue status = source.value(QLatin1String("status"));
    sale.status = status.isString() && status.toString() == QLatin1String("void") ? QStringLiteral("void")
                                                                                  : QStringLiteral("completed");
    sale.created_at = text(source, "created_at", "updated_at");
    sale.receipt_number = text(source, "receipt_number");
    sale.discount = text(source, "discount");
    sale.discount_reason = text(source, "discount_reason");
    sale.customer_tax_pin = text(source, "customer_tax_pin");
    sale.voided_by = text(source, "voided_by");
    sale.etims = EtimsStatus::fromJson(source.value(QLatin1String("etims")));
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
    const auto put = [&object](const char *key, const QString &value) {
        if (!value.isEmpty())
            object.insert(QLatin1String(key), value);
    };
    put("receipt_number", receipt_number);
    put("discount", discount);
    put("discount_reason", discount_reason);
    put("customer_tax_pin", customer_tax_pin);
    put("voided_by", voided_by);
    if (!etims.isEmpty())
        object.insert(QStringLiteral("etims"), etims.toJson());
    writeTo(object);
    return object;
}

QVariant Sale::customerIdValue() const
{
    // Gives QML the customer id as text, or null for a sale without one.
    return variantOrNull(customer_id);
}

} // namespace tendaro
