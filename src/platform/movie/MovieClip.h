#pragma once

#include "platform/movie/ClipInstance.h"
#include "platform/movie/IMovieClip.h"
#include "platform/movie/MovieData.h"

#include <memory>

class QPainter;

namespace tolmaren::platform::movie {

// Our root clip: a timeline that advances one frame per stage frame (60 a
// second) while playing and loops at its end; its sprites advance on the
// same frames, also while the root stands. Frame actions run at the end of
// the frame they belong to. It has no sounds of its own.
class MovieClip : public IMovieClip
{
    Q_OBJECT
public:
    MovieClip(std::shared_ptr<const MovieData> movie, QObject *parent = nullptr);
    ~MovieClip() override;

    int currentFrame() const override { return m_root->frame(); }
    int totalFrames() const override { return m_movie->totalFrames; }
    int framesLoaded() const override { return m_movie->totalFrames; }
    bool isPlaying() const override { return m_root->isPlaying(); }

    void gotoAndStop(int frame) override;
    void gotoAndPlay(int frame) override;
    void play() override;
    void stop() override;

    double volume() const override { return m_volume; }
    void setVolume(double volume) override;

    const MovieData &movie() const { return *m_movie; }

    // Plays from the first frame, whose actions run now.
    void start();
    // Draws the stage at its current frame, in stage pixels.
    void paint(QPainter &painter) const;

signals:
    // Something drawn on the stage changed.
    void displayChanged();

private:
    void advance();
    // After every change: runs due actions, starts or stops the frames,
    // reports what changed.
    void settle();

    std::shared_ptr<const MovieData> m_movie;
    ClipRuntime m_runtime;
    std::unique_ptr<ClipInstance> m_root;
    int m_reportedFrame = 1;
    QRgb m_background;
    double m_volume = 1.0;
    QMetaObject::Connection m_ticks;
};

} // namespace tolmaren::platform::movie
