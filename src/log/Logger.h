#pragma once

#include "log/ILogger.h"

class QObject;

#include <memory>

namespace tolmaren::log {

// The logger a component takes with Logger::getLogger(source) and keeps.
// Its source plays no part in what is written: each call names its object.
class Logger : public ILogger
{
public:
    explicit Logger(const QString &source);

    static std::shared_ptr<ILogger> getLogger(const QString &source);
    // An object is replaced by its class.
    static std::shared_ptr<ILogger> getLogger(const QObject *object);

    const QString &source() const { return m_source; }

    void log(const LogSource &source, const QString &location, const QString &text, LogLevel level) const override;
    void debug(const LogSource &source, const QString &location, const QString &text) const override;
    void info(const LogSource &source, const QString &location, const QString &text) const override;
    void error(const LogSource &source, const QString &location, const QString &text) const override;
    void warn(const LogSource &source, const QString &location, const QString &text) const override;
    void tracemsg(const LogSource &source, const QString &location, const QString &text = QString()) const override;
    bool isError() const override;
    bool isWarn() const override;
    bool isInfo() const override;
    bool isDebug() const override;
    bool isTrace() const override;
    bool isDeepTrace() const override;

private:
    QString m_source;
};

} // namespace tolmaren::log
