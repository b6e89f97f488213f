/*
 * Counts whole seconds down on the ticks of an exchangeable source. The source runs only while
 * seconds remain: start(3) reports 3, then 2, 1 and 0, and stops it.
 */
#include "Countdown.h"

namespace tendaro {

TimerTickSource::TimerTickSource(QObject *parent, int intervalMs)
    : TickSource(parent)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TickSource::tick);
}

Countdown::Countdown(TickSource *source, QObject *parent)
    : QObject(parent)
{
    // A given source is not owned here; the default timer is a child of this object.
    setTickSource(source ? source : new TimerTickSource(this));
}

void Countdown::setTickSource(TickSource *source)
{
    // The old source is silenced first, so one second is never counted twice.
    if (m_source) {
        m_source->stop();
        disconnect(m_source, nullptr, this, nullptr);
    }
    m_source = source;
    connect(m_source, &TickSource::tick, this, &Countdown::onTick);
    if (m_remaining > 0)
        m_source->start();
}

void Countdown::start(int seconds)
{
    m_source->stop();
    set(qMax(0, seconds));
    // Restarting the source makes the first step a full second after the start.
    if (m_remaining > 0)
        m_source->start();
}

void Countdown::onTick()
{
    if (m_remaining <= 0) {
        m_source->stop();
        return;
    }
    set(m_remaining - 1);
    // Checked again after the signal, since a listener may have called start() on reaching 0.
    if (m_remaining == 0)
        m_source->stop();
}

void Countdown::set(int seconds)
{
    if (seconds == m_remaining)
        return;
    m_remaining = seconds;
    Q_EMIT remainingChanged(m_remaining);
}

} // namespace tendaro
