#pragma once

#include "log/LogMessage.h"

namespace tolmaren::log {

// The one text form of a message that the console and the text file write:
// "dd/MM HH:mm:ss.mmm [LEVEL] [source.location] text", without a line end.
class LogLine
{
public:
    static QString format(const LogMessage &message);
};

} // namespace tolmaren::log
