/*
 * Converts requisitions between JSON and the struct; the lines stay raw JSON.
 */
#include "Requisition.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

Requisition Requisition::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    // Positional, in declaration order. If "lines" is missing or not an array, the list is empty.
    return {text(source, "id"), text(source, "title"), text(source, "status"), listOrEmpty(source, "lines")};
}

QJsonObject Requisition::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("status"), status},
        {QStringLiteral("lines"), lines},
    };
}

} // namespace tendaro
