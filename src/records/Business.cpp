/*
 * Reads a business from JSON and writes it back under the same five keys.
 */
#include "Business.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

Business Business::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    // Filled by position: the values must follow the order the members are declared in, and a swap
    // would still compile.
    return {text(source, "id"), text(source, "name", QStringLiteral("Business")), text(source, "phone_number"),
        text(source, "currency", QStringLiteral("KES")), text(source, "email")};
}

QJsonObject Business::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("phone_number"), phone_number},
        {QStringLiteral("currency"), currency},
        {QStringLiteral("email"), email},
    };
}

} // namespace tendaro
