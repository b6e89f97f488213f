#pragma once

#include <QObject>
#include <QTimer>

namespace tendaro {

// Something that ticks while started (once a second unless told); tests drive it by hand.
class TickSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void tick();
};

class TimerTickSource final : public TickSource
{
    Q_OBJECT

public:
    explicit TimerTickSource(QObject *parent = nullptr, int intervalMs = 1000);
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// Whole seconds left of a wait, counted down by one per tick until 0.
class Countdown : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int remaining READ remaining NOTIFY remainingChanged)

public:
    // Without a source it makes its own one-second timer.
    explicit Countdown(TickSource *source = nullptr, QObject *parent = nullptr);

    int remaining() const { return m_remaining; }
    void start(int seconds);
    void setTickSource(TickSource *source);

Q_SIGNALS:
    void remainingChanged(int remaining);

private:
    void onTick();
    void set(int seconds);

    TickSource *m_source = nullptr;
    int m_remaining = 0;
};

} // namespace tendaro
