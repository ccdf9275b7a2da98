/*
 * Forwards every call to the single Scheduler instance, so all fixtures share one virtual time.
 */
#include "support/VirtualClock.h"

#include <QTest>

namespace tolmaren::test {

using platform::Scheduler;

VirtualClock::VirtualClock(const QDateTime &start)
{
    Scheduler::useVirtualTime(start);
}

VirtualClock::~VirtualClock()
{
    // The scheduler stays on virtual time, as the test main set it.
    Scheduler::useVirtualTime();
}

void VirtualClock::advance(qint64 ms)
{
    Scheduler::instance().advance(ms);
}

void VirtualClock::runDue()
{
    Scheduler::instance().runDue();
}

void VirtualClock::stall(qint64 ms)
{
    Scheduler::instance().stall(ms);
}

qint64 VirtualClock::now() const
{
    return Scheduler::instance().now();
}

QDateTime VirtualClock::dateTime() const
{
    return Scheduler::instance().currentDateTime();
}

void VirtualClock::setDateTime(const QDateTime &dt)
{
    Scheduler::instance().setVirtualDateTime(dt);
}

bool waitFor(VirtualClock &clock, const std::function<bool()> &done, int timeoutMs)
{
    // Due work runs before each check, so done() sees its effects; work set for a later virtual
    // time stays pending however long this waits.
    return QTest::qWaitFor([&] {
        clock.runDue();
        return done();
    }, timeoutMs);
}

} // namespace tolmaren::test
