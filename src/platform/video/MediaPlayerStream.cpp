#include "platform/video/MediaPlayerStream.h"

#include "log/Logger.h"
#include "platform/core/Timeout.h"
#include "platform/video/DecoderThreadLimit.h"
#include "platform/video/MediaBackend.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>

namespace tolmaren::platform::video {

namespace {

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::platform::video::MediaPlayerStream"));
    return l;
}

// Openings made again after a failure, per opening and per seek.
constexpr int RETRIES = 1;
// A picture this close before the time of showPicturesFrom() shows.
constexpr qint64 EARLY_TOLERANCE_MS = 100;

QUrl addressUrl(const QString &address)
{
    const QUrl url(address);
    // An absolute path such as /media/a.mp4 has no scheme and becomes a file address; a relative
    // path stays without one and is turned down by playable().
    if (url.scheme().isEmpty() && QFileInfo(address).isAbsolute())
        return QUrl::fromLocalFile(address);
    return url;
}

bool playable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file"));
}

// The source itself refused the clip (an HTTP status, a missing file, a
// refused connection): another try would only ask again. GStreamer's own
// passing failure is its "Internal data stream error".
bool sourceRefused(QMediaPlayer::Error error, const QString &text)
{
    return error == QMediaPlayer::ResourceError && !text.contains(QLatin1String("Internal data stream error"));
}

double pictureSide(int pixels)
{
    // NaN stands for a side not known yet, before the first picture.
    return pixels > 0 ? double(pixels) : qQNaN();
}

bool sameNumber(double a, double b)
{
    // NaN is unequal to itself, so without the second test unknown sizes would count as a change
    // each time.
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

MediaPlayerStream::MediaPlayerStream(QObject *parent)
    : IVideoStream(parent)
    , m_frames(new QVideoSink(this))
{
    // The sink may signal with its own lock held: nothing here calls it back.
    connect(m_frames, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        // Pictures before the time given to showPicturesFrom() are not
        // shown: the surface keeps the last one.
        const bool early = m_hideBeforeMs >= 0 && frame.isValid() && frame.startTime() >= 0
            && frame.startTime() < (m_hideBeforeMs - EARLY_TOLERANCE_MS) * 1000;
        if (!early)
            m_hideBeforeMs = -1;
        if (m_surface && !early)
            m_surface->setVideoFrame(frame);
        if (!frame.isValid() || !m_open || m_failed)
            return;
        markStarted();
        if (frame.size() != m_pictureSize) {
            m_pictureSize = frame.size();
            if (m_metadataSent)
                sendMetadata();
        }
    });
}

MediaPlayerStream::~MediaPlayerStream()
{
    ++m_opening;
    dropPlayer();
}

void MediaPlayerStream::makePlayer()
{
    // Qt's back end would start GStreamer here all the same.
    if (MediaBackend::gstreamerChosen())
        DecoderThreadLimit::install();
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(m_player);
    m_audio->setVolume(float(qBound(0.0, m_volume, 1.0)));
    m_player->setAudioOutput(m_audio);
    m_player->setVideoSink(m_frames);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &MediaPlayerStream::onMediaStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &MediaPlayerStream::onError);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this] {
        if (m_metadataSent)
            sendMetadata();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this] { m_progressed = true; });
    connect(m_player, &QMediaPlayer::seekableChanged, this, [this] { applyPendingPosition(false); });
}

void MediaPlayerStream::dropPlayer()
{
    if (!m_player)
        return;
    // The player may be inside one of its own signals: it goes later, deaf.
    // It is not stopped first: Qt's stop() seeks a network clip back to its
    // start, which asks the server again and waits up to a second for the
    // pipeline; deleting it only takes the pipeline down.
    disconnect(m_player, nullptr, this, nullptr);
    m_player->setVideoSink(nullptr);
    m_player->deleteLater();
    m_player = nullptr;
    m_audio = nullptr;
}

void MediaPlayerStream::play(const QString &address)
{
    dropPlayer();
    ++m_opening;
    m_open = true;
    m_url = addressUrl(address);
    m_wantPlaying = true;
    m_started = false;
    m_bufferFull = false;
    m_failed = false;
    m_loaded = false;
    m_progressed = true;
    m_stillResumes = 0;
    m_retriesLeft = RETRIES;
    m_pendingPositionMs = -1;
    m_hideBeforeMs = -1;
    m_metadataSent = false;
    m_sent = StreamMetadata();
    m_pictureSize = QSize();

    if (!playable(m_url)) {
        m_failed = true;
        postStatus(StreamStatus::Code::StreamNotFound, QStringLiteral("not a playable address: ") + address);
        return;
    }
    makePlayer();
    if (!m_player->isAvailable()) {
        m_failed = true;
        dropPlayer();
        post([this] { emit asyncError(QStringLiteral("no video playback on this system")); });
        return;
    }
    m_player->setSource(m_url);
    m_player->play();
}

