/*
 * Backs DelayTimer with one single-shot QTimer whose timeout it passes on.
 */
#include "DelayTimer.h"

namespace tendaro {

QtDelayTimer::QtDelayTimer(QObject *parent) : DelayTimer(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DelayTimer::timeout);
}

} // namespace tendaro
