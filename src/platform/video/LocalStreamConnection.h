#pragma once

#include "platform/video/IStreamConnection.h"

namespace tolmaren::platform::video {

// The connection of Qt Multimedia playback: there is nothing to connect to,
// so it is set up as soon as it is asked; its streams are MediaPlayerStreams.
class LocalStreamConnection : public IStreamConnection
{
    Q_OBJECT
public:
    explicit LocalStreamConnection(QObject *parent = nullptr);

    void connectLocal() override;
    bool connected() const override { return m_connected; }
    IVideoStream *createStream(QObject *parent) override;
    void close() override;

private:
    bool m_connected = false;
};

} // namespace tolmaren::platform::video
