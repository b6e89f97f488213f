#pragma once

#include <QDateTime>
#include <QString>

namespace tendaro::service {

class Database;

// Failed sign-ins counted per key (a phone number, a client's address), kept
// in the database so that every service process counts the same failures.
// From the `lockAfter`-th failure on, each failure locks the key for a time
// that doubles with every further one, up to `maxLockSeconds`. Tries still
// being checked count too, so that guesses sent all at once cannot slip past
// the count together. A key that has not failed for a day starts afresh.
// Both calls belong inside the request's transaction.
class SignInThrottle
{
public:
    struct Rule
    {
        int lockAfter = 5;
        qint64 firstLockSeconds = 30;
        qint64 maxLockSeconds = 3600;
    };

    SignInThrottle(QString scope, Rule rule) : m_scope(std::move(scope)), m_rule(rule) {}

    // Seconds the key must wait; 0 means the try may go ahead, and it is
    // counted as under way until finish().
    qint64 start(Database &db, const QString &key, const QDateTime &now);
    // `forget` clears the key's failures (a right password for a phone).
    void finish(Database &db, const QString &key, bool failed, bool forget, const QDateTime &now);

private:
    struct Entry
    {
        int failures = 0;
        int underWay = 0;
        QDateTime startedAt;
        QDateTime lastFailure;
        QDateTime lockedUntil;
    };

    Entry read(Database &db, const QString &key, const QDateTime &now);
    void write(Database &db, const QString &key, const Entry &entry);

    QString m_scope;
    Rule m_rule;
};

} // namespace tendaro::service
