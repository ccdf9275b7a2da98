#include "creative/player/content/element/view/SlideshowPlayer.h"

#include "log/ILogger.h"
#include "platform/ui/FadeEffect.h"
#include "utils/EffectUtil.h"

#include <cmath>
#include <exception>

namespace tolmaren::creative::player::content::element::view {

using base::CreativePlayer;
using platform::FadeEffect;

SlideshowPlayer::SlideshowPlayer(QQuickItem *parent)
    : base::ContainerPlayer(parent)
    , m_changeTimer(DEFAULT_DELAY_MS, 1)
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/skin/SlideshowPlayerSkin.qml"));
    connect(&m_changeTimer, &platform::Timer::timer, this, &SlideshowPlayer::onChangeTimer);
}

SlideshowPlayer::~SlideshowPlayer() = default;

std::shared_ptr<model::SlideshowPlayerVO> SlideshowPlayer::slideshowElement() const
{
    return std::dynamic_pointer_cast<model::SlideshowPlayerVO>(modelElement());
}

double SlideshowPlayer::slideDelay(double timelineDuration)
{
    const double ms = timelineDuration * 1000;
    return std::isnan(ms) || ms < MIN_DURATION_MS ? MIN_DURATION_MS : ms;
}

void SlideshowPlayer::updateFromModel(const RecordPtr &previous)
{
    const bool wasStarted = m_started;
    if (wasStarted)
        stop();
    // A fade-out left by an earlier stop ends on the views about to go.
    endFades();
    m_childInEffect = utils::EffectUtil::createFadeEffect(FADE_DURATION);
    m_childOutEffect = utils::EffectUtil::createFadeEffect(FADE_DURATION, true);
    connect(m_childOutEffect.get(), &FadeEffect::effectEnd, this, &SlideshowPlayer::onOutFadeEnd);

    m_slides.clear();
    m_prevPlayer = nullptr;
    m_selectedIndex = -1;
    base::ContainerPlayer::updateFromModel(previous);

    if (wasStarted)
        start();
}

void SlideshowPlayer::setupChildPlayer(CreativePlayer *player, const RecordPtr &record)
{
    base::ContainerPlayer::setupChildPlayer(player, record);
    player->setVisible(false);
    m_slides.append(Slide{player, record, false});
}

CreativePlayer *SlideshowPlayer::slideAt(int index) const
{
    if (index < 0 || index >= m_slides.size())
        return nullptr;
    return m_slides.at(index).view;
}

int SlideshowPlayer::indexOf(const QQuickItem *view) const
{
    for (int i = 0; i < m_slides.size(); ++i)
        if (view && m_slides.at(i).view == view)
            return i;
    return -1;
}

void SlideshowPlayer::setSlideVisible(int index, bool visible)
{
    Slide &slide = m_slides[index];
    slide.visible = visible;
    if (slide.view)
        slide.view->setVisible(visible);
}

void SlideshowPlayer::setSelectedIndex(int index)
{
    const int old = m_selectedIndex;
    if (old >= 0)
        hideSlide(old);
    m_selectedIndex = index;
    if (index >= 0)
        showSlide(index);
}

// A slide's own visibility is tracked here: isVisible() of the view also
// says false while the slide show itself or one of its parents is hidden.
void SlideshowPlayer::showSlide(int index)
{
    CreativePlayer *view = slideAt(index);
    if (!view)
        return;
    const bool leaving = m_childOutEffect && m_childOutEffect->isPlaying(view);
    if (m_slides.at(index).visible && !leaving)
        return;
    // Back before its fade-out ended: the fade-out stops where it stands
    // (its end leaves the view on screen, being the selected one).
    if (leaving)
        m_childOutEffect->stop(view);
    setSlideVisible(index, true);
    if (m_childInEffect)
        m_childInEffect->play(view);
    else
        view->setOpacity(1);
}

void SlideshowPlayer::hideSlide(int index)
{
    CreativePlayer *view = slideAt(index);
    if (!view || !m_slides.at(index).visible)
        return;
    if (m_childInEffect && m_childInEffect->isPlaying(view))
        m_childInEffect->end(view);
    // It stays on screen until its fade-out ends.
    if (m_childOutEffect)
        m_childOutEffect->play(view);
    else
        setSlideVisible(index, false);
}

void SlideshowPlayer::onOutFadeEnd(QQuickItem *target)
{
    const int index = indexOf(target);
    if (index >= 0 && index != m_selectedIndex)
        setSlideVisible(index, false);
    if (m_prevPlayer && m_prevPlayer != slideAt(m_selectedIndex))
        dropPrevPlayer();
}

void SlideshowPlayer::dropPrevPlayer()
{
    const QPointer<CreativePlayer> leaving = std::exchange(m_prevPlayer, nullptr);
    if (!leaving)
        return;
    leaving->stop();
    if (const int index = indexOf(leaving); index >= 0)
        setSlideVisible(index, false);
}

void SlideshowPlayer::endFades()
{
    if (m_childInEffect)
        m_childInEffect->end();
    if (m_childOutEffect)
        m_childOutEffect->end();
}

void SlideshowPlayer::start()
{
    if (m_destroyed)
        return;
    stop();
    m_started = true;
    if (m_slides.isEmpty())
        return;
    const int count = int(m_slides.size());
    const int first = startIndex < 0 || startIndex > count ? 0 : startIndex;
    m_selectedIndex = first - 1;
    m_changeTimer.setDelay(0);
    m_changeTimer.start();
}

void SlideshowPlayer::stop()
{
    m_started = false;
    ++m_run;
    m_changeTimer.reset();
    // Ending the fade-out stops and hides the child being left.
    endFades();
    dropPrevPlayer();
    base::ContainerPlayer::stop();
    setSelectedIndex(-1);
}

void SlideshowPlayer::destroyPlayer()
{
    stop();
    // No fade outlives the view: the one on screen goes at once.
    endFades();
    m_destroyed = true;
    base::ContainerPlayer::destroyPlayer();
}

void SlideshowPlayer::onChangeTimer()
{
    // A timer callback: nothing may be thrown back into the scheduler.
    try {
        step();
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("changeTimer"), QString::fromUtf8(e.what()));
    } catch (...) {
        log->error(this, QStringLiteral("changeTimer"), QStringLiteral("unknown error"));
    }
}

void SlideshowPlayer::step()
{
    if (!m_started || m_slides.isEmpty())
        return;
    if (m_prevPlayer) {
        // Its fade-out has not ended yet: it ends now, and so does the view.
        if (m_childOutEffect)
            m_childOutEffect->end();
        dropPrevPlayer();
    }

    const int old = m_selectedIndex;
    int next = old + 1;
    if (next >= m_slides.size())
        next = 0;

    m_changeTimer.reset();
    m_changeTimer.setDelay(slideDelay(m_slides.at(next).record->timelineDuration));

    if (old >= 0 && old != next)
        m_prevPlayer = slideAt(old);

    const quint64 run = m_run;
    if (CreativePlayer *view = slideAt(next)) {
        // One child that fails to start does not end the show.
        try {
            view->start();
        } catch (const std::exception &e) {
            log->error(this, QStringLiteral("changeTimer"), QString::fromUtf8(e.what()));
        }
    }
    // The child's start may have stopped, restarted or rebuilt the show.
    if (run != m_run)
        return;

    if (old != next)
        setSelectedIndex(next);
    m_changeTimer.start();
    emit change(old, next);
}

} // namespace tolmaren::creative::player::content::element::view
