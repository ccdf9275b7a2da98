#include "creative/player/content/element/view/base/GalleryPlayer.h"

#include "creative/player/content/element/view/base/IGalleryItem.h"
#include "creative/player/content/element/view/base/IGalleryLoader.h"
#include "log/Guarded.h"
#include "log/ILogger.h"
#include "platform/ui/FadeEffect.h"
#include "platform/ui/ItemFill.h"
#include "player/components/IMediaElement.h"
#include "utils/EffectUtil.h"

#include <algorithm>
#include <exception>

namespace tolmaren::creative::player::content::element::view::base {

using platform::FadeEffect;
using tolmaren::player::components::IMediaElement;

GalleryPlayer::GalleryPlayer(IGalleryLoader *loader, QQuickItem *parent)
    : CreativePlayer(parent)
    , m_loader(loader)
    , m_changeTimer(DEFAULT_DELAY, 1)
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/base/skin/GalleryPlayerSkin.qml"));
    addSkinPart(QStringLiteral("lbLoading"));
    addSkinPart(QStringLiteral("lbError"));
    connect(&m_changeTimer, &platform::Timer::timer, this, &GalleryPlayer::onChangeTimer);
}

// The source is not called from here: a gallery that is its own source has
// lost that part already. The callback it may still hold checks that the
// gallery lives; the item views go with the gallery as its children.
GalleryPlayer::~GalleryPlayer()
{
    m_changeTimer.reset();
}

bool GalleryPlayer::loaderIsSelf() const
{
    return dynamic_cast<const GalleryPlayer *>(m_loader) == this;
}

QQuickItem *GalleryPlayer::itemsContainer() const
{
    return partAs<QQuickItem>(QStringLiteral("contentGroup"));
}

qint64 GalleryPlayer::itemDelay(const IGalleryItem *item)
{
    const qint64 ms = item ? qint64(item->duration()) * 1000 : 0;
    return std::clamp(ms, MIN_ITEM_DELAY, platform::Timer::MAX_DELAY);
}

void GalleryPlayer::updateFromModel(const RecordPtr &previous)
{
    const bool wasStarted = m_started;
    if (wasStarted)
        stop();
    // The runs of the old fades end before they go, so that the view they
    // were taking off screen goes too.
    endEffects();
    m_childInEffect = utils::EffectUtil::createFadeEffect(FADE_DURATION);
    // The old view stays fully opaque beneath the new one while it fades in.
    m_childOutEffect = std::make_unique<FadeEffect>(FADE_DURATION, 1, 1);
    connect(m_childOutEffect.get(), &FadeEffect::effectEnd, this, &GalleryPlayer::onOutEffectEnd);

    CreativePlayer::updateFromModel(previous);
    if (m_loader && !loaderIsSelf())
        m_loader->updateFromModel(previous);

    if (wasStarted)
        start();
}

void GalleryPlayer::logLoaded(const QString &operation) const
{
    if (log->isDebug())
        log->debug(this, operation, QStringLiteral("loader.isLoaded: ") + (m_loader && m_loader->isLoaded() ? QStringLiteral("true") : QStringLiteral("false")));
}

void GalleryPlayer::start()
{
    if (m_started || m_destroyed || !m_loader)
        return;
    logLoaded(QStringLiteral("start"));
    m_started = true;
    const quint64 run = m_run;
    if (m_loader->isLoaded()) {
        startOnLoaderComplete();
    } else {
        showLoadingIndicator(loadingIndicatorDelay);
        QPointer<GalleryPlayer> self(this);
        m_loader->setOnLoadComplete([self, run] {
            // A callback kept past a stop or the gallery's end does nothing.
            if (self && self->m_run == run)
                self->startOnLoaderComplete();
        });
    }
    // A loaded source starts the cycle on the items it has and may reload
    // behind it.
    if (run == m_run)
        m_loader->startLoad();
}

void GalleryPlayer::startOnLoaderComplete()
{
    if (!m_started)
        return;
    hideLoadingIndicator();
    m_loader->setOnLoadComplete(nullptr);
    if (m_playing)
        return;
    m_playing = true;
    m_changeTimer.setDelay(0);
    m_changeTimer.start();
}

void GalleryPlayer::stop()
{
    m_changeTimer.reset();
    if (!m_started)
        return;
    logLoaded(QStringLiteral("stop"));
    hideLoadingIndicator();
    m_started = false;
    m_playing = false;
    ++m_run;
    if (m_loader)
        m_loader->setOnLoadComplete(nullptr);
    // Ending the out-fade takes its view off screen; the view fading in
    // jumps to full opacity and goes below.
    endEffects();
    CreativePlayer::stop();
    removePlayer(std::exchange(m_prevPlayer, nullptr));
    if (m_loader && !loaderIsSelf())
        m_loader->stop();
}

void GalleryPlayer::destroyPlayer()
{
    CreativePlayer::destroyPlayer();
    m_destroyed = true;
}

void GalleryPlayer::endEffects()
{
    if (m_childInEffect)
        m_childInEffect->end();
    if (m_childOutEffect)
        m_childOutEffect->end();
}

