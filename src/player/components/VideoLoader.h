#pragma once

#include "platform/ui/SkinnableComponent.h"
#include "platform/video/IStreamConnection.h"
#include "platform/video/IVideoStream.h"
#include "player/components/ISoundElement.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QVideoSink;

namespace tolmaren::log {
class ILogger;
}

namespace tolmaren::player::components {

// The video surface of the video element: plays one video progressively,
// from a network address or a cache file, over a local connection of the
// platform's playback. It turns the stream's notifications into player
// states, reads the clip's metadata, fits the picture into its area, loops
// between startFrom and endAt while it plays, resumes a stream whose time
// stands still and applies a sound volume (a percentage).
//
// Setting a source sets up the connection at once: the ready state goes out
// before the assignment returns.
class VideoLoader : public tolmaren::platform::SkinnableComponent, public ISoundElement
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int debugId MEMBER debugId CONSTANT)
public:
    enum class PlayerState { Ready, Playing, Paused, Buffering, PlaybackError };
    Q_ENUM(PlayerState)
    static QString stateName(PlayerState state);

    // The end of the clip is reached this long before its duration.
    static constexpr double END_MARGIN = 0.15;
    // The start seek after the metadata is skipped this close to the start.
    static constexpr double START_TOLERANCE = 0.1;
    // Display frames between two checks for a stream whose time stands still.
    static constexpr int STALL_FRAMES = 60;

    explicit VideoLoader(QQuickItem *parent = nullptr);
    ~VideoLoader() override;

    const int debugId;

    QString source() const { return m_source; }
    void setSource(const QString &value);

    void play();
    void pause();
    void seek(double seconds);

    bool playing() const { return m_playing; }
    double currentTime() const;
    double duration() const;
    bool hasError() const { return m_hasError; }
    void setHasError(bool on) { m_hasError = on; }

    bool keepAspectRatio() const { return m_keepAspectRatio; }
    void setKeepAspectRatio(bool keep);
    double videoWidth() const { return m_videoWidth; }
    void setVideoWidth(double w) { m_videoWidth = w; }
    double videoHeight() const { return m_videoHeight; }
    void setVideoHeight(double h) { m_videoHeight = h; }
    double startFrom() const { return m_startFrom; }
    void setStartFrom(double seconds) { m_startFrom = seconds; }
    double endAt() const { return m_endAt; }
    void setEndAt(double seconds) { m_endAt = seconds; }

    // Written as a percentage; read as a fraction, not-a-number when none is
    // set. Not clamped: 150 reads back 1.5.
    double soundVolume() const override;
    void setSoundVolume(double percent) override;

    platform::video::IVideoStream *stream() const { return m_stream; }
    // The surface that shows the pictures (the skin's VideoFrameView).
    QQuickItem *videoObject() const { return m_surface; }

signals:
    void mediaPlayerStateChange(tolmaren::player::components::VideoLoader::PlayerState state);
    void durationChange();
    void currentTimeChange();

protected:
    void partAdded(const QString &name, QObject *instance) override;
    void partRemoved(const QString &name, QObject *instance) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void dropStream();
    void dropConnection();
    void setDuration(double seconds);
    void onLocalNetStatus(const platform::video::StreamStatus &status);
    void onSecurityError();
    void onMetaData(const platform::video::StreamMetadata &metadata);
    void streamNetStatusHandler(const platform::video::StreamStatus &status);
    void handleStreamStatus(const platform::video::StreamStatus &status);
    void reportPlaybackError();
    void reportPlaybackErrorLater();
    void onFrame();
    // Where the clip starts again: startFrom while it lies inside the clip.
    double loopStart() const;
    void updateLayout();
    QVideoSink *surfaceSink() const;

    std::shared_ptr<log::ILogger> log;
    QPointer<QQuickItem> m_surface;
    QPointer<platform::video::IStreamConnection> m_connection;
    QString m_source;
    QPointer<platform::video::IVideoStream> m_stream;
    double m_duration;
    bool m_connectionSetUp = false;
    bool m_playing = false;
    bool m_hasError = false;
    bool m_keepAspectRatio = true;
    double m_videoWidth;
    double m_videoHeight;
    double m_startFrom;
    double m_endAt;
    std::optional<double> m_sound;
    bool m_handlingNetStatus = false;
    double m_lastTime = 0;
    qint64 m_frameCount = 0;
    qint64 m_lastFrameCheck = 0;
    bool m_seekInProgress = false;
    // Counts source assignments: reports of an earlier source are dropped.
    quint64 m_generation = 0;
};

} // namespace tolmaren::player::components
