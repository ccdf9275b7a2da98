#pragma once

#include "platform/ui/SkinnableComponent.h"
#include "platform/core/Timeout.h"
#include "player/model/PlaylistItemVO.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tolmaren::log {
class ILogger;
}
namespace tolmaren::platform {
class FadeEffect;
}

namespace tolmaren::player::components {

class MediaElement;

// Turns a screen's playlist items into media elements, one for each item of
// a playable kind, keeps the selection, steps through the elements with a
// wrap to the first and passes their start and finish announcements on.
// It owns its elements and the show and hide fades they all share. It is
// never shown itself.
//
// A round in which no element counted its duration (every item outside its
// schedule, every element failing, even soon after its start, or every
// item lasting 0 ms) is followed by a pause before the next round, so that
// such a list does not spin.
class ScreenPlayerPlaylist : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen player")
    Q_PROPERTY(int debugId MEMBER debugId CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedItemChanged)
public:
    static constexpr double FADE_DURATION = 1400;
    static constexpr double DEFAULT_NEXT_DELAY = 1000;
    // Pause after a round in which nothing counted its duration.
    static constexpr double IDLE_ROUND_DELAY = 1000;

    explicit ScreenPlayerPlaylist(QQuickItem *parent = nullptr);
    ~ScreenPlayerPlaylist() override;

    // The player back end's base address, which the elements' addresses
    // start with; the builder hands it in before it adds items.
    QString playerServer() const { return m_playerServer; }
    void setPlayerServer(const QString &address) { m_playerServer = address; }

    // Builds the element of one item and appends it; an item of a kind
    // without an element, or without a creative key, is logged and left out.
    void addPlaylistItem(const model::PlaylistItemVOPtr &item);
    // Finalizes and forgets every element; cancels a pending step.
    void clearPlaylist();

    // The elements built; none until the first clearPlaylist().
    bool hasPlaylist() const { return m_playlist.has_value(); }
    QList<MediaElement *> playlist() const;
    // The playlist item each element was built from, at the element's index.
    model::PlaylistItemList playlistItemsOfElements() const;

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int value);
    MediaElement *selectedItem() const;
    // The playlist item of the selected element, or none.
    model::PlaylistItemVOPtr selectedPlaylistItem() const;
    // The first element after the selected one, wrapping to the start, that
    // may play now and does not sit out its turn; none when that is the
    // selected one itself.
    MediaElement *nextPlayableItem() const;

    void startPlay();
    void stopPlay();
    bool isPlaying() const { return m_playing; }
    // Selects the next element after delay ms (at once for 0, never below 0).
    void playNextAfterTime(double delay = DEFAULT_NEXT_DELAY);
    void destroy();

    platform::FadeEffect *showEffect() const { return m_showEffect.get(); }
    platform::FadeEffect *hideEffect() const { return m_hideEffect.get(); }

    int debugId;

signals:
    // ScreenPlayerPlaylistEvent::SELECTED_ITEM_CHANGED
    void selectedItemChanged();
    // MediaElementEvent::START_DURATION_PLAY and FINISH_DURATION_PLAY,
    // passed on from the elements.
    void startDurationPlay();
    void finishDurationPlay();
    void playlistChanged();

private:
    struct Entry {
        MediaElement *element;
        model::PlaylistItemVOPtr item;
    };

    template <class Element>
    Element *createMediaElement(const model::PlaylistItemVOPtr &item, const QString &address, const QString &createText);
    void createContentElement(const model::PlaylistItemVOPtr &item, const QString &address);
    void onMediaFinishDurationPlay();
    // durationMs: how long the element counts when nothing fails.
    void onMediaStartDurationPlay(double durationMs);
    // A finish after at least half the started element's duration counts the round.
    void noteCountedDuration();
    void onEffectStart(platform::FadeEffect *effect);
    // Steps to the next element, pausing first at the end of an idle round.
    void goToNextItem();
    void cancelPendingSteps();
    void endFades();

    std::shared_ptr<log::ILogger> log;
    QString m_playerServer;
    std::optional<QList<Entry>> m_playlist;
    int m_selectedIndex = -1;
    bool m_playing = false;
    std::unique_ptr<platform::FadeEffect> m_showEffect;
    std::unique_ptr<platform::FadeEffect> m_hideEffect;
    platform::Timeout m_nextItem;
    platform::Timeout m_nextRound;
    // Some element counted its duration since index 0 was last selected.
    bool m_roundCounted = false;
    // The count under way: when it started (-1: none) and how long it lasts.
    qint64 m_countStartedAt = -1;
    double m_countingMs = 0;
    bool m_idleLogged = false;
};

} // namespace tolmaren::player::components
