/*
 * Wraps a level number in a type of its own, with named constants that filters compare through
 * value.
 */
#pragma once

#include <QString>

namespace tolmaren::log {

// One of the six log levels; a lower value is more severe.
class LogLevel
{
public:
    constexpr explicit LogLevel(unsigned v) : value(v) {}

    // Only declared here, because the class is still incomplete inside its own body; the constexpr
    // definitions follow below it.
    static const LogLevel ERROR;
    static const LogLevel WARN;
    static const LogLevel INFO;
    static const LogLevel DEBUG;
    static const LogLevel TRACE;
    static const LogLevel DEEPTRACE;

    static QString getLevelLabel(const LogLevel &level);

    bool operator==(const LogLevel &o) const { return value == o.value; }

    unsigned value;
};

// Being inline, the constants can be defined in a header that many sources include.
inline constexpr LogLevel LogLevel::ERROR{0};
inline constexpr LogLevel LogLevel::WARN{1};
inline constexpr LogLevel LogLevel::INFO{2};
inline constexpr LogLevel LogLevel::DEBUG{3};
inline constexpr LogLevel LogLevel::TRACE{4};
inline constexpr LogLevel LogLevel::DEEPTRACE{5};

} // namespace tolmaren::log
