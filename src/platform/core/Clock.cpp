/*
 * Forwards its readings to the one Scheduler, so under virtual time they follow the test's clock.
 */
#include "platform/core/Clock.h"

#include "platform/core/Scheduler.h"

namespace tolmaren::platform {

qint64 Clock::monotonicMs()
{
    return Scheduler::instance().now();
}

QDateTime Clock::now()
{
    return Scheduler::instance().currentDateTime();
}

qint64 Clock::currentMSecsSinceEpoch()
{
    return now().toMSecsSinceEpoch();
}

} // namespace tolmaren::platform
