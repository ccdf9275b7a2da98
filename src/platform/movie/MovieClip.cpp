#include "platform/movie/MovieClip.h"

#include "platform/FrameTicker.h"

#include <cmath>

namespace tolmaren::platform::movie {

MovieClip::MovieClip(std::shared_ptr<const MovieData> movie, QObject *parent)
    : IMovieClip(parent)
    , m_movie(std::move(movie))
{
}

MovieClip::~MovieClip()
{
    FrameTicker::instance().remove(m_ticks);
}

void MovieClip::gotoAndStop(int frame)
{
    stop();
    setFrame(frame);
}

void MovieClip::gotoAndPlay(int frame)
{
    setFrame(frame);
    play();
}

void MovieClip::play()
{
    if (m_playing)
        return;
    m_playing = true;
    m_ticks = FrameTicker::instance().onFrame(this, [this] { advance(); });
}

void MovieClip::stop()
{
    if (!m_playing)
        return;
    m_playing = false;
    FrameTicker::instance().remove(m_ticks);
    m_ticks = {};
}

void MovieClip::setVolume(double volume)
{
    if (!std::isnan(volume))
        m_volume = volume;
}

void MovieClip::setFrame(int frame)
{
    const int clamped = qBound(1, frame, totalFrames());
    if (clamped == m_frame)
        return;
    m_frame = clamped;
    emit frameChanged();
}

void MovieClip::advance()
{
    setFrame(m_frame >= totalFrames() ? 1 : m_frame + 1);
}

} // namespace tolmaren::platform::movie
