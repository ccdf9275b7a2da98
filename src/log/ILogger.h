/*
 * Declares the logging calls components use: a general log(), shorthands with a fixed level, and
 * queries that let a caller skip building costly text.
 */
#pragma once

#include "log/LogLevel.h"
#include "log/LogSource.h"

#include <QString>

namespace tolmaren::log {

class ILogger
{
public:
    virtual ~ILogger() = default;
    virtual void log(const LogSource &source, const QString &location, const QString &text, LogLevel level) const = 0;
    virtual void debug(const LogSource &source, const QString &location, const QString &text) const = 0;
    virtual void info(const LogSource &source, const QString &location, const QString &text) const = 0;
    virtual void error(const LogSource &source, const QString &location, const QString &text) const = 0;
    virtual void warn(const LogSource &source, const QString &location, const QString &text) const = 0;
    // Default arguments follow the static type of the caller, so an override must repeat the same
    // default.
    virtual void tracemsg(const LogSource &source, const QString &location, const QString &text = QString()) const = 0;
    virtual bool isError() const = 0;
    virtual bool isWarn() const = 0;
    virtual bool isInfo() const = 0;
    virtual bool isDebug() const = 0;
    virtual bool isTrace() const = 0;
    // Deep trace has no shorthand: such a message goes through log() with LogLevel::DEEPTRACE.
    virtual bool isDeepTrace() const = 0;
};

} // namespace tolmaren::log
