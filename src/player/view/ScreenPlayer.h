#pragma once

#include "platform/ui/SkinnableComponent.h"
#include "player/model/PlaylistItemVO.h"

#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tolmaren::log {
class ILogger;
}
namespace tolmaren::platform {
class Timer;
}
namespace tolmaren::player::components {
class MediaElement;
class ScreenPlayerPlaylist;
} // namespace tolmaren::player::components

namespace tolmaren::player::view {

// Plays one screen's item list: its playlist component builds the elements
// and keeps the selection; on every selection change the player puts the
// selected element on screen, sizes it to itself and starts it, or skips it
// 10 ms later when its schedule does not allow it now. While exactly one
// item of the list may play, its element stays on screen across its turns
// without fading out and in. Elements fade in when added to the container
// and fade out when removed, so a change blends the two. When an element
// starts counting, the next one prepares off screen once the fades of the
// change have ended, so that their frames keep the processor; an element
// that has left the screen releases what it can make again.
class ScreenPlayer : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_MOC_INCLUDE("player/components/ScreenPlayerPlaylist.h")
    Q_PROPERTY(int debugId MEMBER debugId CONSTANT)
    Q_PROPERTY(tolmaren::player::components::ScreenPlayerPlaylist *screenPlayerPlaylist READ screenPlayerPlaylist CONSTANT)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double currentDuration READ currentDuration NOTIFY currentDurationChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QString screenKey READ screenKey WRITE setScreenKey NOTIFY screenKeyChanged)
    Q_PROPERTY(qint32 backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
public:
    static constexpr const char *CONTAINER = "playlistElementConteiner";
    // Delay before an element that may not play now is skipped.
    static constexpr double SKIP_DELAY = 10;

    explicit ScreenPlayer(QQuickItem *parent = nullptr);
    ~ScreenPlayer() override;

    const std::optional<model::PlaylistItemList> &playlistItems() const { return m_playlistItems; }
    // A list other than the one held rebuilds the elements; it neither stops
    // play nor touches the container.
    void setPlaylistItems(const model::PlaylistItemList &items);
    // The playlist item of the selected element, or none.
    model::PlaylistItemVOPtr selectedItem() const;

    void startPlay();
    void stopPlay();
    // Ends the player: it is not used afterwards.
    void destroy();

    components::ScreenPlayerPlaylist *screenPlayerPlaylist() const { return m_playlist; }
    bool isPlaying() const { return m_isPlaying; }
    double currentDuration() const { return m_currentDuration; }
    double duration() const { return m_duration; }
    QString screenKey() const { return m_screenKey; }
    void setScreenKey(const QString &key);
    qint32 backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(qint32 color);

    QQuickItem *playlistElementConteiner() const;
    // The elements the container holds, leaving ones not counted.
    QList<components::MediaElement *> shownElements() const;

    int debugId;

signals:
    void playlistItemsChanged();
    void isPlayingChanged();
    void currentDurationChanged();
    void durationChanged();
    void screenKeyChanged();
    void backgroundColorChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void onSelectedItemChanged();
    void onMediaStartDurationPlay();
    void onMediaFinishDurationPlay();
    // The element whose turn comes next gets ready off screen, or once the
    // fades under way have ended.
    void prepareNextElement();
    void onFadeEnd();
    bool fading() const;
    void onTimer();
    void refreshDuration();
    bool shownElementWillChange(components::MediaElement *selected) const;
    // Items that pass the schedule check now, less the elements that sit out
    // their turns.
    int playableItemCount() const;
    void addElement(components::MediaElement *element);
    void removeAllElements();
    void onRemovedEffectEnd(QQuickItem *target);
    void detach(QQuickItem *item);
    void setCurrentDuration(double seconds);
    void setDuration(double seconds);
    void setPlaying(bool on);

    std::shared_ptr<log::ILogger> log;
    std::optional<model::PlaylistItemList> m_playlistItems;
    components::ScreenPlayerPlaylist *m_playlist = nullptr;
    platform::Timer *m_timer = nullptr;
    QList<QPointer<components::MediaElement>> m_shown;
    // Removed, still visible while their fade-out runs.
    QList<QPointer<QQuickItem>> m_leaving;
    bool m_isPlaying = false;
    double m_currentDuration = 0;
    double m_duration = 0;
    QString m_screenKey;
    qint32 m_backgroundColor = 0;
    bool m_destroyed = false;
    bool m_prepareAfterFades = false;
};

} // namespace tolmaren::player::view
