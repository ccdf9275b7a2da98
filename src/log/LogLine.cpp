/*
 * Joins a record's local time, level, source and text into one line.
 */
#include "log/LogLine.h"

namespace tolmaren::log {

QString LogLine::format(const LogMessage &m)
{
    const QDateTime local = m.time.toLocalTime();
    QString line;
    // The fixed parts take 31 characters with a five-character label and 35 with DEEPTRACE, so 40
    // covers both.
    line.reserve(40 + m.source.size() + m.sourceLocation.size() + m.text.size());
    line += local.toString(QStringLiteral("dd/MM HH:mm:ss"));
    line += QLatin1Char('.');
    // Padded to three digits: 7 ms becomes 007.
    line += QStringLiteral("%1").arg(local.time().msec(), 3, 10, QLatin1Char('0'));
    line += QStringLiteral(" [");
    line += LogLevel::getLevelLabel(m.level);
    line += QStringLiteral("] [");
    line += m.source;
    line += QLatin1Char('.');
    line += m.sourceLocation;
    line += QStringLiteral("] ");
    line += m.text;
    return line;
}

} // namespace tolmaren::log
