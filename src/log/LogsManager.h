#pragma once

#include "log/ILogStrategy.h"
#include "log/LogLevel.h"
#include "log/LogSource.h"

#include <memory>
#include <optional>

namespace tolmaren::log {

// The static log router: filters by level and hands messages to the one
// current output.
class LogsManager
{
public:
    LogsManager() = delete;

    static bool enabled();
    static void setEnabled(bool on);
    static LogLevel logLevel();
    static void setLogLevel(LogLevel level);

    // The kind text; empty optional when none was set.
    static std::optional<QString> logStrategyType();
    // Stores the kind and makes a new output for it at once.
    static void setLogStrategyType(const std::optional<QString> &kind);

    static void addMessage(const LogMessage &message);
    // The text goes without the user information (name and password) of
    // any address in it.
    static void log(const LogSource &source, const QString &location, const QString &text, LogLevel level);
    static QString withoutUserInfo(const QString &text);

    static QString getShortInstanceName(const LogSource &source) { return source.shortInstanceName(); }
    static QString getShortClassName(const LogSource &source) { return source.shortClassName(); }

    static bool isError() { return true; }
    static bool isWarn();
    static bool isInfo();
    static bool isDebug();
    static bool isTrace();
    static bool isDeepTrace();

    // Tests: back to the start state of the current runtime, or an output of
    // the test's own.
    static void resetForTests();
    static void setLogStrategyForTests(std::unique_ptr<ILogStrategy> output);

protected:
    static void updateLogStrategy();
};

} // namespace tolmaren::log
