#pragma once

#include "platform/video/StreamStatus.h"

#include <QObject>

#include <functional>

namespace tolmaren::platform::video {

class IVideoStream;

// A local connection of the progressive video playback, with no server:
// connectLocal() reports ConnectSuccess (or its failure) at once, within the
// call. Streams are made on it once it is set up.
class IStreamConnection : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<IStreamConnection *(QObject *parent)>;

    using QObject::QObject;
    ~IStreamConnection() override = default;

    // The platform's connection, or the one of the factory set by a test.
    static IStreamConnection *create(QObject *parent = nullptr);
    // An empty factory restores the platform's.
    static void setFactory(Factory factory);
    // Whether connections are the platform's (no factory is set).
    static bool platformPlayback();

    virtual void connectLocal() = 0;
    virtual bool connected() const = 0;
    // A new stream on the set-up connection, or null before it is set up.
    virtual IVideoStream *createStream(QObject *parent) = 0;
    virtual void close() = 0;

signals:
    void status(const tolmaren::platform::video::StreamStatus &status);
    void securityError(const QString &text);
};

} // namespace tolmaren::platform::video
