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
    // A credit note giving back more than remains stays refused whatever
    // the next pull brings: other tills already gave those goods back.
    const bool refusedCreditNote
        = head.entity == QLatin1String("credit_note") && head.errorStatus == std::optional<int>(409);
    return head.id == outboxId && (refusesTheChange(head.errorStatus) || refusedCreditNote);
}

QString recordNameOf(const QJsonObject &payload)
{
    for (const char *key : {"name", "title", "legal_name", "customer_name"}) {
        const QString text = payload.value(QLatin1String(key)).toString().trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace tendaro
