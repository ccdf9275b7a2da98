/*
 * Each timeout measures the gap since the one before and keeps the largest: after a restart, turns
 * at 5, 12 and 90 ms leave 78.
 */
#include "support/StallWatch.h"

namespace tolmaren::test {

StallWatch::StallWatch()
{
    m_timer.setInterval(0);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StallWatch::onTurn);
    restart();
    m_timer.start();
}

void StallWatch::restart()
{
    m_clock.start();
    m_last = 0;
    m_longest = 0;
}

void StallWatch::onTurn()
{
    const qint64 now = m_clock.elapsed();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
}

} // namespace tolmaren::test
