#pragma once

#include "support/ScriptedStreamConnection.h"

#include <QList>
#include <QPointer>

namespace tolmaren::test {

class ScriptedVideoStream;

// For the life of the fixture, every stream connection the system makes is
// a scripted one; the fixture keeps them in the order they were made.
class ScriptedVideo
{
public:
    ScriptedVideo();
    ~ScriptedVideo();

    // How the connections made from now on end their connectLocal().
    void setOutcome(ScriptedStreamConnection::Outcome outcome) { m_outcome = outcome; }

    int connectionCount() const { return int(m_connections.size()); }
    ScriptedStreamConnection *connection(int index) const;
    ScriptedStreamConnection *lastConnection() const;
    // The stream of the last connection, or null.
    ScriptedVideoStream *stream() const;

private:
    ScriptedStreamConnection::Outcome m_outcome = ScriptedStreamConnection::Outcome::Success;
    QList<QPointer<ScriptedStreamConnection>> m_connections;
};

} // namespace tolmaren::test
