#include "SyncQueue.h"

namespace tendaro {

bool refusesTheChange(std::optional<int> status)
{
    if (!status || *status < 400 || *status > 499)
        return false;
    return *status != 401 && *status != 408 && *status != 409 && *status != 429;
}

bool canSetAside(const SyncQueueState &state, qint64 outboxId)
{
    if (state.waiting.isEmpty())
        return false;
    const QueuedChange &head = state.waiting.first();
    // A credit note refused for giving back more than remains is refused
    // again however often it goes: no later pull makes more of the sale left.
    const bool refusedRefund = head.entity == QLatin1String("credit_note") && head.errorStatus == 409;
    // So is a row of the activity log that differs from the one the service keeps.
    const bool refusedActivity = head.entity == QLatin1String("activity") && head.errorStatus == 409;
    return head.id == outboxId && (refusesTheChange(head.errorStatus) || refusedRefund || refusedActivity);
}

QString recordNameOf(const QJsonObject &payload)
{
    // The first key with non-blank text wins: a blank name with the title Rent gives Rent.
    for (const char *key : {"name", "title", "legal_name", "customer_name"}) {
        const QString text = payload.value(QLatin1String(key)).toString().trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace tendaro
