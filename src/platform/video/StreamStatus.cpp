/*
 * Builds status values and turns them into text. of() takes no level but derives it from the code
 * through levelOf(), so the two agree in what it returns. toString() joins the texts of code and
 * level with the description.
 */
#include "platform/video/StreamStatus.h"

namespace tolmaren::platform::video {

StreamStatus StreamStatus::of(Code code, const QString &description)
{
    StreamStatus s;
    s.code = code;
    s.level = levelOf(code);
    s.description = description;
    return s;
}

StreamStatus::Level StreamStatus::levelOf(Code code)
{
    // Four failures are errors and every other code is a plain status, so a new failure code must
    // be listed here or it goes out as Status. This mapping does not give Warning.
    switch (code) {
    case Code::ConnectFailed:
    case Code::StreamNotFound:
    case Code::PlayFailed:
    case Code::SeekFailed:
        return Level::Error;
    default:
        return Level::Status;
    }
}

QString StreamStatus::codeText(Code code)
{
    switch (code) {
    case Code::ConnectSuccess: return QStringLiteral("ConnectSuccess");
    case Code::ConnectFailed: return QStringLiteral("ConnectFailed");
    case Code::PlayStart: return QStringLiteral("PlayStart");
    case Code::PlayStop: return QStringLiteral("PlayStop");
    case Code::BufferEmpty: return QStringLiteral("BufferEmpty");
    case Code::BufferFull: return QStringLiteral("BufferFull");
    case Code::BufferFlush: return QStringLiteral("BufferFlush");
    case Code::Paused: return QStringLiteral("Paused");
    case Code::Resumed: return QStringLiteral("Resumed");
    case Code::SeekDone: return QStringLiteral("SeekDone");
    case Code::StreamNotFound: return QStringLiteral("StreamNotFound");
    case Code::PlayFailed: return QStringLiteral("PlayFailed");
    case Code::SeekFailed: return QStringLiteral("SeekFailed");
    }
    // Reached by a value with no case above, which gives a null string.
    return QString();
}

QString StreamStatus::levelText(Level level)
{
    switch (level) {
    case Level::Status: return QStringLiteral("status");
    case Level::Warning: return QStringLiteral("warning");
    case Level::Error: return QStringLiteral("error");
    }
    return QString();
}

QString StreamStatus::toString() const
{
    // PlayStart at its own level and without a description gives "PlayStart status", with no space
    // at the end.
    QString text = codeText(code) + QLatin1Char(' ') + levelText(level);
    if (!description.isEmpty())
        text += QLatin1Char(' ') + description;
    return text;
}

} // namespace tolmaren::platform::video
