/*
 * Reads a claim from JSON and writes it back under the same five keys.
 */
#include "Claim.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

Claim Claim::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    // Filled by position in the members' declared order; all are texts, so a swap would go
    // unnoticed.
    return {text(source, "id"), text(source, "purchase_order_id"), text(source, "reason"), text(source, "quantity"),
        text(source, "status")};
}

QJsonObject Claim::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("purchase_order_id"), purchase_order_id},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("status"), status},
    };
}

} // namespace tendaro
