#pragma once

#include "platform/movie/IMovieClip.h"
#include "platform/movie/MovieData.h"

#include <memory>

namespace tolmaren::platform::movie {

// Our root clip: a timeline that advances one frame per stage frame (60 a
// second) while playing and loops at its end. It has no sounds of its own.
class MovieClip : public IMovieClip
{
    Q_OBJECT
public:
    MovieClip(std::shared_ptr<const MovieData> movie, QObject *parent = nullptr);
    ~MovieClip() override;

    int currentFrame() const override { return m_frame; }
    int totalFrames() const override { return m_movie->totalFrames; }
    int framesLoaded() const override { return m_movie->totalFrames; }
    bool isPlaying() const override { return m_playing; }

    void gotoAndStop(int frame) override;
    void gotoAndPlay(int frame) override;
    void play() override;
    void stop() override;

    double volume() const override { return m_volume; }
    void setVolume(double volume) override;

    const MovieData &movie() const { return *m_movie; }

private:
    void setFrame(int frame);
    void advance();

    std::shared_ptr<const MovieData> m_movie;
    int m_frame = 1;
    bool m_playing = false;
    double m_volume = 1.0;
    QMetaObject::Connection m_ticks;
};

} // namespace tolmaren::platform::movie
