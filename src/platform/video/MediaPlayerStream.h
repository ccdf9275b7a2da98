#pragma once

#include "platform/video/IVideoStream.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <functional>

class QAudioOutput;

namespace tolmaren::platform::video {

// A progressive stream over Qt Multimedia: a QMediaPlayer with an audio
// output, whose pictures go to a video sink of its own and from there to the
// attached surface (a VideoOutput's sink, or any QVideoSink).
//
// Qt's player is mapped onto the stream's notifications here and nowhere
// else. Every notification goes out on the next turn, after a zero timeout;
// those of an earlier opening, or of a closed stream, never go out.
//
//   Qt                                          stream
//   ------------------------------------------  -------------------------------
//   the first picture, or media status Loaded,  PlayStart, once per opening
//     Buffering or Buffered (the clip's data
//     has begun to arrive)
//   media status Loaded, once per opening       metadata: duration, picture size
//   duration or picture size changes later      metadata again
//   media status Buffered                       BufferFull (once per filling)
//   media status Stalled                        BufferEmpty
//   media status EndOfMedia                     PlayStop
//   pause() of a playing stream                 Paused
//   resume() of a paused or stopped stream      Resumed
//   seek()                                      SeekDone
//   any error but a refusal of the source, the  none: the clip is opened again
//     first since the opening or the last seek    on a new player at its time
//   ResourceError (missing file, HTTP error,    StreamNotFound, error level
//     refused connection, GStreamer's
//     "Internal data stream error")
//   FormatError, AccessDeniedError, media       PlayFailed, error level
//     status Invalid without an error
//   NetworkError                                ioError
//   no playback backend on the system           asyncError
//   an address other than http, https or file   StreamNotFound, error level
//
// Qt reports one failure as a burst of errors: only the first of an opening
// counts. GStreamer fails now and then at start or seek ("Internal data
// stream error"); one retry cures it. A source that refuses the clip (an
// HTTP status such as 404, a missing file) is not asked again.
// A stream whose time stands still while it plays with its data at hand (a
// hung pipeline) is seen through resume(): a resume that finds it so seeks
// to its current time, and the next one opens the clip again at that time.
//
// Qt's audio output cannot amplify: volumes above 1 play at full volume.
// Qt's player seeks within the data it has of its own accord, so
// setSeekInBuffer() only records the wish.
class MediaPlayerStream : public IVideoStream
{
    Q_OBJECT
public:
    explicit MediaPlayerStream(QObject *parent = nullptr);
    ~MediaPlayerStream() override;

    void play(const QString &address) override;
    void pause() override;
    void resume() override;
    void seek(double seconds) override;
    void close() override;

    double time() const override;
    void showPicturesFrom(double seconds) override;

    void setSoundVolume(double fraction) override;
    double soundVolume() const override { return m_volume; }

    void setSeekInBuffer(bool on) override { m_seekInBuffer = on; }
    bool seekInBuffer() const { return m_seekInBuffer; }

    void attachSurface(QVideoSink *surface) override;

    // The player of the current opening, for tests that stand in for Qt's
    // backend; replaced on every retry.
    QMediaPlayer *player() const { return m_player; }
    // Openings made again after a failure or a hang, since construction.
    int reopenCount() const { return m_reopenCount; }

private:
    void makePlayer();
    void dropPlayer();
    void reopen(qint64 positionMs);

    void onMediaStatus(QMediaPlayer::MediaStatus status);
    void onError(QMediaPlayer::Error error, const QString &text);
    void markStarted();
    void applyPendingPosition(bool buffered);
    void sendMetadata();
    void fail(QMediaPlayer::Error error, const QString &text);

    void post(std::function<void()> report);
    void postStatus(StreamStatus::Code code, const QString &description = QString());

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoSink *m_frames = nullptr;
    QPointer<QVideoSink> m_surface;

    QUrl m_url;
    bool m_open = false;
    bool m_wantPlaying = false;
    bool m_started = false;
    bool m_bufferFull = false;
    bool m_failed = false;        // the current player has failed
    bool m_reported = false;      // a failure of this opening went out
    bool m_loaded = false;
    bool m_progressed = true;     // the time moved since the last resume()
    int m_stillResumes = 0;
    int m_retriesLeft = 0;
    int m_reopenCount = 0;
    qint64 m_pendingPositionMs = -1; // applied once a reopened player has loaded
    qint64 m_hideBeforeMs = -1;      // pictures before it are not shown
    quint64 m_opening = 0;
    bool m_metadataSent = false;
    StreamMetadata m_sent;
    QSize m_pictureSize;
    double m_volume = 1;
    bool m_seekInBuffer = false;
};

} // namespace tolmaren::platform::video
