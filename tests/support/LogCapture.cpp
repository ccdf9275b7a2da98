#include "support/LogCapture.h"

#include "log/ILogStrategy.h"
#include "log/LogLine.h"
#include "log/LogsManager.h"
#include "platform/core/Platform.h"

#include <memory>

namespace tolmaren::test {

namespace {
QStringList &captured()
{
    static QStringList l;
    return l;
}
QStringList &console()
{
    static QStringList l;
    return l;
}

class CaptureStrategy : public log::ILogStrategy
{
public:
    void addMessage(const log::LogMessage &message) override { captured().append(log::LogLine::format(message)); }
};
} // namespace

LogCapture::LogCapture(log::LogLevel level)
{
    clear();
    // The reset comes before the level and strategy are set, so that it cannot undo them.
    log::LogsManager::resetForTests();
    log::LogsManager::setLogLevel(level);
    log::LogsManager::setLogStrategyForTests(std::make_unique<CaptureStrategy>());
    platform::Platform::setDebugConsoleSink([](const QString &line) { console().append(line); });
}

LogCapture::~LogCapture()
{
    platform::Platform::setDebugConsoleSink(nullptr);
    log::LogsManager::resetForTests();
}

QStringList LogCapture::lines() const { return captured(); }
QStringList LogCapture::consoleLines() const { return console(); }

bool LogCapture::contains(const QString &fragment) const
{
    return count(fragment) > 0;
}

int LogCapture::count(const QString &fragment) const
{
    // Counts lines, not occurrences: a fragment found twice in one line adds one. Console lines
    // are not searched.
    int n = 0;
    for (const QString &l : captured())
        n += l.contains(fragment) ? 1 : 0;
    return n;
}

void LogCapture::clear()
{
    captured().clear();
    console().clear();
}

} // namespace tolmaren::test
