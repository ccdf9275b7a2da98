#include "player/components/ScreenPlayerPlaylist.h"

#include "consts/CreativeConst.h"
#include "log/Logger.h"
#include "platform/ui/FadeEffect.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Timer.h"
#include "player/components/ContentElementService.h"
#include "player/components/ImageElement.h"
#include "player/components/SwfElement.h"
#include "player/components/VideoElement.h"
#include "utils/CreativeUtils.h"
#include "utils/EffectType.h"
#include "utils/EffectUtil.h"
#include "utils/UrlUtil.h"

#include <QRandomGenerator>

#include <cmath>

namespace tolmaren::player::components {

using consts::CreativeConst;
using model::PlaylistItemVOPtr;
using platform::FadeEffect;
using utils::CreativeUtils;

namespace {
const QString CREATIVE_GET = QStringLiteral("/creative/get/");
const QString CREATIVE_GET_CONTENT = QStringLiteral("/creative/getcontent/");
} // namespace

ScreenPlayerPlaylist::ScreenPlayerPlaylist(QQuickItem *parent)
    : SkinnableComponent(parent)
    , debugId(int(QRandomGenerator::global()->bounded(100000)))
    , log(log::Logger::getLogger(QStringLiteral("tolmaren::player::components::ScreenPlayerPlaylist")))
    , m_showEffect(utils::EffectUtil::createEffect(utils::EffectType::FADE_EFFECT, FADE_DURATION))
    , m_hideEffect(utils::EffectUtil::createEffect(utils::EffectType::FADE_EFFECT, FADE_DURATION, true))
{
    setSkinPath(QStringLiteral("player/components/ScreenPlayerPlaylistSkin.qml"));
    // The two effects are shared by all elements of the list, so the handler ends the fade of the
    // one target only.
    for (FadeEffect *effect : {m_showEffect.get(), m_hideEffect.get()})
        connect(effect, &FadeEffect::effectStart, this, [this, effect](QQuickItem *target) {
            // Nothing fades while the component does not play.
            if (!m_playing)
                effect->end(target);
        });
}

ScreenPlayerPlaylist::~ScreenPlayerPlaylist()
{
    // The fades go first, so that no fade reports on an element being deleted.
    m_showEffect.reset();
    m_hideEffect.reset();
}

QList<MediaElement *> ScreenPlayerPlaylist::playlist() const
{
    QList<MediaElement *> elements;
    if (m_playlist)
        for (const Entry &e : *m_playlist)
            elements.append(e.element);
    return elements;
}

model::PlaylistItemList ScreenPlayerPlaylist::playlistItemsOfElements() const
{
    model::PlaylistItemList items;
    if (m_playlist)
        for (const Entry &e : *m_playlist)
            items.append(e.item);
    return items;
}

MediaElement *ScreenPlayerPlaylist::selectedItem() const
{
    // An index of -1 stands for no selection.
    if (!m_playlist || m_selectedIndex < 0 || m_selectedIndex >= m_playlist->size())
        return nullptr;
    return (*m_playlist)[m_selectedIndex].element;
}

PlaylistItemVOPtr ScreenPlayerPlaylist::selectedPlaylistItem() const
{
    if (!m_playlist || m_selectedIndex < 0 || m_selectedIndex >= m_playlist->size())
        return nullptr;
    return (*m_playlist)[m_selectedIndex].item;
}

MediaElement *ScreenPlayerPlaylist::nextPlayableItem() const
{
    if (!m_playlist || m_playlist->isEmpty())
        return nullptr;
    const qsizetype count = m_playlist->size();
    const qsizetype from = m_selectedIndex < 0 ? -1 : m_selectedIndex;
    for (qsizetype step = 1; step <= count; ++step) {
        const qsizetype index = (from + step) % count;
        if (index == m_selectedIndex)
            return nullptr;
        if (MediaElement *element = (*m_playlist)[index].element; element->canPlay() && !element->sitsOutTurn())
            return element;
    }
    return nullptr;
}

void ScreenPlayerPlaylist::addPlaylistItem(const PlaylistItemVOPtr &item)
{
    const QString op = QStringLiteral("addPlaylistItem");
    if (!item) {
        log->error(this, op, QStringLiteral("no playlist item"));
        return;
    }
    if (log->isTrace())
        log->tracemsg(this, op, item->creativeKey);
    if (!m_playlist)
        m_playlist.emplace();

    const QString key = item->creativeKey;
    // The key "photo.jpg" gives "jpg"; a key without a dot gives an empty string, because value(1)
    // past the end returns a default.
    const QString kind = CreativeUtils::getCreativeTypeByExt(key.split(u'.').value(1));
    const auto unknown = [&] {
        log->error(this, op, QStringLiteral("unknown creative type  ") + kind + QStringLiteral(" key=") + key);
    };
    // Creative keys go into the address as one path segment.
    const auto address = [&](const QString &path) -> std::optional<QString> {
        // A key that pathSegment() refuses yields no address; the item is then logged by unknown()
        // and not added, so the list can be shorter than the items offered.
        const std::optional<QString> segment = utils::UrlUtil::pathSegment(key);
        if (!segment)
            return std::nullopt;
        return CreativeUtils::createUrl(m_playerServer, path, *segment);
    };

    if (kind == QLatin1String(CreativeConst::CREATIVE_IMAGE)) {
        if (const auto url = address(CREATIVE_GET))
            createMediaElement<ImageElement>(item, *url, QStringLiteral("create CREATIVE_IMAGE "));
        else
            unknown();
        return;
    }
    if (kind == QLatin1String(CreativeConst::CREATIVE_SWF)) {
        if (const auto url = address(CREATIVE_GET))
            createMediaElement<SwfElement>(item, *url, QStringLiteral("create CREATIVE_SWF  "));
        else
            unknown();
        return;
    }
    if (kind == QLatin1String(CreativeConst::CREATIVE_CONTENT)) {
        if (const auto url = address(CREATIVE_GET_CONTENT))
            createContentElement(item, *url);
        else
            unknown();
        return;
    }
    if (kind == QLatin1String(CreativeConst::CREATIVE_MOVIE)) {
        if (const auto url = address(CREATIVE_GET))
            createMediaElement<VideoElement>(item, *url, QStringLiteral("create CREATIVE_MOVIE  "));
        else
            unknown();
        return;
    }
    unknown();
}

template <class Element>
Element *ScreenPlayerPlaylist::createMediaElement(const PlaylistItemVOPtr &item, const QString &address, const QString &createText)
{
    auto *element = new Element();
    // The QObject parent settles ownership only; it does not place the element in the visual tree.
    element->setParent(this);
    connect(element, &MediaElement::finishDurationPlay, this, &ScreenPlayerPlaylist::onMediaFinishDurationPlay);
    // A duration that is missing, not a number or negative keeps the element's default.
    if (std::isfinite(item->duration) && item->duration >= 0)
        element->setMediaDuration(item->duration * 1000);
    // Read back from the element, so that its default is used when the item gave no valid
    // duration: 7 s gives 7000, while a picture with not-a-number keeps 5000. The copy is what
    // noteCountedDuration() later measures against, and a duration changed on the element
    // afterwards does not reach it.
    const double durationMs = element->mediaDuration();
    connect(element, &MediaElement::startDurationPlay, this, [this, durationMs] { onMediaStartDurationPlay(durationMs); });
    element->setUrl(address);
    log->info(this, QStringLiteral("addPlaylistItem"), createText + element->url());
    element->setData(item);
    element->setShowLoadingProgress(true);
    element->setAddedEffect(m_showEffect.get());
    element->setRemovedEffect(m_hideEffect.get());
    // Stored before the signal, so that a listener reading playlist() finds the new element.
    m_playlist->append(Entry{element, item});
    emit playlistChanged();
    return element;
}

void ScreenPlayerPlaylist::createContentElement(const PlaylistItemVOPtr &item, const QString &address)
{
    const ContentElementService::Element made = ContentElementService::create(item, address, this);
    MediaElement *element = made.element;
    if (!element) {
        log->error(this, QStringLiteral("addPlaylistItem"),
                   QStringLiteral("no maker of content elements  key=") + item->creativeKey);
        return;
    }
    connect(element, &MediaElement::finishDurationPlay, this, &ScreenPlayerPlaylist::onMediaFinishDurationPlay);
    // It counts at least its minimum duration.
    connect(element, &MediaElement::startDurationPlay, this,
            [this, minDurationMs = made.minDurationMs] { onMediaStartDurationPlay(minDurationMs); });
    element->setAddedEffect(m_showEffect.get());
    element->setRemovedEffect(m_hideEffect.get());
    log->info(this, QStringLiteral("addPlaylistItem"), QStringLiteral("create CREATIVE_CONTENT  ") + element->url());
    m_playlist->append(Entry{element, item});
    emit playlistChanged();
}

void ScreenPlayerPlaylist::clearPlaylist()
{
    log->info(this, QStringLiteral("clearPlaylist"), QStringLiteral("removing playlist items"));
    // A step or a fade of the old list never acts on the new one.
    cancelPendingSteps();
    if (m_playlist) {
        for (const Entry &e : *m_playlist) {
            // Unhooked first, so that nothing the element sends while its fades end and it is
            // finalized can step the list.
            disconnect(e.element, nullptr, this, nullptr);
            if (m_showEffect)
                m_showEffect->end(e.element);
            if (m_hideEffect)
                m_hideEffect->stop(e.element);
            e.element->finalize();
            // The element's own signal may still be on the call stack, as when a listener of
            // finishDurationPlay() clears the list; deletion therefore waits for the event loop.
            e.element->deleteLater();
        }
    }
    // The round state starts afresh along with the selection. m_playing keeps its value: clearing
    // the list does not end playing.
    m_selectedIndex = -1;
    m_roundCounted = false;
    m_countStartedAt = -1;
    m_idleLogged = false;
    m_playlist.emplace();
    emit playlistChanged();
}

void ScreenPlayerPlaylist::setSelectedIndex(int value)
{
    if (!m_playlist)
        return;
    const QString op = QStringLiteral("selectedIndex");
    if (log->isTrace())
        log->tracemsg(this, op, QStringLiteral("new index value=") + QString::number(value));
    QList<Entry> &list = *m_playlist;
    // The old mark goes before the new one is set; in a list of one both are the same element,
    // which must end up selected.
    if (m_selectedIndex >= 0 && m_selectedIndex < list.size())
        list[m_selectedIndex].element->setSelected(false);
    if (value == -1) {
        if (log->isTrace())
            log->tracemsg(this, op, QStringLiteral("clearing selected item"));
        m_selectedIndex = -1;
    } else if (list.isEmpty()) {
        // A step that comes while no element exists selects nothing.
        m_selectedIndex = -1;
    } else {
        // This is where the ring closes: in a list of 3, a step from 2 asks for 3 and gets 0.
        m_selectedIndex = value >= 0 && value < list.size() ? value : 0;
        // Selecting the first element begins a round, in which no duration has been counted yet.
        if (m_selectedIndex == 0)
            m_roundCounted = false;
        list[m_selectedIndex].element->setSelected(true);
    }
    if (log->isTrace())
        log->tracemsg(this, op, QStringLiteral("dispatching SELECTED_ITEM_CHANGED, new _selectedIndex=") + QString::number(m_selectedIndex));
    // Sent even when the index is the same as before, so that a list of one element is announced
    // again for each turn.
    emit selectedItemChanged();
}

void ScreenPlayerPlaylist::startPlay()
{
    // Set before the selection, because a listener may start the element right away, and its count
    // is timed and its fade allowed only while playing.
    m_playing = true;
    if (m_playlist && !m_playlist->isEmpty()) {
        log->tracemsg(this, QStringLiteral("startPlay"));
        setSelectedIndex(0);
    } else if (log->isTrace()) {
        log->tracemsg(this, QStringLiteral("startPlay"), QStringLiteral("no items to play"));
    }
}

void ScreenPlayerPlaylist::stopPlay()
{
    // Cleared first, so that a finish sent while the element stops does not step to the next one.
    m_playing = false;
    m_countStartedAt = -1;
    cancelPendingSteps();
    endFades();
    log->tracemsg(this, QStringLiteral("stopPlay"));
    // The element is stopped while the index still points to it; after setSelectedIndex(-1) it
    // could no longer be found.
    if (MediaElement *selected = selectedItem())
        selected->stopPlay();
    setSelectedIndex(-1);
}

void ScreenPlayerPlaylist::endFades()
{
    if (m_showEffect)
        m_showEffect->end();
    if (m_hideEffect)
        m_hideEffect->stop();
}

void ScreenPlayerPlaylist::onMediaFinishDurationPlay()
{
    const QString op = QStringLiteral("onMediaFinishDurationPlay");
    if (!m_playing) {
        if (log->isTrace())
            log->tracemsg(this, op, QStringLiteral("not playing, skip dispatch FINISH_DURATION_PLAY and leave index unchanged"));
        return;
    }
    // Must come before the step: goToNextItem() reads m_roundCounted. In a list of one, each
    // finish is also the end of a round, and without this note each would be followed by the
    // pause.
    noteCountedDuration();
    if (log->isTrace())
        log->tracemsg(this, op,
                      QStringLiteral("dispatching FINISH_DURATION_PLAY and incrementing current index from ") + QString::number(m_selectedIndex));
    // A listener may clear the list here. The step then goes from -1 to 0, and setSelectedIndex()
    // selects nothing in the empty list.
    emit finishDurationPlay();
    goToNextItem();
}

void ScreenPlayerPlaylist::onMediaStartDurationPlay(double durationMs)
{
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("onMediaStartDurationPlay"),
                      QStringLiteral("dispatching START_DURATION_PLAY curr index=") + QString::number(m_selectedIndex));
    // Only a count made while playing is timed, but the start is passed on in either case.
    if (m_playing) {
        m_countStartedAt = platform::Scheduler::instance().now();
        m_countingMs = durationMs;
    }
    emit startDurationPlay();
}

