/*
 * Turns a playlist component's selection changes into elements shown in a skin container, and
 * keeps a position in seconds over the whole list. A selection change enters
 * onSelectedItemChanged(), which clears the screen if needed and then starts the new element or
 * asks the playlist to move on. Shown elements sit in m_shown; removal moves them to m_leaving,
 * where they wait for their fade-out before detach() takes them out of the container. The
 * playlist's start and finish signals run and halt the one-second timer behind the position. After
 * destroy() the playlist and timer pointers are null, which m_destroyed and the null checks guard.
 */
#include "player/view/ScreenPlayer.h"

#include "log/Logger.h"
#include "log/LogsManager.h"
#include "manager/ServerManager.h"
#include "platform/ui/FadeEffect.h"
#include "platform/core/Timer.h"
#include "player/components/ImageElement.h"
#include "player/components/MediaElement.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "utils/DateUtils.h"

#include <QRandomGenerator>

#include <cmath>

namespace tolmaren::player::view {

using components::MediaElement;
using components::ScreenPlayerPlaylist;
using platform::FadeEffect;

namespace {
// The seconds an item plays: its duration, or the elements' default when
// that is missing, not a number or negative.
double itemSeconds(const model::PlaylistItemVO &item)
{
    // Zero counts as a real duration. The default is held in milliseconds, hence the division:
    // durations of 10, 0 and -1 count as 10, 0 and the default.
    return std::isfinite(item.duration) && item.duration >= 0 ? item.duration
                                                              : components::ImageElement::DEFAULT_MEDIA_DURATION / 1000;
}

QString instanceName(const QObject *object)
{
    return log::LogsManager::getShortInstanceName(log::LogSource(object));
}
} // namespace

ScreenPlayer::ScreenPlayer(QQuickItem *parent)
    : SkinnableComponent(parent)
    , debugId(int(QRandomGenerator::global()->bounded(100000)))
    , log(log::Logger::getLogger(QStringLiteral("tolmaren::player::view::ScreenPlayer")))
{
    setSkinPath(QStringLiteral("player/view/ScreenPlayerSkin.qml"));
    addSkinPart(QString::fromLatin1(CONTAINER), true);

    m_timer = new platform::Timer(1000, 0, this);
    connect(m_timer, &platform::Timer::timer, this, &ScreenPlayer::onTimer);

    // Kept outside the display: the component shows nothing.
    m_playlist = new ScreenPlayerPlaylist();
    // A QObject parent only: it ties the playlist's lifetime to the player without making it a
    // visual child.
    m_playlist->setParent(this);
    connect(m_playlist, &ScreenPlayerPlaylist::selectedItemChanged, this, &ScreenPlayer::onSelectedItemChanged);
    connect(m_playlist, &ScreenPlayerPlaylist::finishDurationPlay, this, &ScreenPlayer::onMediaFinishDurationPlay);
    connect(m_playlist, &ScreenPlayerPlaylist::startDurationPlay, this, &ScreenPlayer::onMediaStartDurationPlay);
    for (FadeEffect *fade : {m_playlist->showEffect(), m_playlist->hideEffect()})
        connect(fade, &FadeEffect::effectEnd, this, &ScreenPlayer::onFadeEnd);
}

// Setting m_destroyed first also makes detach() stop before it reads m_playlist, which is null if
// destroy() ran earlier.
ScreenPlayer::~ScreenPlayer()
{
    // Nothing is released or prepared on the way down.
    m_destroyed = true;
    // Elements are the playlist's: none may go down with the container.
    for (const QPointer<MediaElement> &e : std::as_const(m_shown))
        detach(e);
    for (const QPointer<QQuickItem> &e : std::as_const(m_leaving))
        detach(e);
}

QQuickItem *ScreenPlayer::playlistElementConteiner() const
{
    return partAs<QQuickItem>(QString::fromLatin1(CONTAINER));
}

QList<MediaElement *> ScreenPlayer::shownElements() const
{
    // Elements belong to the playlist and may be deleted while still listed here; their pointers
    // then read null and are passed over.
    QList<MediaElement *> elements;
    for (const QPointer<MediaElement> &e : m_shown)
        if (e)
            elements.append(e);
    return elements;
}

void ScreenPlayer::setPlaylistItems(const model::PlaylistItemList &items)
{
    // The optional tells "no list yet" from an empty list, so a first empty list still goes
    // through and is announced.
    if (!m_playlist || (m_playlistItems && *m_playlistItems == items))
        return;
    m_playlistItems = items;
    log->tracemsg(this, QStringLiteral("updateScreenPlayerPlaylist"));
    m_playlist->setPlayerServer(manager::ServerManager::PLAYER_SERVER);
    m_playlist->clearPlaylist();
    double total = 0;
    // A null entry adds no time but is still handed to the playlist. This total ignores schedules;
    // refreshDuration() later narrows it to the items allowed at that moment.
    for (const model::PlaylistItemVOPtr &item : items) {
        if (item)
            total += itemSeconds(*item);
        m_playlist->addPlaylistItem(item);
    }
    setDuration(total);
    emit playlistItemsChanged();
}

model::PlaylistItemVOPtr ScreenPlayer::selectedItem() const
{
    return m_playlist ? m_playlist->selectedPlaylistItem() : nullptr;
}

void ScreenPlayer::startPlay()
{
    if (!m_playlist)
        return;
    log->info(this, QStringLiteral("startPlay"), QStringLiteral("previous isPlaying=") + (m_isPlaying ? QStringLiteral("true") : QStringLiteral("false")));
    // Set before the playlist starts: onSelectedItemChanged() returns early while this is false,
    // so a selection made during the start would not be played.
    setPlaying(true);
    m_playlist->startPlay();
}

void ScreenPlayer::stopPlay()
{
    if (!m_isPlaying || !m_playlist) {
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("stopPlay"), QStringLiteral("already not playing, skipped"));
        return;
    }
    log->info(this, QStringLiteral("stopPlay"), QStringLiteral("stopping playlist and resetting timer"));
    // Drops a postponed preparation, so that a fade ending after the stop does not get the next
    // element ready.
    m_prepareAfterFades = false;
    m_playlist->stopPlay();
    setPlaying(false);
    m_timer->reset();
    setCurrentDuration(0);
}

