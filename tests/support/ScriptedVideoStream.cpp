/*
 * Stands in for a video stream by writing calls into a list of strings and keeping plain values
 * for time, volume and surface. Nothing plays: play(), pause() and seek() emit no signal, so the
 * test sends status, metadata and errors itself.
 */
#include "support/ScriptedVideoStream.h"

#include <QVideoSink>

namespace tolmaren::test {

using platform::video::StreamMetadata;
using platform::video::StreamStatus;

ScriptedVideoStream::ScriptedVideoStream(QObject *parent)
    : IVideoStream(parent)
{
}

void ScriptedVideoStream::play(const QString &address)
{
    calls << QStringLiteral("play ") + address;
    m_time = 0;
}

void ScriptedVideoStream::pause()
{
    calls << QStringLiteral("pause");
}

void ScriptedVideoStream::resume()
{
    calls << QStringLiteral("resume");
}

void ScriptedVideoStream::seek(double seconds)
{
    // QString::number() keeps six significant digits, so seek(2) is recorded as "seek 2" and
    // seek(1.5) as "seek 1.5".
    calls << QStringLiteral("seek ") + QString::number(seconds);
    m_time = seconds;
}

void ScriptedVideoStream::close()
{
    calls << QStringLiteral("close");
}

void ScriptedVideoStream::setSoundVolume(double fraction)
{
    calls << QStringLiteral("volume ") + QString::number(fraction);
    m_volume = fraction;
}

void ScriptedVideoStream::setSeekInBuffer(bool on)
{
    // Only switching on is recorded; switching off shows in seekInBuffer() alone.
    if (on)
        calls << QStringLiteral("seekInBuffer");
    m_seekInBuffer = on;
}

void ScriptedVideoStream::attachSurface(QVideoSink *surface)
{
    calls << (surface ? QStringLiteral("attach") : QStringLiteral("detach"));
    m_surface = surface;
}

void ScriptedVideoStream::notify(Code code, const QString &description)
{
    notify(StreamStatus::of(code, description));
}

void ScriptedVideoStream::notify(const StreamStatus &status)
{
    // The parameter hides the signal of the same name, hence this->.
    emit this->status(status);
}

void ScriptedVideoStream::sendMetadata(double duration, double width, double height)
{
    StreamMetadata m;
    m.duration = duration;
    m.width = width;
    m.height = height;
    emit metadata(m);
}

void ScriptedVideoStream::failAsync(const QString &text)
{
    emit asyncError(text);
}

void ScriptedVideoStream::failIo(const QString &text)
{
    emit ioError(text);
}

} // namespace tolmaren::test
