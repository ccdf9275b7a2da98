#pragma once

#include "creative/player/content/element/view/components/youtube/IYouTubeApi.h"
#include "creative/player/content/element/view/components/youtube/IYouTubeHost.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/core/Timeout.h"
#include "platform/core/Timer.h"

#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <climits>
#include <memory>
#include <optional>

namespace tolmaren::log {
class ILogger;
}

namespace tolmaren::creative::player::content::element::view::components {

// Shows the video service's embeddable player, letterboxed at 4:3 inside
// its own bounds, and drives it: cues a video or a playlist by id, plays,
// pauses, stops, seeks and loops, follows the player's state, shows the
// player's errors and, after a failed load, a five-second countdown to the
// next load. The player lives in a host (IYouTubeHost) made on each load.
class YouTubeLoader : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video-service element")
    Q_PROPERTY(int playerState READ playerState NOTIFY playerStateChange)
    Q_PROPERTY(double duration READ duration NOTIFY playerStateChange)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY playerStateChange)
    Q_PROPERTY(double videoBytesLoaded READ videoBytesLoaded NOTIFY playerStateChange)
    Q_PROPERTY(double videoBytesTotal READ videoBytesTotal NOTIFY playerStateChange)
    Q_PROPERTY(QString videoUrl READ videoUrl NOTIFY playerStateChange)
    Q_PROPERTY(bool loadingVisible READ loadingVisible NOTIFY loadingVisibleChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    static constexpr const char *EVENT_PLAYER_STATE_CHANGE = "playerStateChange";
    static inline const QString playerReloadErrorMsg = QStringLiteral("Network error while loading video.\nRetry in %t seconds");
    static inline const QString playerReloadVideoErrorMsg =
        QStringLiteral("Network error while loading video. Reload in %t seconds");

    static constexpr int YT_STATUS_UNSTARTED = -1;
    static constexpr int YT_STATUS_ENDED = 0;
    static constexpr int YT_STATUS_PLAYING = 1;
    static constexpr int YT_STATUS_PAUSED = 2;
    static constexpr int YT_STATUS_BUFFERING = 3;
    static constexpr int YT_STATUS_CUED = 5;
    static constexpr int YT_STATUS_ERROR = INT_MIN;

    static constexpr const char *STATE_STOPPED = "stopped";
    static constexpr const char *STATE_PLAYING = "playing";

    // A load that has not brought a ready player by then failed like a
    // network failure.
    static constexpr qint64 READY_TIMEOUT = 20000;
    static constexpr qint64 RELOAD_DELAY = 1000;
    static constexpr int RELOAD_REPEATS = 5;

    // Settings: the player script's address and the service's domain name
    // shown in the text of the errors 101 and 150.
    static constexpr const char *PLAYER_SCRIPT_SETTING = "youtube/playerScript";
    static constexpr const char *DEFAULT_PLAYER_SCRIPT = "https://www.youtube.com/iframe_api";
    static constexpr const char *DOMAIN_SETTING = "youtube/domain";
    static constexpr const char *DEFAULT_DOMAIN = "youtube.com";

    static QUrl playerScriptAddress();
    static QString serviceDomain();
    // The text shown for a player error code.
    static QString playerErrorText(int code);

    explicit YouTubeLoader(QQuickItem *parent = nullptr);
    ~YouTubeLoader() override;

    void createLoader();
    void unload();
    void clearError();
    void setError(const QString &text);

    const std::optional<QString> &videoId() const { return m_videoId; }
    void setVideoId(const std::optional<QString> &text);
    void loadVideo();

    void play();
    void stop();
    void pause();
    void seek(double seconds);

    int playerState() const;
    QStringList getAvailableQualityLevels() const;
    double duration() const;
    double currentTime() const;
    double videoBytesLoaded() const;
    double videoBytesTotal() const;
    QString videoUrl() const;
    bool muted() const;
    void setMuted(bool on);
    double volume() const;
    void setVolume(double volume);

    bool autoPlay = true;
    bool loopPlaylist = true;
    bool loopVideo = true;

    // Set by the owner while it does not show the loader: a cue then leaves
    // the video cued, and the end of a countdown loads nothing.
    bool suspended() const { return m_suspended; }
    void setSuspended(bool on) { m_suspended = on; }

    // For the skin, tests and diagnostics.
    bool loadingVisible() const { return m_loadingVisible; }
    QString errorText() const { return m_errorText; }
    bool hasLoader() const { return m_loaderExists; }
    IYouTubeApi *player() const { return m_player; }
    bool isPaused() const { return m_isPaused; }
    const QString &playlistId() const { return m_playlistId; }
    const QString &videoIdOnly() const { return m_videoIdOnly; }
    const platform::Timer *reloadPlayerTimer() const { return m_reloadPlayerTimer; }
    QQuickItem *loaderGroup() const;
    QQuickItem *loaderControl() const;

signals:
    // "playerStateChange": the state and the read-only values may have
    // changed.
    void playerStateChange();
    void loadingVisibleChanged();
    void errorTextChanged();

protected:
    void setPlayerState(int code);

    void onCreationComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void setLoadingVisible(bool visible);
    void setErrorText(const QString &text);
    void updatePlayerSize();
    void placeView();
    // Steps 1 to 4 of unload: listeners, stop, the player and the host go;
    // the countdown timer stays.
    void tearDownMovie();
    void dropReloadTimer();
    void restartCountdown(const QString &message);
    QString countdownText(int ticksLeft) const;

    void onInitialized(IYouTubeApi *content);
    void onLoadFailed(IYouTubeHost::Failure failure, const QString &text);
    void onPlayerReady(const QJsonValue &data);
    void onPlayerError(int code);
    void onPlayerStateChange(int state);
    void onPlaybackQualityChange(const QString &quality);
    void onReloadTick();
    void nearEnd();
    void trace(const QString &line) const;

    std::shared_ptr<log::ILogger> log;
    QPointer<IYouTubeHost> m_host;
    bool m_loaderExists = false;
    QPointer<IYouTubeApi> m_content;
    QPointer<IYouTubeApi> m_player;
    QList<QMetaObject::Connection> m_hostListeners;
    QList<QMetaObject::Connection> m_contentListeners;
    std::optional<QString> m_videoId;
    QString m_videoIdOnly;
    QString m_playlistId;
    int m_playerState = YT_STATUS_UNSTARTED;
    bool m_isPaused = true;
    bool m_performingSeek = false;
    bool m_suspended = false;
    QString m_playerReloadMessage = playerReloadErrorMsg;
    QPointer<platform::Timer> m_reloadPlayerTimer;
    double m_aspectRatio = 4.0 / 3.0;
    bool m_initialized = false;
    bool m_errorLabelMade = false;
    bool m_loadingVisible = false;
    QString m_errorText;
    platform::Timeout m_pendingLoad;
    platform::Timeout m_readyTimeout;
    platform::Timeout m_pendingFailure;
};

} // namespace tolmaren::creative::player::content::element::view::components