void ScreenPlayer::onSelectedItemChanged()
{
    const QString op = QStringLiteral("onSelectedItemChanged");
    log->debug(this, op, QStringLiteral("removing elements"));
    // The screen is cleared before the playing check, so a selection that becomes empty removes
    // the elements even when nothing plays.
    MediaElement *selected = m_playlist->selectedItem();
    if (shownElementWillChange(selected))
        removeAllElements();
    if (!selected || !m_isPlaying)
        return;

    if (selected->canPlay() && !selected->sitsOutTurn()) {
        log->debug(this, op, QStringLiteral("adding to container and starting item ") + instanceName(selected) + u' ' + selected->url());
        // Still filled when the only playable element gets another turn. It is then restarted
        // where it is, without being added again and so without a new fade-in.
        if (shownElements().isEmpty()) {
            addElement(selected);
            selected->setWidth(width());
            selected->setHeight(height());
        }
        if (log->isTrace()) {
            const model::PlaylistItemVOPtr item = selectedItem();
            log->tracemsg(this, op, QStringLiteral("starting item ") + instanceName(selected) + QStringLiteral(" with duration ")
                                        + (item ? QString::number(item->duration) : QStringLiteral("none")));
        }
        selected->startPlay();
    } else {
        if (selected->canPlay()) {
            log->debug(this, op, QStringLiteral("item is not loaded yet, skipping ") + instanceName(selected) + u' ' + selected->url());
            selected->turnSatOut();
        } else {
            log->debug(this, op, QStringLiteral("item is not playable, skipping"));
        }
        // An item was passed over, so the set of items allowed by schedule may have changed since
        // the total was last computed.
        refreshDuration();
        m_playlist->playNextAfterTime(SKIP_DELAY);
    }
}

bool ScreenPlayer::shownElementWillChange(MediaElement *selected) const
{
    // An element that sits out its turn leaves the screen as it is, for the
    // next one that plays.
    if (selected && selected->canPlay() && selected->sitsOutTurn())
        return false;
    // With A in schedule and B out of it, A stays on screen when B is selected, because B cannot
    // play. When A is selected again it is already the shown element, so nothing is removed and no
    // fade runs.
    const QList<MediaElement *> shown = shownElements();
    if (shown.size() == 1 && selected && playableItemCount() == 1)
        return shown.first() != selected->getMediaElement() && selected->canPlay();
    return true;
}

