/*
 * Wraps a Scheduler id as a handle, with 0 meaning no call, since real ids start at 1. Copies
 * share the same call.
 */
#include "platform/core/Timeout.h"

#include "platform/core/Timer.h"

namespace tolmaren::platform {

Timeout Timeout::after(double delayMs, Scheduler::Callback cb, const QObject *context)
{
    return Timeout(Scheduler::instance().schedule(Timer::clampDelay(delayMs), std::move(cb), context));
}

bool Timeout::pending() const
{
    return m_id != 0 && Scheduler::instance().isPending(m_id);
}

void Timeout::cancel()
{
    if (m_id) {
        Scheduler::instance().cancel(m_id);
        m_id = 0;
    }
}

} // namespace tolmaren::platform
