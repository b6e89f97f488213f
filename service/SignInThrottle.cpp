/*
 * Turns each sign-in try into a row of failures, tries under way and a lock time, and decides from
 * it whether the next try may go ahead. start() refuses or counts a try, and finish() must follow
 * with the outcome, under the same key. Both load the row through read() and save it through
 * write(), inside one transaction, so that two processes cannot both act on the same old count.
 */
#include "SignInThrottle.h"

#include "Database.h"

#include <atomic>

namespace tendaro::service {

namespace {

constexpr qint64 kForgetSeconds = 24 * 3600;
// A try under way longer than this died with its process: it no longer counts.
constexpr qint64 kTrySeconds = 120;
// Old keys are swept once in this many tries.
constexpr int kSweepEvery = 1000;

QString stamp(const QDateTime &time) { return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString(); }
// Null for no time, which the IS NULL tests of the sweep in start() rely on.
QVariant stored(const QDateTime &time) { return time.isValid() ? QVariant(stamp(time)) : QVariant(); }
QDateTime timeOf(const QVariant &value) { return QDateTime::fromString(value.toString(), Qt::ISODateWithMs); }

} // namespace

SignInThrottle::Entry SignInThrottle::read(Database &db, const QString &key, const QDateTime &now)
{
    // The row is made first, so that the read below can hold it until the
    // transaction ends, whichever process tries the key at the same moment.
    db.exec(QStringLiteral("INSERT INTO sign_in_limits (scope, key) VALUES ($1, $2) ON CONFLICT DO NOTHING"), {m_scope, key});
    const auto row = db.row(QStringLiteral("SELECT * FROM sign_in_limits WHERE scope = $1 AND key = $2") + db.forUpdate(),
                            {m_scope, key});
    Entry entry;
    if (!row)
        return entry;
    entry.failures = row->value(QStringLiteral("failures")).toInt();
    entry.underWay = row->value(QStringLiteral("under_way")).toInt();
    entry.startedAt = timeOf(row->value(QStringLiteral("started_at")));
    entry.lastFailure = timeOf(row->value(QStringLiteral("last_failure")));
    entry.lockedUntil = timeOf(row->value(QStringLiteral("locked_until")));
    // startedAt is the time of the newest try, so several tries under way are dropped together,
    // once the newest is over 120 seconds old.
    if (entry.underWay > 0 && (!entry.startedAt.isValid() || entry.startedAt.secsTo(now) > kTrySeconds))
        entry.underWay = 0;
    return entry;
}

void SignInThrottle::write(Database &db, const QString &key, const Entry &entry)
{
    // A key with nothing counted needs no row; deleting it also undoes the insert made in read().
    if (entry.failures == 0 && entry.underWay == 0) {
        db.exec(QStringLiteral("DELETE FROM sign_in_limits WHERE scope = $1 AND key = $2"), {m_scope, key});
        return;
    }
    db.exec(QStringLiteral("UPDATE sign_in_limits SET failures = $3, under_way = $4, started_at = $5, last_failure = $6, "
                           "locked_until = $7 WHERE scope = $1 AND key = $2"),
            {m_scope, key, entry.failures, entry.underWay, stored(entry.startedAt), stored(entry.lastFailure),
             stored(entry.lockedUntil)});
}

qint64 SignInThrottle::start(Database &db, const QString &key, const QDateTime &now)
{
    static std::atomic<int> tries{0};
    // The counter is shared by all throttles of the process, but a sweep covers only the scope of
    // the one that reached it.
    if (++tries % kSweepEvery == 0)
        db.exec(QStringLiteral("DELETE FROM sign_in_limits WHERE scope = $1 AND (under_way = 0 OR started_at < $3) "
                               "AND (last_failure IS NULL OR last_failure < $2) AND (locked_until IS NULL OR locked_until < $4)"),
                {m_scope, stamp(now.addSecs(-kForgetSeconds)), stamp(now.addSecs(-kTrySeconds)), stamp(now)});

    Entry entry = read(db, key, now);
    if (entry.failures > 0 && entry.underWay == 0 && entry.lastFailure.secsTo(now) > kForgetSeconds)
        entry = Entry();
    if (entry.lockedUntil.isValid() && entry.lockedUntil > now) {
        write(db, key, entry);
        // At least 1, since secsTo() drops part seconds and 0 would let the try go ahead.
        return qMax<qint64>(1, now.secsTo(entry.lockedUntil));
    }
    // Once the free tries are used up, one try at a time.
    if (entry.failures + entry.underWay >= m_rule.lockAfter && entry.underWay > 0) {
        write(db, key, entry);
        return 1;
    }
    ++entry.underWay;
    entry.startedAt = now;
    write(db, key, entry);
    return 0;
}

void SignInThrottle::finish(Database &db, const QString &key, bool failed, bool forget, const QDateTime &now)
{
    Entry entry = read(db, key, now);
    // read() may already have dropped this try as too old, so the count stops at 0.
    entry.underWay = qMax(0, entry.underWay - 1);
    if (failed) {
        ++entry.failures;
        entry.lastFailure = now;
        if (entry.failures >= m_rule.lockAfter) {
            // With the default rule, failure 5 locks for 30 seconds, failure 6 for 60 and failure
            // 12 for 3600 instead of 3840. The limit of 20 keeps the shift from overflowing.
            const int doublings = qMin(entry.failures - m_rule.lockAfter, 20);
            entry.lockedUntil = now.addSecs(qMin(m_rule.maxLockSeconds, m_rule.firstLockSeconds << doublings));
        }
    } else if (forget) {
        entry.failures = 0;
        entry.lockedUntil = QDateTime();
    }
    write(db, key, entry);
}

} // namespace tendaro::service
