#pragma once

#include "platform/core/Timeout.h"
#include "platform/movie/MovieStage.h"
#include "player/components/IMediaElement.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <limits>
#include <memory>

namespace tolmaren::log {
class ILogger;
}
namespace tolmaren::platform {
class DownloadItem;
}
namespace tolmaren::platform::movie {
class IMovieClip;
}

namespace tolmaren::creative::player::content::element::view::components {

// The movie display of creatives: downloads a movie through the
// application's download queue as soon as it has an address, patches the
// bytes, runs them in a movie stage of its own and plays the movie from
// playStart once it has loaded. Its time counts frames at the stage's 60
// frames a second. A movie that comes to rest at its end loops from
// playStart; a stop rewinds to frame 1. It counts no duration and announces
// no start or finish; it sets no volume.
class SwfDisplay : public QQuickItem, public tolmaren::player::components::IMediaElement
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool keepAspectRatio READ keepAspectRatio WRITE setKeepAspectRatio)
    Q_PROPERTY(double playStart READ playStart WRITE setPlayStart)
    Q_PROPERTY(double playEnd READ playEnd WRITE setPlayEnd)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY loadedChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying)
    Q_PROPERTY(double duration READ duration NOTIFY durationChange)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChange)
public:
    // Time notices go out at most this often while the movie moves.
    static constexpr qint64 TIME_NOTICE_INTERVAL = 250;

    explicit SwfDisplay(QQuickItem *parent = nullptr);
    ~SwfDisplay() override;

    // What to show; only an address text is supported.
    QVariant source() const { return m_source; }
    void setSource(const QVariant &value);
    void reload();

    void play();
    void stop();
    void pause();
    // Goes to the frame of that time (seconds), holding or playing on.
    void seek(double seconds);

    bool keepAspectRatio() const { return m_keepAspectRatio; }
    void setKeepAspectRatio(bool keep);
    double playStart() const { return m_playStart; }
    void setPlayStart(double seconds);
    double playEnd() const { return m_playEnd; }
    void setPlayEnd(double seconds) { m_playEnd = seconds; }
    bool autoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool on) { m_autoPlay = on; }
    bool autoRewind() const { return m_autoRewind; }
    void setAutoRewind(bool on) { m_autoRewind = on; }

    bool isPlaying() const { return m_isPlaying; }
    bool isLoaded() const { return m_isLoaded; }
    bool isLoading() const { return m_loading; }
    double playFrameRate() const { return m_playFrameRate; }
    double swfFrameRate() const { return m_swfFrameRate; }
    double duration() const { return m_duration; }
    int playEndFrame() const { return m_playEndFrame; }
    double currentTime() const;
    double loadedDuration() const;

    // The stage that runs the current movie (replaced at every clearing),
    // and its root clip once a movie has loaded.
    platform::movie::MovieStage *movieStage() const { return m_stage; }
    platform::movie::IMovieClip *movie() const;

    // The media-element contract.
    void setWidth(double width) override { QQuickItem::setWidth(width); }
    void setHeight(double height) override { QQuickItem::setHeight(height); }
    void setUrl(const QString &url) override { setSource(url); }
    QString url() const override;
    void startPlay() override { play(); }
    void stopPlay() override { stop(); }
    bool canPlay() const override { return true; }
    QQuickItem *getMediaElement() override { return this; }
    void setSelected(bool selected) override { m_selected = selected; }
    bool selected() const override { return m_selected; }
    void finalize() override;

signals:
    void loadedChanged();
    void durationChange(double duration);
    void currentTimeChange(double currentTime);
    // A playing display has stopped.
    void complete(double currentTime);
    void progress(qint64 bytesLoaded, qint64 bytesTotal);
    // The download failed; sent after the display has cleared.
    void error(const QString &text);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void clear();
    void replaceStage();
    void registerDownload(const QString &address, bool fromNetwork);
    void dropDownload();
    void movieRefused(const QString &text);
    void onDownloadComplete();
    void onDownloadError();
    void onMovieLoaded();
    void onMovieFailed(const QString &text);
    void onFrame();
    bool standsAtEnd(int frame) const;
    void startWatching();
    void stopWatching();
    void layoutStage();

    std::shared_ptr<log::ILogger> log;
    QVariant m_source;
    QPointer<platform::DownloadItem> m_download;
    QPointer<platform::movie::MovieStage> m_stage;
    bool m_isPlaying = false;
    bool m_isLoaded = false;
    bool m_loading = false;
    bool m_autoPlay = true;
    bool m_autoRewind = true;
    double m_playStart = 0;
    double m_playEnd = std::numeric_limits<double>::quiet_NaN();
    int m_playEndFrame = 1;
    double m_playFrameRate = 0;
    double m_swfFrameRate = 0;
    double m_duration = 0;
    bool m_keepAspectRatio = true;
    bool m_selected = true;
    bool m_finalized = false;
    int m_lastFrame = -1;
    int m_lastLoadedFrames = -1;
    qint64 m_lastTimeNotice = 0;
    QMetaObject::Connection m_frames;
    platform::Timeout m_deferredPlay;
    platform::Timeout m_deferredNotice;
};

} // namespace tolmaren::creative::player::content::element::view::components
