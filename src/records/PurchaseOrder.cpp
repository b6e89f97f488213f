/*
 * Converts purchase orders between JSON and the struct, passing the order lines through as raw
 * JSON without interpreting them.
 */
#include "PurchaseOrder.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

PurchaseOrder PurchaseOrder::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    // Matched to the fields by position, so keep the declaration order. No default sourcing is
    // filled in here; kDirectPurchase is not applied on reading.
    return {text(source, "id"), text(source, "number"), text(source, "supplier_id"), text(source, "supplier_name"),
        text(source, "status"), text(source, "sourcing"), listOrEmpty(source, "lines")};
}

QJsonObject PurchaseOrder::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("number"), number},
        {QStringLiteral("supplier_id"), supplier_id},
        {QStringLiteral("supplier_name"), supplier_name},
        {QStringLiteral("status"), status},
        {QStringLiteral("sourcing"), sourcing},
        {QStringLiteral("lines"), lines},
    };
}

} // namespace tendaro
