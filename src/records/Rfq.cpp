/*
 * Converts between JSON and the Rfq struct.
 */
#include "Rfq.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

Rfq Rfq::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    // Positional, in declaration order. "public_token" is read only when "token" is absent or
    // empty; toJson() writes just "token".
    return {text(source, "id"), text(source, "title"), text(source, "status"), text(source, "token", "public_token")};
}

QJsonObject Rfq::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("status"), status},
        {QStringLiteral("token"), token},
    };
}

} // namespace tendaro
