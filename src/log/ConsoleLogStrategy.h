#pragma once

#include "log/ILogStrategy.h"

namespace tolmaren::log {

// Writes log lines to the debug console, on a debugger runtime only.
class ConsoleLogStrategy : public ILogStrategy
{
public:
    void addMessage(const LogMessage &message) override;
};

} // namespace tolmaren::log
