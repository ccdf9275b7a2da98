#pragma once

#include "log/LogLevel.h"

#include <QDateTime>
#include <QString>

namespace tolmaren::log {

// One message record; takes the current time of the clock layer.
class LogMessage
{
public:
    LogMessage(const QString &text, const QString &source, const QString &sourceLocation, LogLevel level);

    QDateTime time;
    QString text;
    QString source;
    QString sourceLocation;
    LogLevel level;
};

} // namespace tolmaren::log