void MediaPlayerStream::pause()
{
    // An open stream that has not failed has a player, which the lines below rely on.
    if (!m_open || m_failed)
        return;
    const bool wasPlaying = m_wantPlaying;
    m_wantPlaying = false;
    m_player->pause();
    if (wasPlaying)
        postStatus(StreamStatus::Code::Paused);
}

void MediaPlayerStream::resume()
{
    if (!m_open || m_failed)
        return;
    const bool wasPlaying = m_wantPlaying;
    m_wantPlaying = true;
    if (m_pendingPositionMs >= 0 && m_player->playbackState() != QMediaPlayer::PlayingState) {
        // Held until it stands at its time: it plays from there.
    } else if (m_player->playbackState() != QMediaPlayer::PlayingState) {
        m_player->play();
        m_stillResumes = 0;
    } else {
        // Reached when asked to resume while already playing. m_progressed was cleared by the
        // previous resume(), so if no position change came since, the clip is opened again. With
        // RETRIES at 1 this happens once, until a seek, a new play() or a restart of a player that
        // was not playing resets the count.
        const QMediaPlayer::MediaStatus s = m_player->mediaStatus();
        const bool dataAtHand = s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferingMedia || s == QMediaPlayer::BufferedMedia;
        if (dataAtHand && !m_progressed && m_stillResumes++ < RETRIES) {
            logger()->info(this, QStringLiteral("resume"), QStringLiteral("time stands still, opening again at ") + QString::number(time()));
            reopen(m_player->position());
        }
    }
    // Starts the watch for the next resume(); a position change sets it again.
    m_progressed = false;
    if (!wasPlaying)
        postStatus(StreamStatus::Code::Resumed);
}

void MediaPlayerStream::seek(double seconds)
{
    if (!m_open || m_failed)
        return;
    const qint64 ms = std::isnan(seconds) || seconds <= 0 ? 0 : qint64(std::llround(qMin(seconds, 1e12) * 1000));
    m_retriesLeft = RETRIES;
    m_stillResumes = 0;
    if (m_loaded) {
        m_player->setPosition(ms);
        // Back before the hidden part (a loop to the clip's start): it shows.
        if (ms < m_hideBeforeMs - EARLY_TOLERANCE_MS)
            m_hideBeforeMs = -1;
    } else {
        m_pendingPositionMs = ms;
    }
    m_progressed = true;
    postStatus(StreamStatus::Code::SeekDone);
}

void MediaPlayerStream::close()
{
    ++m_opening;
    m_open = false;
    m_wantPlaying = false;
    dropPlayer();
}

void MediaPlayerStream::showPicturesFrom(double seconds)
{
    m_hideBeforeMs = std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(qMin(seconds, 1e12) * 1000)) : -1;
}

double MediaPlayerStream::time() const
{
    if (!m_open || !m_player)
        return 0;
    if (m_pendingPositionMs >= 0)
        return double(m_pendingPositionMs) / 1000;
    return double(m_player->position()) / 1000;
}

void MediaPlayerStream::setSoundVolume(double fraction)
{
    // The wish is kept unclamped and handed to later players: 1.5 reads back as 1.5 while the
    // output gets 1.
    m_volume = std::isnan(fraction) ? 1 : fraction;
    if (m_audio)
        m_audio->setVolume(float(qBound(0.0, m_volume, 1.0)));
}

void MediaPlayerStream::attachSurface(QVideoSink *surface)
{
    if (m_surface == surface)
        return;
    // An invalid frame clears the old surface; the new one gets the last picture at once, so a
    // paused clip still shows.
    if (m_surface)
        m_surface->setVideoFrame(QVideoFrame());
    m_surface = surface;
    if (m_surface && m_frames->videoFrame().isValid())
        m_surface->setVideoFrame(m_frames->videoFrame());
}

void MediaPlayerStream::reopen(qint64 positionMs)
{
    // m_started and m_bufferFull stay as they are, so a retry does not repeat PlayStart or a
    // BufferFull already reported.
    dropPlayer();
    ++m_reopenCount;
    m_loaded = false;
    m_progressed = true;
    m_pendingPositionMs = qMax<qint64>(0, positionMs);
    makePlayer();
    m_player->setSource(m_url);
    // Held until it has loaded and gone back to its time; see onMediaStatus.
    m_player->pause();
}