int ScreenPlayer::playableItemCount() const
{
    // Of three items, one outside its schedule and one sitting out its turn, 3 - 1 - 1 leaves 1.
    // The canPlay() test below keeps an element that is barred anyway from being subtracted as
    // well.
    int count = 0;
    if (m_playlistItems)
        for (const model::PlaylistItemVOPtr &item : *m_playlistItems)
            if (item && utils::DateUtils::isWithinSchedule(*item))
                ++count;
    // Nor can an element that sits out its turns for its file.
    for (const MediaElement *element : m_playlist->playlist())
        if (element->canPlay() && element->sitsOutTurn())
            --count;
    return count;
}

void ScreenPlayer::addElement(MediaElement *element)
{
    QQuickItem *container = playlistElementConteiner();
    if (!container) {
        log->error(this, QStringLiteral("addElement"), QStringLiteral("no container to show the element in"));
        return;
    }
    // Back before its fade-out ended: the fade-out stops here.
    for (qsizetype i = 0; i < m_leaving.size(); ++i)
        if (m_leaving[i] == element) {
            // Taken off the list before stop(): an end signal raised by the stop would otherwise
            // reach onRemovedEffectEnd() and detach the element that is being shown again.
            m_leaving.removeAt(i);
            if (FadeEffect *out = element->removedEffect())
                out->stop(element);
            break;
        }
    element->setParentItem(container);
    // The last child is painted on top. A returning element already has this parent and keeps its
    // old place, so it must be lifted above the others explicitly.
    const QList<QQuickItem *> children = container->childItems();
    if (children.size() > 1 && children.last() != element)
        element->stackAfter(children.last());
    m_shown.append(element);
    if (FadeEffect *in = element->addedEffect())
        in->play(element);
}

void ScreenPlayer::removeAllElements()
{
    // The list is emptied first, so that code reached through signals during the loop no longer
    // sees these elements as shown.
    const QList<QPointer<MediaElement>> shown = std::exchange(m_shown, {});
    for (const QPointer<MediaElement> &element : shown) {
        if (!element)
            continue;
        // A fade-in still under way is ended first, so that two effects do not drive the same
        // element at once.
        if (FadeEffect *in = element->addedEffect(); in && in->isPlaying(element))
            in->stop(element);
        FadeEffect *out = element->removedEffect();
        if (!out) {
            detach(element);
            continue;
        }
        // Stays visible until its fade-out ends.
        m_leaving.append(element.data());
        // The same effect object can come back on later removals; a unique connection keeps the
        // slot from running several times for one fade. The element is already in m_leaving when
        // the fade starts, so even an immediate end finds it.
        connect(out, &FadeEffect::effectEnd, this, &ScreenPlayer::onRemovedEffectEnd, Qt::UniqueConnection);
        out->play(element);
    }
}

void ScreenPlayer::onRemovedEffectEnd(QQuickItem *target)
{
    // Elements deleted during their fade-out leave null pointers behind, which are cleared here. A
    // target not in the list, such as one that has been shown again, is ignored.
    m_leaving.removeIf([](const QPointer<QQuickItem> &p) { return p.isNull(); });
    for (qsizetype i = 0; i < m_leaving.size(); ++i)
        if (m_leaving[i] == target) {
            m_leaving.removeAt(i);
            detach(target);
            return;
        }
}

void ScreenPlayer::detach(QQuickItem *item)
{
    // An item that has meanwhile been given another parent is left there.
    if (!item || item->parentItem() != playlistElementConteiner())
        return;
    item->setParentItem(nullptr);
    // The next element to play keeps what it has: it would prepare again at once.
    if (auto *element = qobject_cast<MediaElement *>(item);
        element && !element->selected() && !m_destroyed && element != m_playlist->nextPlayableItem())
        element->releaseDisplay();
}

void ScreenPlayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    SkinnableComponent::geometryChange(newGeometry, oldGeometry);
    // A mere move needs no work. An element prepared off screen is not resized here; it gets the
    // current size when it is added to the container.
    if (newGeometry.size() == oldGeometry.size())
        return;
    // Elements on screen keep the player's size.
    for (MediaElement *e : shownElements()) {
        e->setWidth(newGeometry.width());
        e->setHeight(newGeometry.height());
    }
    // Leaving elements are still visible, so they follow the new size until their fade-out ends.
    for (const QPointer<QQuickItem> &e : std::as_const(m_leaving))
        if (e)
            e->setSize(newGeometry.size());
}

void ScreenPlayer::onMediaStartDurationPlay()
{
    log->tracemsg(this, QStringLiteral("onMediaStartDurationPlay"));
    // The position counts the second under way, so it advances as the element starts and the timer
    // adds the following ones.
    setCurrentDuration(m_currentDuration + 1);
    m_timer->start();
    prepareNextElement();
}

