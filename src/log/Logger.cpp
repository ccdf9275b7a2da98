/*
 * Passes log calls on to the static LogsManager, which filters and writes them. The shorthands go
 * through log() with a fixed level, so all messages take one path. A logger stores only its source
 * name, so a change of level or output also reaches loggers already handed out.
 */
#include "log/Logger.h"

#include "log/LogsManager.h"

#include <QObject>

namespace tolmaren::log {

Logger::Logger(const QString &source)
    : m_source(source)
{
}

std::shared_ptr<ILogger> Logger::getLogger(const QString &source)
{
    return std::make_shared<Logger>(source);
}

std::shared_ptr<ILogger> Logger::getLogger(const QObject *object)
{
    // Only the class name is taken, so the logger keeps no pointer to the object and may outlive
    // it.
    return getLogger(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("null"));
}

void Logger::log(const LogSource &source, const QString &location, const QString &text, LogLevel level) const
{
    LogsManager::log(source, location, text, level);
}

void Logger::debug(const LogSource &s, const QString &l, const QString &t) const { log(s, l, t, LogLevel::DEBUG); }
void Logger::info(const LogSource &s, const QString &l, const QString &t) const { log(s, l, t, LogLevel::INFO); }
void Logger::error(const LogSource &s, const QString &l, const QString &t) const { log(s, l, t, LogLevel::ERROR); }
void Logger::warn(const LogSource &s, const QString &l, const QString &t) const { log(s, l, t, LogLevel::WARN); }
void Logger::tracemsg(const LogSource &s, const QString &l, const QString &t) const { log(s, l, t, LogLevel::TRACE); }
bool Logger::isError() const { return LogsManager::isError(); }
// These queries look at the level alone, not at whether logging is enabled or an output exists.
bool Logger::isWarn() const { return LogsManager::isWarn(); }
bool Logger::isInfo() const { return LogsManager::isInfo(); }
bool Logger::isDebug() const { return LogsManager::isDebug(); }
bool Logger::isTrace() const { return LogsManager::isTrace(); }
bool Logger::isDeepTrace() const { return LogsManager::isDeepTrace(); }

} // namespace tolmaren::log
