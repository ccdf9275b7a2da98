/*
 * Sends formatted log lines to the platform's debug console; without a debugger, formatting is
 * skipped too.
 */
#include "log/ConsoleLogStrategy.h"

#include "log/LogLine.h"
#include "platform/core/Platform.h"

namespace tolmaren::log {

void ConsoleLogStrategy::addMessage(const LogMessage &message)
{
    if (platform::Platform::isDebugger())
        platform::Platform::debugConsole(LogLine::format(message));
}

} // namespace tolmaren::log
