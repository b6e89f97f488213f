#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tendaro {

// One change of the till, waiting in the outbox or set aside from it.
struct QueuedChange
{
    qint64 id = 0; // the outbox row's id, or the set-aside row's
    QString entity; // "product", "sale"...
    QString action; // "create", "update" or "delete"
    QString recordKey; // the record's client_local_id
    QString recordName; // what the record is called, when its payload says
    QString since; // when the change was made (ISO)
    int attempts = 0;
    QString error; // the last failure, empty when none
    std::optional<int> errorStatus; // the HTTP status of that failure
    QString setAsideAt; // set-aside rows only
    QJsonObject payload;
};

// The outbox of the current business as the Sync screen shows it.
struct SyncQueueState
{
    QList<QueuedChange> waiting; // in the order they are sent
    QList<QueuedChange> setAside; // oldest first
};

// Whether the server's answer refuses the change itself, so that sending it
// again unchanged would only be refused again. Not: a lost sign-in (401), a
// timeout (408), a conflict the next pull resolves (409), a rate limit (429),
// any server fault or no answer at all.
bool refusesTheChange(std::optional<int> status);

// A waiting change that may be set aside: the first in line, refused (a
// credit note's conflict included).
bool canSetAside(const SyncQueueState &state, qint64 outboxId);

// What the record is called, from its payload: name, title or legal name.
QString recordNameOf(const QJsonObject &payload);

} // namespace tendaro
