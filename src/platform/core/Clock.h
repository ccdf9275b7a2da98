#pragma once

#include <QDateTime>

namespace tolmaren::platform {

// Readings of time for the rest of the system, all from the scheduler.
class Clock
{
public:
    // Monotonic milliseconds since start.
    static qint64 monotonicMs();
    // Current local date and time.
    static QDateTime now();
    // Milliseconds since 1970 of the current date.
    static qint64 currentMSecsSinceEpoch();
};

} // namespace tolmaren::platform
