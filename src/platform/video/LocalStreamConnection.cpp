/*
 * Keeps the flag that gates the making of streams.
 */
#include "platform/video/LocalStreamConnection.h"

#include "platform/video/MediaPlayerStream.h"

namespace tolmaren::platform::video {

LocalStreamConnection::LocalStreamConnection(QObject *parent)
    : IStreamConnection(parent)
{
}

void LocalStreamConnection::connectLocal()
{
    // Set before the signal, so a slot called directly from it can already make a stream.
    m_connected = true;
    emit status(StreamStatus::of(StreamStatus::Code::ConnectSuccess));
}

IVideoStream *LocalStreamConnection::createStream(QObject *parent)
{
    return m_connected ? new MediaPlayerStream(parent) : nullptr;
}

void LocalStreamConnection::close()
{
    // Streams already made are left alone.
    m_connected = false;
}

} // namespace tolmaren::platform::video
