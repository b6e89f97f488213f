#include "SignInThrottle.h"

namespace tendaro::service {

namespace {

constexpr qint64 kForgetSeconds = 24 * 3600;
constexpr qsizetype kPruneAbove = 10000;

} // namespace

qint64 SignInThrottle::start(const QString &key, const QDateTime &now)
{
    Entry &entry = m_entries[key];
    if (entry.failures > 0 && entry.underWay == 0 && entry.lastFailure.secsTo(now) > kForgetSeconds)
        entry = Entry();
    if (entry.lockedUntil.isValid() && entry.lockedUntil > now)
        return qMax<qint64>(1, now.secsTo(entry.lockedUntil));
    // Once the free tries are used up, one try at a time.
    if (entry.failures + entry.underWay >= m_rule.lockAfter && entry.underWay > 0)
        return 1;
    ++entry.underWay;
    if (m_entries.size() > kPruneAbove)
        prune(now);
    return 0;
}

void SignInThrottle::finish(const QString &key, bool failed, bool forget, const QDateTime &now)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    Entry &entry = *found;
    entry.underWay = qMax(0, entry.underWay - 1);
    if (failed) {
        ++entry.failures;
        entry.lastFailure = now;
        if (entry.failures >= m_rule.lockAfter) {
            const int doublings = qMin(entry.failures - m_rule.lockAfter, 20);
            entry.lockedUntil = now.addSecs(qMin(m_rule.maxLockSeconds, m_rule.firstLockSeconds << doublings));
        }
    } else if (forget) {
        entry.failures = 0;
        entry.lockedUntil = QDateTime();
    }
    if (entry.failures == 0 && entry.underWay == 0)
        m_entries.erase(found);
}

void SignInThrottle::prune(const QDateTime &now)
{
    m_entries.removeIf([&now](const QHash<QString, Entry>::iterator &it) {
        const Entry &entry = it.value();
        return entry.underWay == 0 && (!entry.lastFailure.isValid() || entry.lastFailure.secsTo(now) > kForgetSeconds)
               && !(entry.lockedUntil.isValid() && entry.lockedUntil > now);
    });
}

} // namespace tendaro::service
