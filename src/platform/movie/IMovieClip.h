#pragma once

#include <QObject>

namespace tolmaren::platform::movie {

// The root clip of a loaded movie: its timeline and its sound setting.
// Frames count from 1.
class IMovieClip : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IMovieClip() override = default;

    virtual int currentFrame() const = 0;
    virtual int totalFrames() const = 0;
    virtual int framesLoaded() const = 0;
    virtual bool isPlaying() const = 0;

    // A frame outside 1..totalFrames goes to the nearest one.
    virtual void gotoAndStop(int frame) = 0;
    virtual void gotoAndPlay(int frame) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;

    // Volume factor of the movie's sounds (1 is full volume; not clamped).
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;

signals:
    void frameChanged();
};

} // namespace tolmaren::platform::movie