// The mapping, in one place: media status and errors of the player.

void MediaPlayerStream::onMediaStatus(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
        markStarted();
        if (!m_loaded) {
            // Cleared for each new player, so a reopened clip gets here again; sendMetadata() then
            // drops an unchanged result.
            m_loaded = true;
            sendMetadata();
        }
        applyPendingPosition(status == QMediaPlayer::BufferedMedia);
        // m_bufferFull pairs the two reports: BufferFull goes out once until a stall or the end,
        // BufferEmpty only after a BufferFull.
        if (status == QMediaPlayer::BufferedMedia && !m_bufferFull) {
            m_bufferFull = true;
            postStatus(StreamStatus::Code::BufferFull);
        }
        break;
    case QMediaPlayer::StalledMedia:
        if (m_bufferFull) {
            m_bufferFull = false;
            postStatus(StreamStatus::Code::BufferEmpty);
        }
        break;
    case QMediaPlayer::EndOfMedia:
        m_bufferFull = false;
        postStatus(StreamStatus::Code::PlayStop);
        break;
    case QMediaPlayer::InvalidMedia:
        fail(QMediaPlayer::FormatError, QStringLiteral("the clip cannot be played"));
        break;
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
        break;
    }
}

// A time asked for before the player could seek: it goes there once it can
// (a clip that never can plays from its start), and a reopened player held
// for it plays on.
void MediaPlayerStream::applyPendingPosition(bool buffered)
{
    if (!m_loaded || m_pendingPositionMs < 0)
        return;
    if (m_player->isSeekable()) {
        m_player->setPosition(m_pendingPositionMs);
    } else if (!buffered) {
        return;
    }
    // time() reads the player again from here; a stream paused in the meantime stays paused.
    m_pendingPositionMs = -1;
    if (m_wantPlaying && m_player->playbackState() != QMediaPlayer::PlayingState)
        m_player->play();
}

void MediaPlayerStream::markStarted()
{
    if (!m_started) {
        m_started = true;
        postStatus(StreamStatus::Code::PlayStart);
    }
}

void MediaPlayerStream::onError(QMediaPlayer::Error error, const QString &text)
{
    if (error == QMediaPlayer::NoError)
        return;
    fail(error, text);
}

void MediaPlayerStream::fail(QMediaPlayer::Error error, const QString &text)
{
    if (!m_open || m_failed)
        return;
    if (m_retriesLeft > 0 && !sourceRefused(error, text)) {
        --m_retriesLeft;
        logger()->info(this, QStringLiteral("fail"), QStringLiteral("opening again after: ") + text);
        reopen(qint64(std::llround(time() * 1000)));
        return;
    }
    m_failed = true;
    m_wantPlaying = false;
    dropPlayer();
    switch (error) {
    case QMediaPlayer::NetworkError:
        post([this, text] { emit ioError(text); });
        break;
    case QMediaPlayer::FormatError:
    case QMediaPlayer::AccessDeniedError:
        postStatus(StreamStatus::Code::PlayFailed, text);
        break;
    default:
        postStatus(StreamStatus::Code::StreamNotFound, text);
        break;
    }
}

void MediaPlayerStream::sendMetadata()
{
    if (!m_player)
        return;
    StreamMetadata m;
    const qint64 ms = m_player->duration();
    // A length not known yet goes out as 0.
    m.duration = ms > 0 ? double(ms) / 1000 : 0;
    m.width = pictureSide(m_pictureSize.width());
    m.height = pictureSide(m_pictureSize.height());
    if (m_metadataSent && sameNumber(m.duration, m_sent.duration) && sameNumber(m.width, m_sent.width) && sameNumber(m.height, m_sent.height))
        return;
    m_metadataSent = true;
    m_sent = m;
    post([this, m] { emit metadata(m); });
}

void MediaPlayerStream::post(std::function<void()> report)
{
    const quint64 opening = m_opening;
    // The number is compared when the timer fires, so a play() or close() in between silences the
    // report; reopen() keeps the number, and reports queued before a retry still go out.
    Timeout::after(0, [this, opening, report = std::move(report)] {
        if (opening == m_opening)
            report();
    }, this);
}

void MediaPlayerStream::postStatus(StreamStatus::Code code, const QString &description)
{
    const StreamStatus s = StreamStatus::of(code, description);
    post([this, s] { emit status(s); });
}

} // namespace tolmaren::platform::video
