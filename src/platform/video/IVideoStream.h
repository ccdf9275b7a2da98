#pragma once

#include "platform/video/StreamStatus.h"

#include <QObject>

class QVideoSink;

namespace tolmaren::platform::video {

// A progressive stream made on a set-up connection: it opens a network or
// file address and plays it as its data arrives. Its notifications,
// metadata and error reports come later through the event loop, never
// inside the call that caused them.
class IVideoStream : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IVideoStream() override = default;

    // Opens the address from its beginning and plays it; an open clip is
    // dropped first.
    virtual void play(const QString &address) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Moves to the time in seconds; SeekDone follows.
    virtual void seek(double seconds) = 0;
    // Drops the clip; nothing more is reported for it.
    virtual void close() = 0;

    // The clip's current time in seconds.
    virtual double time() const = 0;
    // Pictures of the opening before this time (seconds) are not shown,
    // until one at it comes or the stream is sent elsewhere by a seek; 0 or
    // not-a-number shows them all. The start point of a clip whose first
    // seek waits for its metadata.
    virtual void showPicturesFrom(double) {}

    // The sound volume as a fraction, 1 being the full volume of the clip.
    virtual void setSoundVolume(double fraction) = 0;
    virtual double soundVolume() const = 0;

    // Seeks within the data already at hand instead of asking for it again.
    virtual void setSeekInBuffer(bool on) = 0;

    // Where the pictures go; null detaches the stream from its surface.
    virtual void attachSurface(QVideoSink *surface) = 0;

signals:
    void status(const tolmaren::platform::video::StreamStatus &status);
    void metadata(const tolmaren::platform::video::StreamMetadata &metadata);
    // A failure of the stream outside any request of its user.
    void asyncError(const QString &text);
    // The stream's data could not be read from its address.
    void ioError(const QString &text);
};

} // namespace tolmaren::platform::video