void ScreenPlayerPlaylist::noteCountedDuration()
{
    // A picture that fails to load finishes without having announced a start; it must not count
    // for the round.
    if (m_countStartedAt < 0)
        return;
    const qint64 counted = platform::Scheduler::instance().now() - m_countStartedAt;
    // Used up here, so that the next finish is not measured from this start.
    m_countStartedAt = -1;
    // A video counts from its set-up and may fail soon after; an item of
    // 0 s counts nothing. Neither keeps a failing list from spinning. A
    // finish before half the duration is such a failure; the start may be
    // announced a little after its timer started (a movie shows its first
    // frame in between).
    const qint64 due = platform::Timer::clampDelay(m_countingMs);
    // With 5000 ms due, a finish after 2400 ms is ignored (4800 is below 5000), while one after
    // 2500 ms counts.
    if (due < 1 || counted * 2 < due)
        return;
    // One item that counted is enough to let the whole round go on without a pause.
    m_roundCounted = true;
    if (m_idleLogged) {
        m_idleLogged = false;
        log->debug(this, QStringLiteral("onMediaFinishDurationPlay"), QStringLiteral("an item counts its duration again"));
    }
}

void ScreenPlayerPlaylist::playNextAfterTime(double delay)
{
    const QString op = QStringLiteral("playNextAfterTime");
    if (log->isTrace())
        log->tracemsg(this, op, QStringLiteral("delay=") + QString::number(delay));
    // Written as a negation so that not-a-number is refused too, since any comparison with it is
    // false.
    if (!(delay >= 0))
        return;
    if (delay == 0) {
        goToNextItem();
        return;
    }
    // A new delay replaces the one still waiting, so that the two together cause one step and not
    // two.
    m_nextItem.cancel();
    m_nextItem = platform::Timeout::after(delay, [this, delay] {
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("playNextAfterTime#goToNextItem"), QStringLiteral("delayed=") + QString::number(delay));
        goToNextItem();
    }, this);
}

