#include "log/LogMessage.h"

#include "platform/core/Clock.h"

namespace tolmaren::log {

// The time is taken at construction, so a record written later still shows when it was made.
LogMessage::LogMessage(const QString &text_, const QString &source_, const QString &sourceLocation_, LogLevel level_)
    : time(platform::Clock::now())
    , text(text_)
    , source(source_)
    , sourceLocation(sourceLocation_)
    , level(level_)
{
}

} // namespace tolmaren::log
