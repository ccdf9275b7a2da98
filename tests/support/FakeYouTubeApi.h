#pragma once

#include "creative/player/content/element/view/components/youtube/IYouTubeApi.h"

#include <QStringList>

#include <functional>

namespace tolmaren::test {

// A video-service player that does what it is told: it writes every call
// into a journal ("setLoop true", "cueVideoById abc", "seekTo 0 true",
// "setSize 400 300", ...), answers reads from scripted values and sends
// notifications only on command, or from inside a call through onCall.
// With answerCues on, a cue is answered by the cued state one scheduler turn
// later, as the service's player does.
class FakeYouTubeApi : public creative::player::content::element::view::components::IYouTubeApi
{
    Q_OBJECT
public:
    explicit FakeYouTubeApi(QObject *parent = nullptr);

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

    int getPlayerState() const override { return state; }
    double getDuration() const override { return duration; }
    double getCurrentTime() const override { return time; }
    double width() const override { return m_width; }
    double height() const override { return m_height; }

    QStringList getAvailableQualityLevels() const override { return {QStringLiteral("hd720"), QStringLiteral("small")}; }
    double getVideoBytesLoaded() const override { return 10; }
    double getVideoBytesTotal() const override { return 20; }
    QString getVideoUrl() const override { return QStringLiteral("https://video.example/watch"); }
    bool isMuted() const override { return m_muted; }
    void mute() override;
    void unMute() override;
    double getVolume() const override { return m_volume; }
    void setVolume(double volume) override;

    // Sends the notification; sendState also sets the scripted state.
    void sendReady();
    void sendError(int code);
    void sendState(int code);

    QStringList calls;
    int count(const QString &call) const { return int(calls.count(call)); }
    // The calls since the last take, and a fresh journal.
    QStringList take();

    int state = -1;
    double duration = 0;
    double time = 0;
    bool answerCues = true;
    bool stopThrows = false;
    // Size answers capped to these when set (a player smaller than asked).
    double maxWidth = 0;
    double maxHeight = 0;
    // Runs after each call is journaled, with the journal line.
    std::function<void(const QString &call)> onCall;

private:
    void record(const QString &call);
    void answerCue();

    double m_width = 0;
    double m_height = 0;
    bool m_muted = false;
    double m_volume = 100;
};

} // namespace tolmaren::test