void ScreenPlayerPlaylist::goToNextItem()
{
    // While the pause between rounds runs, further steps are dropped; the step at its end is the
    // one that counts.
    if (!m_playlist || m_nextRound.pending())
        return;
    // True on the last element only: with 3 elements, index 2 gives 3 >= 3. Without a selection it
    // is false, so the first step into a list is not delayed.
    const bool wraps = m_selectedIndex >= 0 && m_selectedIndex + 1 >= m_playlist->size();
    if (wraps && m_playing && !m_roundCounted) {
        // Logged once for a run of idle rounds; noteCountedDuration() clears the flag when an item
        // counts again.
        if (!m_idleLogged) {
            m_idleLogged = true;
            log->info(this, QStringLiteral("goToNextItem"),
                      QStringLiteral("no item counted its duration in a whole round, next round in ")
                          + QString::number(IDLE_ROUND_DELAY) + QStringLiteral(" ms"));
        }
        // The selection stays on the last element during the pause, and the index is read when the
        // pause ends: if a fourth element joins a list of 3 meanwhile, the step goes to it and not
        // back to 0.
        m_nextRound = platform::Timeout::after(IDLE_ROUND_DELAY, [this] { setSelectedIndex(m_selectedIndex + 1); }, this);
        return;
    }
    setSelectedIndex(m_selectedIndex + 1);
}

void ScreenPlayerPlaylist::cancelPendingSteps()
{
    m_nextItem.cancel();
    // A round step left pending would also make goToNextItem() ignore each step of a new list.
    m_nextRound.cancel();
}

void ScreenPlayerPlaylist::destroy()
{
    // Playing stops while the elements still exist, so that the selected one gets its stopPlay()
    // before it is finalized.
    if (m_playing)
        stopPlay();
    clearPlaylist();
    // clearPlaylist() leaves an empty list behind; the reset removes that too, and later
    // selections and steps return early.
    m_playlist.reset();
    // The effects go last, as clearing the list still ends fades through them. Later calls meet
    // the null checks in endFades() and clearPlaylist().
    m_showEffect.reset();
    m_hideEffect.reset();
}

} // namespace tolmaren::player::components
