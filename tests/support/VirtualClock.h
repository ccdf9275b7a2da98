#pragma once

#include "platform/core/Scheduler.h"

#include <QDateTime>

#include <functional>

namespace tolmaren::test {

// Puts the scheduler on virtual time for the life of the fixture; time moves
// only when the test advances it.
class VirtualClock
{
public:
    explicit VirtualClock(const QDateTime &start = QDateTime(QDate(2024, 12, 20), QTime(12, 0)));
    ~VirtualClock();

    void advance(qint64 ms);
    void runDue();
    // Time moves on while nothing runs (the thread is busy drawing a frame).
    void stall(qint64 ms);
    qint64 now() const;
    QDateTime dateTime() const;
    void setDateTime(const QDateTime &dt);
};

// Waits in real time (for the event loop: network, decoders) up to timeoutMs
// for done, running what falls due on the virtual clock meanwhile.
bool waitFor(VirtualClock &clock, const std::function<bool()> &done, int timeoutMs = 15000);

} // namespace tolmaren::test
