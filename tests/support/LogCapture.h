#pragma once

#include "log/LogLevel.h"

#include <QString>
#include <QStringList>

namespace tolmaren::test {

// Routes every log message to memory for one test, at the given level, and
// catches debug-console lines. The router is reset afterwards.
class LogCapture
{
public:
    explicit LogCapture(log::LogLevel level = log::LogLevel::DEBUG);
    ~LogCapture();

    QStringList lines() const;       // formatted log lines
    QStringList consoleLines() const;
    bool contains(const QString &fragment) const;
    int count(const QString &fragment) const;
    void clear();
};

} // namespace tolmaren::test
