#pragma once

#include "platform/video/IStreamConnection.h"

#include <QPointer>
#include <QStringList>

namespace tolmaren::test {

class ScriptedVideoStream;

// A connection for tests: it is set up, fails or meets a security error
// within connectLocal(), as its outcome says, and makes scripted streams.
class ScriptedStreamConnection : public platform::video::IStreamConnection
{
    Q_OBJECT
public:
    enum class Outcome { Success, Failure, SecurityError };

    explicit ScriptedStreamConnection(Outcome outcome, QObject *parent = nullptr);

    void connectLocal() override;
    bool connected() const override { return m_connected; }
    platform::video::IVideoStream *createStream(QObject *parent) override;
    void close() override;

    bool closed() const { return m_closed; }
    ScriptedVideoStream *stream() const { return m_stream; }
    // Sends a notification of the connection, as the platform might later.
    void notify(const platform::video::StreamStatus &status);

private:
    Outcome m_outcome;
    bool m_connected = false;
    bool m_closed = false;
    QPointer<ScriptedVideoStream> m_stream;
};

} // namespace tolmaren::test
