#include "platform/core/Timer.h"

#include <QPointer>

#include <cmath>

namespace tolmaren::platform {

qint64 Timer::clampDelay(double delayMs)
{
    if (std::isnan(delayMs) || delayMs <= 0)
        return 0;
    if (delayMs >= double(MAX_DELAY))
        return MAX_DELAY;
    return qint64(delayMs);
}

Timer::Timer(double delayMs, int repeatCount, QObject *parent)
    : QObject(parent)
    , m_delay(clampDelay(delayMs))
    , m_repeatCount(repeatCount < 0 ? 0 : repeatCount)
{
}

Timer::~Timer()
{
    stop();
}

void Timer::setDelay(double delayMs)
{
    m_delay = clampDelay(delayMs);
    if (running()) {
        Scheduler::instance().cancel(m_pending);
        m_pending = 0;
        arm();
    }
}

void Timer::setRepeatCount(int count)
{
    m_repeatCount = count < 0 ? 0 : count;
    if (running() && m_repeatCount > 0 && m_currentCount >= m_repeatCount)
        stop();
}

void Timer::start()
{
    if (running())
        return;
    arm();
}

void Timer::stop()
{
    if (m_pending) {
        Scheduler::instance().cancel(m_pending);
        m_pending = 0;
    }
}

void Timer::reset()
{
    stop();
    m_currentCount = 0;
}

void Timer::arm(bool afterTick)
{
    // An endless timer without delay still lets a millisecond pass between
    // ticks; otherwise its ticks would never let time move on.
    const qint64 delay = afterTick && m_delay == 0 && m_repeatCount == 0 ? 1 : m_delay;
    m_pending = Scheduler::instance().schedule(delay, [this] { fire(); }, this);
}

void Timer::fire()
{
    m_pending = 0;
    ++m_currentCount;
    const bool last = m_repeatCount > 0 && m_currentCount >= m_repeatCount;
    if (!last)
        arm(true);
    // A tick handler may drop the timer (its owner finalized).
    const QPointer<Timer> self(this);
    emit timer();
    if (last && self)
        emit timerComplete();
}

} // namespace tolmaren::platform
