#include "Member.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

Member Member::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    return {text(source, "id"), text(source, "name", "full_name"), text(source, "phone_number", "phone"),
        text(source, "role"), text(source, "status"), source.value(QLatin1String("has_pin")).toBool()};
}

QJsonObject Member::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("phone_number"), phone_number},
        {QStringLiteral("role"), role},
        {QStringLiteral("status"), status},
        {QStringLiteral("has_pin"), has_pin},
    };
}

} // namespace tendaro
