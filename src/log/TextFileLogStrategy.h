#pragma once

#include "log/ILogStrategy.h"
#include "log/LogSource.h"

#include <memory>

namespace tolmaren::log {

class ILogger;

// One text file of log lines per run, under Tolmaren/Logs/<application id>/,
// moved aside past 3 MiB, with an hourly cleanup of files 2 days old.
class TextFileLogStrategy : public ILogStrategy
{
public:
    static constexpr qint64 MAX_FILE_SIZE = 3 * 1024 * 1024;
    static constexpr qint64 CLEAN_CHECK_PERIOD = 60 * 60 * 1000;

    TextFileLogStrategy();
    ~TextFileLogStrategy() override;

    void addMessage(const LogMessage &message) override;

    const QString LOCAL_PATH;
    const QString logName;
    int _keepPeriod = 2;

    unsigned fileCount() const { return _fileCount; }

private:
    void writeMessage(const QString &line);
    void reportLoggingError(const QString &error, const QString &line);
    void cleanFiles();
    LogSource self() const;

    unsigned _fileCount = 0;
    double _lastCleanCheckTime = 0;
    bool _supsendClean = false;
    std::shared_ptr<ILogger> m_log;
};

} // namespace tolmaren::log
