/*
 * Reads a category from JSON and writes it back under the same two keys, id and name.
 */
#include "Category.h"

#include "RecordFields.h"

namespace tendaro {

using namespace detail;

Category Category::fromJson(const QJsonValue &value)
{
    const QJsonObject source = sourceObject(value);
    return {text(source, "id"), text(source, "name")};
}

QJsonObject Category::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

} // namespace tendaro
