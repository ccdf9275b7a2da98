/*
 * Plays out a fixed outcome: connectLocal() emits its one signal before it returns, so listeners
 * must be attached first. A success lets createStream() make streams until close().
 */
#include "support/ScriptedStreamConnection.h"

#include "support/ScriptedVideoStream.h"

namespace tolmaren::test {

using platform::video::StreamStatus;

ScriptedStreamConnection::ScriptedStreamConnection(Outcome outcome, QObject *parent)
    : IStreamConnection(parent)
    , m_outcome(outcome)
{
}

void ScriptedStreamConnection::connectLocal()
{
    switch (m_outcome) {
    case Outcome::Success:
        // Set before the signal, so that a slot answering it directly can already call
        // createStream().
        m_connected = true;
        emit status(StreamStatus::of(StreamStatus::Code::ConnectSuccess));
        break;
    case Outcome::Failure:
        emit status(StreamStatus::of(StreamStatus::Code::ConnectFailed));
        break;
    case Outcome::SecurityError:
        emit securityError(QStringLiteral("security"));
        break;
    }
}

platform::video::IVideoStream *ScriptedStreamConnection::createStream(QObject *parent)
{
    if (!m_connected)
        return nullptr;
    // A later call replaces the stream that stream() returns but does not delete the earlier one.
    m_stream = new ScriptedVideoStream(parent);
    return m_stream;
}

void ScriptedStreamConnection::close()
{
    m_connected = false;
    m_closed = true;
}

void ScriptedStreamConnection::notify(const StreamStatus &s)
{
    emit status(s);
}

} // namespace tolmaren::test
