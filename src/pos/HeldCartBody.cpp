#include "HeldCartBody.h"

#include "records/Conversions.h"

#include <QJsonArray>
#include <QVariant>

#include <cmath>

namespace tendaro {

namespace {

QJsonValue discountJson(const Discount &discount)
{
    if (discount.kind == Discount::Kind::None)
        return QJsonValue::Null;
    return QJsonObject {
        {QLatin1String("kind"),
            discount.kind == Discount::Kind::Percent ? QLatin1String("percent") : QLatin1String("amount")},
        {QLatin1String("value"), discount.value}};
}

Discount discountOf(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const QString kind = o.value(QLatin1String("kind")).toString();
    const qint64 amount = o.value(QLatin1String("value")).toInteger();
    if (amount <= 0)
        return {};
    if (kind == QLatin1String("percent"))
        return Discount::percent(amount);
    if (kind == QLatin1String("amount"))
        return Discount::amount(amount);
    return {};
}

} // namespace

qint64 quantityMilli(const CartLine &line)
{
    return line.milli;
}

void setQuantityMilli(CartLine &line, qint64 milli)
{
    line.milli = std::max<qint64>(1, milli);
}

QJsonObject heldCartBody(const HeldCartContent &content, const CartModel &cart)
{
    QJsonArray lines;
    for (const CartLine &line : content.lines) {
        QJsonObject o {{QLatin1String("key"), line.key}, {QLatin1String("product_id"), line.product_id},
            {QLatin1String("product_client_local_id"), line.product_client_local_id},
            {QLatin1String("name"), line.name}, {QLatin1String("quantity_milli"), quantityMilli(line)},
            {QLatin1String("unit_price"), line.unit_price},
            {QLatin1String("vat_band"), QString(vatBandLetter(line.vat_band))},
            {QLatin1String("price_override"),
                line.price_override ? QJsonValue(*line.price_override) : QJsonValue::Null},
            {QLatin1String("discount"), discountJson(line.discount)},
            {QLatin1String("discount_reason"), line.discount_reason}};
        if (line.by_measure) {
            o.insert(QLatin1String("unit"), line.unit);
            o.insert(QLatin1String("by_measure"), true);
        }
        lines.append(o);
    }
    QJsonObject body {{QLatin1String("lines"), lines}, {QLatin1String("discount"), discountJson(content.cartDiscount)},
        {QLatin1String("discount_reason"), content.cartDiscountReason},
        {QLatin1String("total_cents"), cart.priced().total}, {QLatin1String("items"), cart.itemCount()}};
    if (content.customer)
        body.insert(QLatin1String("customer"), QJsonObject::fromVariantMap(*content.customer));
    if (content.taxPin)
        body.insert(QLatin1String("customer_tax_pin"), *content.taxPin);
    return body;
}

HeldCartContent heldCartContent(const QJsonObject &body)
{
    HeldCartContent content;
    for (const QJsonValue &value : body.value(QLatin1String("lines")).toArray()) {
        const QJsonObject o = value.toObject();
        CartLine line;
        line.key = o.value(QLatin1String("key")).toString();
        line.product_id = o.value(QLatin1String("product_id")).toString(line.key);
        line.product_client_local_id = o.value(QLatin1String("product_client_local_id")).toString();
        line.name = o.value(QLatin1String("name")).toString();
        setQuantityMilli(line, o.value(QLatin1String("quantity_milli")).toInteger(1000));
        line.unit_price = o.value(QLatin1String("unit_price")).toString();
        line.unit_value = toNumber(line.unit_price);
        line.list_cents = centsFromText(line.unit_price).value_or(0);
        line.vat_band = vatBandFromLetter(o.value(QLatin1String("vat_band")).toString()).value_or(VatBand::D);
        if (const QJsonValue override = o.value(QLatin1String("price_override")); override.isDouble())
            line.price_override = override.toInteger();
        line.discount = discountOf(o.value(QLatin1String("discount")));
        line.discount_reason = o.value(QLatin1String("discount_reason")).toString();
        line.unit = o.value(QLatin1String("unit")).toString();
        line.by_measure = o.value(QLatin1String("by_measure")).toBool();
        if (!line.key.isEmpty())
            content.lines.append(line);
    }
    content.cartDiscount = discountOf(body.value(QLatin1String("discount")));
    content.cartDiscountReason = body.value(QLatin1String("discount_reason")).toString();
    if (const QJsonValue customer = body.value(QLatin1String("customer")); customer.isObject())
        content.customer = customer.toObject().toVariantMap();
    if (const QJsonValue pin = body.value(QLatin1String("customer_tax_pin")); pin.isString())
        content.taxPin = pin.toString();
    return content;
}

} // namespace tendaro
