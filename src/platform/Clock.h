#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tendaro {

// Time and identifiers come through these so tests can pin them.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime nowUtc() const = 0;

    // The process-wide clock; the system clock unless a test installs another.
    static Clock &instance();
    static void setInstance(Clock *clock); // nullptr restores the system clock
};

class SystemClock final : public Clock
{
public:
    QDateTime nowUtc() const override { return QDateTime::currentDateTimeUtc(); }
};

class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime nowUtc() const override { return m_now; }
    void set(QDateTime now) { m_now = std::move(now); }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};

class UuidSource
{
public:
    virtual ~UuidSource() = default;
    // A random version-4 UUID in lower-case hyphenated form, without braces.
    virtual QString newUuid() = 0;

    static UuidSource &instance();
    static void setInstance(UuidSource *source); // nullptr restores the system source
};

class SystemUuidSource final : public UuidSource
{
public:
    QString newUuid() override { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
};

// Predictable identifiers for tests: 00000000-0000-4000-8000-000000000001, ...
class SequenceUuidSource final : public UuidSource
{
public:
    QString newUuid() override
    {
        return QStringLiteral("00000000-0000-4000-8000-%1").arg(++m_next, 12, 10, QLatin1Char('0'));
    }

private:
    qint64 m_next = 0;
};

} // namespace tendaro
