#include "log/LogsManager.h"

#include "log/ConsoleLogStrategy.h"
#include "log/LogStrategyType.h"
#include "log/TextFileLogStrategy.h"
#include "log/XmlFileLogStrategy.h"
#include "platform/core/Platform.h"

#include <QRegularExpression>

namespace tolmaren::log {

namespace {
struct RouterState {
    RouterState() { reset(); }
    void reset()
    {
        output.reset();
        enabled = true;
        level = LogLevel::DEBUG;
        // Without a debugger no kind is set, so log() drops messages until a kind or an output is
        // given.
        if (platform::Platform::isDebugger())
            kind = QString::fromLatin1(LogStrategyType::CONSOLE);
        else
            kind.reset();
    }
    std::unique_ptr<ILogStrategy> output;
    bool enabled = true;
    LogLevel level = LogLevel::DEBUG;
    std::optional<QString> kind;
};

RouterState &router()
{
    // Built on first use, so logging also works while other static objects are being constructed.
    static RouterState s;
    return s;
}
} // namespace

bool LogsManager::enabled() { return router().enabled; }
void LogsManager::setEnabled(bool on) { router().enabled = on; }
LogLevel LogsManager::logLevel() { return router().level; }
void LogsManager::setLogLevel(LogLevel level) { router().level = level; }
std::optional<QString> LogsManager::logStrategyType() { return router().kind; }

void LogsManager::setLogStrategyType(const std::optional<QString> &kind)
{
    router().kind = kind;
    updateLogStrategy();
}

void LogsManager::updateLogStrategy()
{
    RouterState &r = router();
    const QString kind = r.kind.value_or(QString());
    std::unique_ptr<ILogStrategy> made;
    if (kind == QLatin1String(LogStrategyType::XML_FILE)) {
        made = std::make_unique<XmlFileLogStrategy>();
    } else if (kind == QLatin1String(LogStrategyType::TEXT_FILE)) {
        made = std::make_unique<TextFileLogStrategy>();
    } else {
        // A missing or unknown kind falls back to the console, and the stored kind is changed to
        // match what is really in use.
        r.kind = QString::fromLatin1(LogStrategyType::CONSOLE);
        made = std::make_unique<ConsoleLogStrategy>();
    }
    // Replaced only after the new output exists, so a constructor that throws leaves the old one
    // in place.
    r.output = std::move(made);
}

void LogsManager::addMessage(const LogMessage &message)
{
    RouterState &r = router();
    // The output is made late: reset() sets a kind at most, and the first message builds its
    // output.
    if (!r.output && r.kind)
        updateLogStrategy();
    // Lower numbers are more severe: at DEBUG (3), levels 0 to 3 pass and TRACE (4) is dropped.
    if (r.output && r.enabled && message.level.value <= r.level.value)
        r.output->addMessage(message);
}

void LogsManager::log(const LogSource &source, const QString &location, const QString &text, LogLevel level)
{
    RouterState &r = router();
    // Spare the record when nothing could take it.
    if (!r.enabled || level.value > r.level.value || (!r.output && !r.kind))
        return;
    // The source reads like "Board#12": short class name, then debugId or short instance name.
    addMessage(LogMessage(withoutUserInfo(text), source.shortClassName() + QLatin1Char('#') + source.shortInstanceName(),
                          location, level));
}

QString LogsManager::withoutUserInfo(const QString &text)
{
    // A cheap test that spares most texts the regular expression.
    if (!text.contains(QLatin1Char('@')) || !text.contains(QStringLiteral("://")))
        return text;
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^\\s/?#@]*@"));
    QString cleaned = text;
    cleaned.replace(userInfo, QStringLiteral("\\1"));
    return cleaned;
}

bool LogsManager::isWarn() { return router().level.value >= LogLevel::WARN.value; }
bool LogsManager::isInfo() { return router().level.value >= LogLevel::INFO.value; }
bool LogsManager::isDebug() { return router().level.value >= LogLevel::DEBUG.value; }
bool LogsManager::isTrace() { return router().level.value >= LogLevel::TRACE.value; }
bool LogsManager::isDeepTrace() { return router().level.value >= LogLevel::DEEPTRACE.value; }

void LogsManager::resetForTests()
{
    router().reset();
}

void LogsManager::setLogStrategyForTests(std::unique_ptr<ILogStrategy> output)
{
    // The kind stays as it was; passing null while a kind is set makes the next message build that
    // kind's output again.
    router().output = std::move(output);
}

} // namespace tolmaren::log
