#pragma once

#include "creative/player/content/element/view/components/youtube/IYouTubeApi.h"
#include "creative/player/content/element/view/components/youtube/YouTubeBridge.h"

#include <QPointer>

namespace tolmaren::creative::player::content::element::view::components {

// The video service's player as its bridge page drives it: calls go to the
// page, reads come from a mirror of what the page reported last, updated
// before each notification goes on, so reads inside a handler hold. A
// playlist is cued as the web player takes one: {list: "PL" + id,
// listType: "playlist"}.
class YouTubeWebPlayer : public IYouTubeApi
{
    Q_OBJECT
public:
    explicit YouTubeWebPlayer(YouTubeBridge *bridge, QObject *parent = nullptr);

    // A checked notification of the page (not Initialized nor Failed).
    void take(const YouTubeBridge::Notification &notification);

    void setLoop(bool loop) override;
    void cuePlaylist(const QString &playlistId) override;
    void cueVideoById(const QString &videoId) override;
    void playVideo() override;
    void stopVideo() override;
    void pauseVideo() override;
    void seekTo(double seconds, bool allowSeekAhead) override;
    void playVideoAt(int index) override;
    void setSize(double width, double height) override;
    void destroy() override;

    int getPlayerState() const override { return m_mirror.state; }
    double getDuration() const override { return m_mirror.duration; }
    double getCurrentTime() const override { return m_mirror.currentTime; }
    double width() const override { return m_mirror.width; }
    double height() const override { return m_mirror.height; }

    QStringList getAvailableQualityLevels() const override { return m_mirror.qualityLevels; }
    double getVideoBytesLoaded() const override { return m_mirror.videoBytesLoaded; }
    double getVideoBytesTotal() const override { return m_mirror.videoBytesTotal; }
    QString getVideoUrl() const override { return m_mirror.videoUrl; }
    bool isMuted() const override { return m_mirror.muted; }
    void mute() override;
    void unMute() override;
    double getVolume() const override { return m_mirror.volume; }
    void setVolume(double volume) override;

private:
    void invoke(const QString &method, const QJsonArray &arguments = QJsonArray());

    QPointer<YouTubeBridge> m_bridge;
    YouTubeBridge::Mirror m_mirror;
};

} // namespace tolmaren::creative::player::content::element::view::components
