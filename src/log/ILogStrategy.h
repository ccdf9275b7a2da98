#pragma once

#include "log/LogMessage.h"

namespace tolmaren::log {

// A log output.
class ILogStrategy
{
public:
    virtual ~ILogStrategy() = default;
    virtual void addMessage(const LogMessage &message) = 0;
};

} // namespace tolmaren::log
