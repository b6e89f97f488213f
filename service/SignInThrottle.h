#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace tendaro::service {

// Failed sign-ins counted per key (a phone number, a client's address). From
// the `lockAfter`-th failure on, each failure locks the key for a time that
// doubles with every further one, up to `maxLockSeconds`. Tries still being
// checked count too, so that guesses sent all at once cannot slip past the
// count together. A key that has not failed for a day starts afresh.
class SignInThrottle
{
public:
    struct Rule
    {
        int lockAfter = 5;
        qint64 firstLockSeconds = 30;
        qint64 maxLockSeconds = 3600;
    };

    explicit SignInThrottle(Rule rule) : m_rule(rule) {}

    // Seconds the key must wait; 0 means the try may go ahead, and it is
    // counted as under way until finish().
    qint64 start(const QString &key, const QDateTime &now);
    // `forget` clears the key's failures (a right password for a phone).
    void finish(const QString &key, bool failed, bool forget, const QDateTime &now);

private:
    struct Entry
    {
        int failures = 0;
        int underWay = 0;
        QDateTime lastFailure;
        QDateTime lockedUntil;
    };

    void prune(const QDateTime &now);

    Rule m_rule;
    QHash<QString, Entry> m_entries;
};

} // namespace tendaro::service
