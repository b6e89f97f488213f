#include "Shift.h"

#include "RecordFields.h"

#include <QJsonArray>

namespace tendaro {

using namespace detail;

Shift Shift::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    Shift shift;
    shift.id = text(source, "id");
    shift.user_id = optionalText(source, "user_id");
    shift.user_name = text(source, "user_name");
    const QJsonValue status = source.value(QLatin1String("status"));
    shift.status = status.isString() && status.toString() == QLatin1String("closed") ? QStringLiteral("closed")
                                                                                     : QStringLiteral("open");
    shift.opened_at = text(source, "opened_at");
    shift.opening_float = text(source, "opening_float", QStringLiteral("0"));
    shift.opening_notes = text(source, "opening_notes");
    shift.closed_at = optionalText(source, "closed_at");
    shift.closing_cash = optionalText(source, "closing_cash");
    shift.expected_cash = optionalText(source, "expected_cash");
    shift.cash_difference = optionalText(source, "cash_difference");
    shift.cash_refunds = optionalText(source, "cash_refunds");
    shift.closing_notes = text(source, "closing_notes");
    shift.sale_count = number(source, "sale_count");
    shift.sales_total = text(source, "sales_total", QStringLiteral("0"));
    const QJsonObject payments = source.value(QLatin1String("payments")).toObject();
    for (auto it = payments.begin(); it != payments.end(); ++it)
        shift.payments.insert(it.key(), toText(it.value(), QStringLiteral("0")));
    for (const QJsonValue &method : source.value(QLatin1String("payment_methods")).toArray()) {
        if (method.isString() && shift.payments.contains(method.toString()) && !shift.payment_order.contains(method.toString()))
            shift.payment_order.append(method.toString());
    }
    return shift;
}

// Starts from payment_order and appends the map's other methods, which QMap yields sorted by key.
// An order of mpesa, cash with a further card payment gives mpesa, cash, card, so no payment is
// lost when the order is incomplete.
QStringList Shift::paymentMethods() const
{
    QStringList methods = payment_order;
    for (auto it = payments.cbegin(); it != payments.cend(); ++it) {
        if (!methods.contains(it.key()))
            methods.append(it.key());
    }
    return methods;
}

QJsonObject Shift::toJson() const
{
    QJsonObject paymentMap;
    for (auto it = payments.begin(); it != payments.end(); ++it)
        paymentMap.insert(it.key(), it.value());
    QJsonObject json {
        {QStringLiteral("id"), id},
        {QStringLiteral("user_id"), jsonOrNull(user_id)},
        {QStringLiteral("user_name"), user_name},
        {QStringLiteral("status"), status},
        {QStringLiteral("opened_at"), opened_at},
        {QStringLiteral("opening_float"), opening_float},
        {QStringLiteral("opening_notes"), opening_notes},
        {QStringLiteral("closed_at"), jsonOrNull(closed_at)},
        {QStringLiteral("closing_cash"), jsonOrNull(closing_cash)},
        {QStringLiteral("expected_cash"), jsonOrNull(expected_cash)},
        {QStringLiteral("cash_difference"), jsonOrNull(cash_difference)},
        {QStringLiteral("closing_notes"), closing_notes},
        {QStringLiteral("sale_count"), sale_count},
        {QStringLiteral("sales_total"), sales_total},
        {QStringLiteral("payments"), paymentMap},
        {QStringLiteral("payment_methods"), QJsonArray::fromStringList(payment_order)},
    };
    if (cash_refunds)
        json.insert(QStringLiteral("cash_refunds"), *cash_refunds);
    return json;
}

QVariant Shift::userIdValue() const
{
    return variantOrNull(user_id);
}
QVariant Shift::cashRefundsValue() const
{
    return variantOrNull(cash_refunds);
}
QVariant Shift::closedAtValue() const
{
    return variantOrNull(closed_at);
}
QVariant Shift::closingCashValue() const
{
    return variantOrNull(closing_cash);
}
QVariant Shift::expectedCashValue() const
{
    return variantOrNull(expected_cash);
}
QVariant Shift::cashDifferenceValue() const
{
    return variantOrNull(cash_difference);
}

// Copies the texts into a QVariantMap, which QML reads as an object. Its keys are sorted too, so
// the server's order has to come from payment_order.
QVariantMap Shift::paymentsValue() const
{
    QVariantMap map;
    for (auto it = payments.begin(); it != payments.end(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace tendaro