void GalleryPlayer::onChangeTimer()
{
    // A timer callback: nothing may be thrown back into the scheduler.
    log::guarded(*log, this, "changeTimer", [this] { step(); });
}

void GalleryPlayer::step()
{
    m_changeTimer.reset();
    m_changeTimer.setDelay(DEFAULT_DELAY);
    if (!m_started || !m_loader)
        return;

    const QString loaderError = m_loader->error();
    if (!loaderError.isEmpty()) {
        // Halted until the next start.
        setError(loaderError);
        leaveItem();
        return;
    }
    // An error copied from a separate source is gone once the source has none.
    if (!loaderIsSelf())
        setError(QString());

    const quint64 run = m_run;
    const bool changed = m_loader->switchToNext();
    if (run != m_run)
        return;
    qint64 delay = DEFAULT_DELAY;
    QQuickItem *next = m_loader->currentPlayer();
    if (changed || next != m_prevPlayer) {
        IGalleryItem *item = m_loader->currentItem();
        // The same view for a new item stays on screen and only starts over:
        // fading it out would take it away.
        if (next != m_prevPlayer) {
            leaveItem();
            if (next) {
                m_prevPlayer = next;
                addItem(next, item);
            }
        }
        if (next) {
            delay = itemDelay(item);
            startItem(next);
            if (run != m_run)
                return;
        }
    }
    m_changeTimer.setDelay(double(delay));
    m_changeTimer.start();
}

QQuickItem *GalleryPlayer::itemsParent()
{
    QQuickItem *container = itemsContainer();
    return container ? container : this;
}

void GalleryPlayer::addItem(QQuickItem *player, IGalleryItem *item)
{
    // Back before its out-fade ended (a source that hands it out again):
    // the fade stops and the view stays.
    if (m_childOutEffect && m_childOutEffect->isPlaying(player))
        m_childOutEffect->stop(player);
    QQuickItem *container = itemsParent();
    player->setParent(this);
    if (player->parentItem() != container)
        player->setParentItem(container);
    else if (container->childItems().constLast() != player)
        player->stackAfter(container->childItems().constLast());
    setupChildPlayer(player, item);
}

void GalleryPlayer::startItem(QQuickItem *player)
{
    if (auto *view = qobject_cast<CreativePlayer *>(player))
        log::guarded(*log, this, "changeTimer", [view] { view->start(); });
    else if (auto *media = dynamic_cast<IMediaElement *>(player))
        log::guarded(*log, this, "changeTimer", [media] { media->startPlay(); });
}

void GalleryPlayer::leaveItem()
{
    QQuickItem *leaving = std::exchange(m_prevPlayer, nullptr);
    if (!leaving)
        return;
    // It stays, fully opaque, until the fade ends and takes it off.
    if (m_childOutEffect)
        m_childOutEffect->play(leaving);
    else
        removePlayer(leaving);
}

void GalleryPlayer::setupChildPlayer(QQuickItem *player, IGalleryItem *)
{
    platform::ItemFill::fill(player);
    if (m_itemShown)
        playInEffect(player);
    m_itemShown = true;
}

void GalleryPlayer::playInEffect(QQuickItem *player)
{
    if (!m_childInEffect)
        return;
    auto *skinned = qobject_cast<platform::SkinnableComponent *>(player);
    if (!skinned || skinned->skin() || !skinned->skinError().isEmpty()) {
        m_childInEffect->play(player);
        return;
    }
    // Faded in once it can be drawn: its skin is made when it joins a scene.
    QPointer<QQuickItem> guard(player);
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(skinned, &platform::SkinnableComponent::creationComplete, this, [this, guard, once] {
        disconnect(*once);
        if (guard && guard == m_prevPlayer && m_childInEffect)
            m_childInEffect->play(guard);
    });
}

void GalleryPlayer::onOutEffectEnd(QQuickItem *target)
{
    // A view that came back on screen stays.
    if (target && target != m_prevPlayer)
        removePlayer(target);
}

void GalleryPlayer::removePlayer(QQuickItem *player)
{
    if (!player)
        return;
    QPointer<QQuickItem> guard(player);
    if (m_childInEffect && m_childInEffect->isPlaying(player))
        m_childInEffect->end(player);
    const auto takeOff = [this, player] {
        platform::ItemFill::release(player);
        if (player->parentItem() == itemsParent())
            player->setParentItem(nullptr);
    };
    if (auto *media = dynamic_cast<IMediaElement *>(player)) {
        log::guarded(*log, this, "removePlayer", [media] { media->stopPlay(); });
        if (guard)
            takeOff();
        if (guard)
            log::guarded(*log, this, "removePlayer", [media] { media->finalize(); });
    } else if (auto *view = qobject_cast<CreativePlayer *>(player)) {
        log::guarded(*log, this, "removePlayer", [view] { view->stop(); });
        if (guard)
            takeOff();
        if (guard)
            log::guarded(*log, this, "removePlayer", [view] { view->destroyPlayer(); });
    } else {
        takeOff();
    }
    // Deleted later: the call that led here may still run inside the view.
    if (guard)
        guard->deleteLater();
}

} // namespace tolmaren::creative::player::content::element::view::base
