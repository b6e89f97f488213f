#pragma once

#include <QObject>
#include <QTimer>

namespace tendaro {

// A one-shot wait that starts afresh on every start(): the quiet time after
// the last keystroke of a search. Tests fire it by hand.
class DelayTimer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void timeout();
};

class QtDelayTimer final : public DelayTimer
{
    Q_OBJECT

public:
    explicit QtDelayTimer(QObject *parent = nullptr);
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// Fires only when the test says so.
class ManualDelayTimer final : public DelayTimer
{
    Q_OBJECT

public:
    using DelayTimer::DelayTimer;
    void start(int ms) override
    {
        m_interval = ms;
        m_active = true;
        ++m_starts;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const { return m_interval; }
    int starts() const { return m_starts; }
    // Fires when running, as the real timer would; false when it was not.
    bool fire()
    {
        if (!m_active)
            return false;
        m_active = false;
        Q_EMIT timeout();
        return true;
    }

private:
    bool m_active = false;
    int m_interval = 0;
    int m_starts = 0;
};

} // namespace tendaro
