#pragma once

namespace tolmaren::log {

// Texts naming the log outputs.
struct LogStrategyType {
    static constexpr const char *CONSOLE = "console";
    static constexpr const char *XML_FILE = "xmlFile";
    static constexpr const char *TEXT_FILE = "textFile";
};

} // namespace tolmaren::log