void ScreenPlayer::prepareNextElement()
{
    // Remembers the request while a fade runs; onFadeEnd() then calls this method again.
    m_prepareAfterFades = fading();
    if (m_prepareAfterFades)
        return;
    MediaElement *next = m_playlist->nextPlayableItem();
    // An element already on screen, as when a single item repeats, has nothing to prepare.
    if (!next || m_shown.contains(next))
        return;
    // Sized first, so that the preparation works with the size the element will be shown at.
    next->setSize(size());
    next->preparePlay();
}

bool ScreenPlayer::fading() const
{
    // Asks about the effects as a whole rather than one element; a missing effect counts as not
    // running.
    const FadeEffect *in = m_playlist->showEffect();
    const FadeEffect *out = m_playlist->hideEffect();
    return (in && in->isPlaying()) || (out && out->isPlaying());
}

void ScreenPlayer::onFadeEnd()
{
    // When one element fades in while another fades out, the first end may find the other still
    // running. prepareNextElement() then sets the flag again and waits for the second end.
    if (m_prepareAfterFades && m_isPlaying && !m_destroyed)
        prepareNextElement();
}

void ScreenPlayer::onMediaFinishDurationPlay()
{
    log->tracemsg(this, QStringLiteral("onMediaFinishDurationPlay"));
    // Stopped without resetting the position, so the next element continues the count from here.
    m_timer->stop();
    if (log->isTrace() && selectedItem())
        log->tracemsg(this, QStringLiteral("onMediaFinishDurationPlay"), QStringLiteral("currentDuration=") + QString::number(m_currentDuration));
}

void ScreenPlayer::onTimer()
{
    // Wraps at the end of the list: with a total of 10, 8 becomes 9, and 9 becomes 0 rather than
    // 10.
    double next = m_currentDuration + 1;
    if (next >= m_duration)
        next = 0;
    setCurrentDuration(next);
    if (log->isDeepTrace())
        log->tracemsg(this, QStringLiteral("onTimer"),
                      QStringLiteral("currentDuration=") + QString::number(m_currentDuration) + QStringLiteral(" duration=")
                          + QString::number(m_duration));
}

void ScreenPlayer::refreshDuration()
{
    log->tracemsg(this, QStringLiteral("refreshDuration"));
    double total = 0;
    if (m_playlistItems)
        for (const model::PlaylistItemVOPtr &item : *m_playlistItems)
            if (item && utils::DateUtils::isWithinSchedule(*item))
                total += itemSeconds(*item);
    setDuration(total);
}

void ScreenPlayer::destroy()
{
    if (m_destroyed)
        return;
    // The fade effects stay connected to this object; the flag makes onFadeEnd() do nothing from
    // here on.
    m_destroyed = true;
    m_timer->stop();
    disconnect(m_timer, nullptr, this, nullptr);
    delete m_timer;
    m_timer = nullptr;
    // Cut before the playlist is torn down, so that signals it raises meanwhile do not reach a
    // half-destroyed player.
    disconnect(m_playlist, nullptr, this, nullptr);
    m_playlist->destroy();
    // Deleted from the event loop: destroy() may run inside one of its signals.
    m_playlist->deleteLater();
    m_playlist = nullptr;
    // The playlist's deletion is deferred, so its elements can still be taken out of the container
    // here; those already gone are null and skipped.
    for (const QPointer<MediaElement> &e : std::exchange(m_shown, {}))
        detach(e);
    for (const QPointer<QQuickItem> &e : std::exchange(m_leaving, {}))
        detach(e);
    m_playlistItems.reset();
    // Last, so that listeners to the change find the player already emptied.
    setPlaying(false);
}

void ScreenPlayer::setScreenKey(const QString &key)
{
    if (key == m_screenKey)
        return;
    m_screenKey = key;
    emit screenKeyChanged();
}

void ScreenPlayer::setBackgroundColor(qint32 color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    emit backgroundColorChanged();
}

void ScreenPlayer::setCurrentDuration(double seconds)
{
    if (seconds == m_currentDuration)
        return;
    m_currentDuration = seconds;
    emit currentDurationChanged();
}

void ScreenPlayer::setDuration(double seconds)
{
    // Exact comparison is enough, as itemSeconds() lets neither NaN nor infinity into the sum.
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    emit durationChanged();
}

void ScreenPlayer::setPlaying(bool on)
{
    if (on == m_isPlaying)
        return;
    m_isPlaying = on;
    emit isPlayingChanged();
}

} // namespace tolmaren::player::view
