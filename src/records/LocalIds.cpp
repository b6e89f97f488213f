/*
 * Works out a record's identifiers from incoming JSON and writes them back out. Records that
 * derive from LocalIds call read() first when parsing and writeTo() last when serialising.
 */
#include "LocalIds.h"

#include "RecordFields.h"

namespace tendaro {

LocalIds LocalIds::read(const QJsonObject &source)
{
    LocalIds ids;
    const QJsonValue serverValue = source.value(QLatin1String("id"));
    // A numeric 0 means no server id, while the text "0" is not caught here and is kept as one.
    const bool isZero = serverValue.isDouble() && serverValue.toDouble() == 0;
    if (!detail::isEmptyValue(serverValue) && !isZero)
        ids.server_id = toText(serverValue);

    const QJsonValue localValue = source.value(QLatin1String("client_local_id"));
    if (!detail::isEmptyValue(localValue))
        ids.client_local_id = toText(localValue);
    else if (ids.server_id)
        ids.client_local_id = *ids.server_id;

    // Runs after both ids are settled: {"id": 0, "client_local_id": "a"} gives id "a" and no
    // server_id, {"id": "7"} gives "7" for all three.
    ids.id = ids.server_id.value_or(ids.client_local_id);
    return ids;
}

void LocalIds::writeTo(QJsonObject &target) const
{
    target.insert(QLatin1String("id"), id);
    target.insert(QLatin1String("client_local_id"), client_local_id);
    target.insert(QLatin1String("server_id"), detail::jsonOrNull(server_id));
}

QVariant LocalIds::serverIdValue() const
{
    return detail::variantOrNull(server_id);
}

} // namespace tendaro
