/*
 * Swaps the factory of stream connections for a scripted one and lets the test look up what it
 * made.
 */
#include "support/ScriptedVideo.h"

#include "support/ScriptedVideoStream.h"

namespace tolmaren::test {

ScriptedVideo::ScriptedVideo()
{
    // The factory holds this, so the destructor has to take it out again.
    platform::video::IStreamConnection::setFactory([this](QObject *parent) {
        auto *c = new ScriptedStreamConnection(m_outcome, parent);
        m_connections << c;
        return c;
    });
}

ScriptedVideo::~ScriptedVideo()
{
    platform::video::IStreamConnection::setFactory({});
}

ScriptedStreamConnection *ScriptedVideo::connection(int index) const
{
    // A deleted connection keeps its place in the list: its index gives null and the others do not
    // shift.
    return index >= 0 && index < m_connections.size() ? m_connections.at(index).data() : nullptr;
}

ScriptedStreamConnection *ScriptedVideo::lastConnection() const
{
    return m_connections.isEmpty() ? nullptr : m_connections.last().data();
}

ScriptedVideoStream *ScriptedVideo::stream() const
{
    ScriptedStreamConnection *c = lastConnection();
    return c ? c->stream() : nullptr;
}

} // namespace tolmaren::test
