#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tolmaren::creative::player::content::element::view::components {

// The video service's embeddable player as the video-service loader drives
// it. Reads answer at once from what the player reported last (a mirror
// kept by its host); setSize() takes effect at once, so width() and height()
// read right after it give the new size. Notifications come later, or from
// inside a call, in the player's own order.
class IYouTubeApi : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IYouTubeApi() override = default;

    virtual void setLoop(bool loop) = 0;
    virtual void cuePlaylist(const QString &playlistId) = 0;
    virtual void cueVideoById(const QString &videoId) = 0;
    virtual void playVideo() = 0;
    virtual void stopVideo() = 0;
    virtual void pauseVideo() = 0;
    virtual void seekTo(double seconds, bool allowSeekAhead) = 0;
    virtual void playVideoAt(int index) = 0;
    virtual void setSize(double width, double height) = 0;
    virtual void destroy() = 0;

    virtual int getPlayerState() const = 0;
    virtual double getDuration() const = 0;
    virtual double getCurrentTime() const = 0;
    virtual double width() const = 0;
    virtual double height() const = 0;

    // Handed through; a getter the player no longer has answers 0 or empty.
    virtual QStringList getAvailableQualityLevels() const = 0;
    virtual double getVideoBytesLoaded() const = 0;
    virtual double getVideoBytesTotal() const = 0;
    virtual QString getVideoUrl() const = 0;
    virtual bool isMuted() const = 0;
    virtual void mute() = 0;
    virtual void unMute() = 0;
    virtual double getVolume() const = 0;
    virtual void setVolume(double volume) = 0;

signals:
    // The player takes calls from now on.
    void ready(const QJsonValue &data);
    void error(int code);
    void stateChange(int state);
    void playbackQualityChange(const QString &quality);
};

} // namespace tolmaren::creative::player::content::element::view::components
