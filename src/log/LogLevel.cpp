/*
 * Turns a level number into its log label.
 */
#include "log/LogLevel.h"

namespace tolmaren::log {

QString LogLevel::getLevelLabel(const LogLevel &level)
{
    switch (level.value) {
    case 0: return QStringLiteral("ERROR");
    // Padded to five characters, to line up with ERROR and DEBUG.
    case 1: return QStringLiteral("WARN ");
    case 2: return QStringLiteral("INFO ");
    case 3: return QStringLiteral("DEBUG");
    case 4: return QStringLiteral("TRACE");
    case 5: return QStringLiteral("DEEPTRACE");
    // A level built with 7 gives "LEVEL 7".
    default: return QStringLiteral("LEVEL ") + QString::number(level.value);
    }
}

} // namespace tolmaren::log
