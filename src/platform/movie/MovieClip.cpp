/*
 * Drives a movie's root timeline and paints its stage. Each public change of playing state or
 * frame, and each tick, alters the root clip and then calls settle(), which runs due actions,
 * subscribes to or leaves the frame ticker and emits the signals. The root stands still until
 * start().
 */
#include "platform/movie/MovieClip.h"

#include "platform/core/FrameTicker.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace tolmaren::platform::movie {

MovieClip::MovieClip(std::shared_ptr<const MovieData> movie, QObject *parent)
    : IMovieClip(parent)
    , m_movie(std::move(movie))
    , m_runtime{m_movie->dictionary}
    , m_root(std::make_unique<ClipInstance>(m_movie->root, m_runtime))
    , m_background(m_movie->backgroundAt(1))
{
    m_root->setPlaying(false);
    // What building the root placed is the starting state, not a change to report.
    m_runtime.changed = false;
}

MovieClip::~MovieClip()
{
    FrameTicker::instance().remove(m_ticks);
}

void MovieClip::start()
{
    m_root->setPlaying(true);
    m_root->runActions();
    settle();
}

void MovieClip::gotoAndStop(int frame)
{
    // Set before settle() runs the target frame's actions, so an action that changes the playing
    // state has the last word.
    m_root->setPlaying(false);
    m_root->gotoFrame(frame);
    settle();
}

void MovieClip::gotoAndPlay(int frame)
{
    m_root->gotoFrame(frame);
    m_root->setPlaying(true);
    settle();
}

void MovieClip::play()
{
    m_root->setPlaying(true);
    settle();
}

void MovieClip::stop()
{
    m_root->setPlaying(false);
    settle();
}

void MovieClip::setVolume(double volume)
{
    // NaN keeps the old volume; negative values and values above 1 are stored as given.
    if (!std::isnan(volume))
        m_volume = volume;
}

void MovieClip::advance()
{
    m_root->tick();
    settle();
}

void MovieClip::settle()
{
    m_root->runActions();
    const bool ticking = bool(m_ticks);
    // Acts only on a difference, so repeated calls never subscribe twice.
    if (m_root->needsTicks() != ticking) {
        if (ticking) {
            FrameTicker::instance().remove(m_ticks);
            m_ticks = {};
        } else {
            m_ticks = FrameTicker::instance().onFrame(this, [this] { advance(); });
        }
    }
    const QRgb background = m_movie->backgroundAt(m_root->frame());
    const bool changed = m_runtime.changed || background != m_background;
    m_runtime.changed = false;
    m_background = background;
    const bool moved = m_root->frame() != m_reportedFrame;
    // Stored before the signals go out, since a listener may call gotoAndStop() and re-enter
    // settle().
    m_reportedFrame = m_root->frame();
    // A listener may delete the clip.
    QPointer<MovieClip> self(this);
    if (moved)
        emit frameChanged();
    if (self && changed)
        emit displayChanged();
}

void MovieClip::paint(QPainter &painter) const
{
    const QRectF stage(0, 0, m_movie->width(), m_movie->height());
    painter.fillRect(stage, QColor::fromRgb(m_background));
    painter.save();
    painter.setClipRect(stage, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    const double toPixels = 1 / MovieData::TWIPS_PER_PIXEL;
    // Scales twips to pixels first because stageRect is in pixels: with its x at 10, 400 twips
    // becomes 20, then 10.
    const QTransform base = QTransform::fromScale(toPixels, toPixels)
        * QTransform::fromTranslate(-m_movie->stageRect.x(), -m_movie->stageRect.y()) * painter.transform();
    m_root->paint(painter, base, ColorTransform());
    painter.restore();
}

} // namespace tolmaren::platform::movie
