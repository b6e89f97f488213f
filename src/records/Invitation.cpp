/*
 * Reads an invitation from JSON and writes it back under the same four keys.
 */
#include "Invitation.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

Invitation Invitation::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    // Filled by position, so the values must keep the members' declared order.
    return {text(source, "id"), text(source, "phone_number"), text(source, "role"), text(source, "status")};
}

QJsonObject Invitation::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("phone_number"), phone_number},
        {QStringLiteral("role"), role},
        {QStringLiteral("status"), status},
    };
}

} // namespace tendaro
