/*
 * Drives one clip through a connection and the stream made from it, which are closed and replaced
 * together whenever the source changes. The connection's success answer creates the stream and
 * announces the ready state; play() then opens the clip, and the metadata that follows supplies
 * the duration. A callback on each display frame uses that duration to find the end of the clip
 * and jump back. The playing, error and seek flags are shared by the calls from outside, the
 * stream's notifications and the frame callback, so their order matters.
 */
#include "player/components/VideoLoader.h"

#include "log/Logger.h"
#include "platform/core/FrameTicker.h"
#include "platform/core/Timeout.h"
#include "platform/video/IStreamConnection.h"
#include "platform/video/IVideoStream.h"
#include "platform/video/VideoFrameView.h"
#include "utils/DisplayUtil.h"

#include <QRandomGenerator>
#include <QVideoSink>

#include <cmath>
#include <exception>

namespace tolmaren::player::components {

using platform::Timeout;
using platform::video::IStreamConnection;
using platform::video::IVideoStream;
using platform::video::StreamMetadata;
using platform::video::StreamStatus;

namespace {
QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

QString VideoLoader::stateName(PlayerState state)
{
    switch (state) {
    case PlayerState::Ready: return QStringLiteral("ready");
    case PlayerState::Playing: return QStringLiteral("playing");
    case PlayerState::Paused: return QStringLiteral("paused");
    case PlayerState::Buffering: return QStringLiteral("buffering");
    case PlayerState::PlaybackError: return QStringLiteral("playbackError");
    }
    return QString();
}

// Not-a-number marks a value that is not set yet. Comparisons with it are false, so an unset start
// or end point fails tests such as "above 0" without a separate check.
VideoLoader::VideoLoader(QQuickItem *parent)
    : SkinnableComponent(parent)
    , debugId(int(QRandomGenerator::global()->bounded(100000)))
    , log(log::Logger::getLogger(QStringLiteral("tolmaren::player::components::VideoLoader")))
    , m_duration(qQNaN())
    , m_videoWidth(qQNaN())
    , m_videoHeight(qQNaN())
    , m_startFrom(qQNaN())
    , m_endAt(qQNaN())
{
    setSkinPath(QStringLiteral("player/components/VideoLoaderSkin.qml"));
    addSkinPart(QStringLiteral("videoObject"), true);
    platform::FrameTicker::instance().onFrame(this, [this] { onFrame(); });
}

VideoLoader::~VideoLoader()
{
    // The stream goes before the connection that created it.
    ++m_generation;
    dropStream();
    dropConnection();
}

void VideoLoader::setSource(const QString &value)
{
    log->info(this, QStringLiteral("source"), QStringLiteral(" source= ") + value);
    if (m_stream) {
        m_stream->attachSurface(nullptr);
        log->debug(this, QStringLiteral("source"), QStringLiteral(" closing existing stream"));
        dropStream();
    }
    if (m_connection) {
        log->debug(this, QStringLiteral("source"), QStringLiteral(" closing existing connection"));
        dropConnection();
    }
    ++m_generation;
    // The error, duration and playing flags are cleared for the new clip, so a source assigned
    // during playback does not start by itself; play() has to be called again.
    m_hasError = false;
    // A duration of 0 means unknown until the metadata arrives: play() then opens the clip instead
    // of resuming it, and onFrame() skips its end check.
    setDuration(0);
    Timeout::after(0, [this] { emit currentTimeChange(); }, this);
    m_connectionSetUp = false;
    m_playing = false;
    m_source = value;

    // An empty source only closes what was open.
    if (!value.isEmpty()) {
        m_connection = IStreamConnection::create(this);
        connect(m_connection, &IStreamConnection::status, this, &VideoLoader::onLocalNetStatus);
        connect(m_connection, &IStreamConnection::securityError, this, &VideoLoader::onSecurityError);
        // This comes last because the answer can arrive inside the call: the handlers must be
        // connected and m_source stored by then, since a listener to the ready state may call
        // play() at once.
        m_connection->connectLocal();
    }
}

void VideoLoader::dropStream()
{
    if (!m_stream)
        return;
    IVideoStream *s = m_stream;
    // The member is emptied and the signals are cut before pausing and closing, so that
    // notifications caused by those two calls do not reach this object or find the old stream.
    m_stream = nullptr;
    disconnect(s, nullptr, this, nullptr);
    s->pause();
    s->close();
    // It may be inside one of its own notifications.
    s->deleteLater();
}

void VideoLoader::dropConnection()
{
    if (!m_connection)
        return;
    IStreamConnection *c = m_connection;
    m_connection = nullptr;
    disconnect(c, nullptr, this, nullptr);
    c->close();
    c->deleteLater();
}

void VideoLoader::setDuration(double seconds)
{
    m_duration = seconds;
    Timeout::after(0, [this] { emit durationChange(); }, this);
}

void VideoLoader::onLocalNetStatus(const StreamStatus &status)
{
    // One stream per connection: a further answer is ignored while a stream exists.
    if (m_stream)
        return;
    try {
        if (status.code != StreamStatus::Code::ConnectSuccess) {
            reportPlaybackError();
            return;
        }
        disconnect(m_connection, nullptr, this, nullptr);
        IVideoStream *s = m_connection->createStream(this);
        if (!s) {
            reportPlaybackError();
            return;
        }
        m_stream = s;
        // A volume set before the stream existed was only stored, so it is applied here; it also
        // carries over from one source to the next.
        if (m_sound)
            s->setSoundVolume(*m_sound);
        connect(s, &IVideoStream::status, this, &VideoLoader::streamNetStatusHandler);
        connect(s, &IVideoStream::asyncError, this, &VideoLoader::reportPlaybackErrorLater);
        connect(s, &IVideoStream::ioError, this, &VideoLoader::reportPlaybackErrorLater);
        s->setSeekInBuffer(true);
        s->attachSurface(surfaceSink());
        connect(s, &IVideoStream::metadata, this, &VideoLoader::onMetaData);
        // Set before the ready state goes out, because play() does not touch the stream while this
        // is false.
        m_connectionSetUp = true;
        emit mediaPlayerStateChange(PlayerState::Ready);
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("onLocalNetStatus"), QStringLiteral("exception ") + QString::fromUtf8(e.what()));
    }
}

void VideoLoader::onSecurityError()
{
    try {
        reportPlaybackError();
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("onLocalNetStatus"), QStringLiteral("exception ") + QString::fromUtf8(e.what()));
    }
}

void VideoLoader::onMetaData(const StreamMetadata &metadata)
{
    try {
        // A duration that is not a finite number above 0 counts as unknown.
        const double d = std::isfinite(metadata.duration) && metadata.duration > 0 ? metadata.duration : 0;
        // The duration is stored first because the start point is checked against it. With a
        // duration of 30 and a start of 5, a playing stream at time 0 seeks to 5, while one at
        // 4.95 is within the tolerance and plays on. A start of 40 fails the range test and takes
        // the second branch.
        setDuration(d);
        m_videoWidth = metadata.width;
        m_videoHeight = metadata.height;
        if (m_startFrom > 0 && m_startFrom < m_duration && m_stream && m_stream->time() < m_startFrom - START_TOLERANCE && m_playing)
            seek(m_startFrom);
        else if (m_stream && m_duration > 0 && !(m_startFrom < m_duration))
            m_stream->showPicturesFrom(0); // a start point past the end: the clip plays from 0
        updateLayout();
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("onMetaData"), QStringLiteral("exception ") + QString::fromUtf8(e.what()));
    }
}

void VideoLoader::streamNetStatusHandler(const StreamStatus &status)
{
    // A listener to the state signal may call back into the stream and cause another status before
    // this one is done; the nested one is dropped.
    if (m_handlingNetStatus) {
        if (log->isTrace())
            log->error(this, QStringLiteral("streamNetStatusHandler"), QStringLiteral("streamNetStatusHandler called recursively, skipping"));
        return;
    }
    m_handlingNetStatus = true;
    try {
        handleStreamStatus(status);
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("streamNetStatusHandler"), QStringLiteral("exception ") + QString::fromUtf8(e.what()));
    }
    // Reached after a caught exception too; if the flag stayed set, every later status would be
    // skipped.
    m_handlingNetStatus = false;
}

void VideoLoader::handleStreamStatus(const StreamStatus &status)
{
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("streamNetStatusHandler"), status.toString());
    if (status.isError()) {
        // Only the first of several error statuses is reported. The error flag is set at once,
        // which blocks seek(), and clearing the playing flag keeps the frame check from resuming
        // the failed stream.
        const bool hadError = m_hasError;
        m_hasError = true;
        m_playing = false;
        if (!hadError)
            reportPlaybackErrorLater();
        return;
    }
    using Code = StreamStatus::Code;
    switch (status.code) {
    case Code::PlayStart:
        emit mediaPlayerStateChange(PlayerState::Playing);
        break;
    case Code::PlayStop:
        // Holds back the end check in onFrame() until a full buffer, a pause or a finished seek
        // clears the flag.
        m_seekInProgress = true;
        emit mediaPlayerStateChange(PlayerState::Paused);
        break;
    case Code::BufferEmpty:
        // A buffer that runs empty exactly at the duration is the normal end, not a wait for data:
        // at 30 of 30 seconds nothing is sent, at 12 the buffering state is.
        if (!m_stream || m_stream->time() != m_duration)
            emit mediaPlayerStateChange(PlayerState::Buffering);
        break;
    case Code::BufferFull:
        m_seekInProgress = false;
        emit mediaPlayerStateChange(PlayerState::Playing);
        break;
    case Code::Paused:
        m_seekInProgress = false;
        emit mediaPlayerStateChange(PlayerState::Paused);
        break;
    case Code::SeekDone:
        m_seekInProgress = false;
        // A seek made while paused must not start the clip, so the stream resumes only if play()
        // is still in force.
        if (m_playing && m_stream)
            m_stream->resume();
        break;
    default:
        break;
    }
}

void VideoLoader::reportPlaybackError()
{
    m_hasError = true;
    emit mediaPlayerStateChange(PlayerState::PlaybackError);
}

void VideoLoader::reportPlaybackErrorLater()
{
    // The report runs after the current notification has returned. It remembers the generation it
    // belongs to: an error raised in generation 4 is dropped if a new source has moved the count
    // to 5 by then.
    const quint64 generation = m_generation;
    Timeout::after(0, [this, generation] {
        if (generation == m_generation)
            reportPlaybackError();
    }, this);
}

void VideoLoader::play()
{
    try {
        if (m_playing)
            return;
        m_playing = true;
        if (!m_connectionSetUp || !m_stream)
            return;
        // A known duration means the clip is already open, so it resumes and returns to its start
        // point rather than continuing where it paused. Without one, the source is opened from
        // scratch.
        if (duration() > 0) {
            m_stream->resume();
            m_stream->seek(loopStart());
        } else {
            m_hasError = false;
            m_stream->play(m_source);
            // The seek to the start point waits for the metadata: no picture
            // of the part cut away shows meanwhile, streamed or not.
            m_stream->showPicturesFrom(m_startFrom);
        }
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("play"), QStringLiteral("exception ") + QString::fromUtf8(e.what()));
    }
}

void VideoLoader::pause()
{
    try {
        // Cleared before the stream is paused, so that a seek finishing meanwhile does not resume
        // it.
        m_playing = false;
        if (m_stream)
            m_stream->pause();
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("pause"), QStringLiteral("exception ") + QString::fromUtf8(e.what()));
    }
}

void VideoLoader::seek(double seconds)
{
    if (m_stream && !m_hasError) {
        m_stream->seek(seconds);
    } else if (log->isTrace()) {
        log->tracemsg(this, QStringLiteral("seek"), QStringLiteral("can not seek, has stream=") + boolText(m_stream) + QStringLiteral(" isError=") + boolText(m_hasError));
    }
}

double VideoLoader::currentTime() const
{
    return m_connectionSetUp && m_stream ? m_stream->time() : 0;
}

double VideoLoader::duration() const
{
    return m_connectionSetUp && m_stream ? m_duration : 0;
}

// With a duration of 30 the limit is 29.85: a start of 5 is used, a start of 29.9 gives 0. While
// the duration is unknown, a start above 0 is taken as it is; an unset or negative one gives 0.
double VideoLoader::loopStart() const
{
    // A start point at or past the clip's end would send every frame back
    // to the end: the clip starts from 0 instead.
    if (m_startFrom > 0 && !(std::isfinite(m_duration) && m_duration > 0 && m_startFrom >= m_duration - END_MARGIN))
        return m_startFrom;
    return 0;
}

void VideoLoader::onFrame()
{
    ++m_frameCount;
    if (!m_stream)
        return;
    const double t = m_stream->time();
    const bool knownDuration = !std::isnan(m_duration) && m_duration != 0;
    // With a duration of 30 the clip ends once its time passes 29.85, or passes 20 if the end
    // point is 20 and the start point 5. An end point not above the start point is ignored.
    if (knownDuration && !m_seekInProgress
        && (t > m_duration - END_MARGIN || (m_endAt > 0 && m_endAt > m_startFrom && t > m_endAt))) {
        // The stream's time may still lie past the end on the next frames; the flag stops them
        // from seeking again until a status reports progress.
        m_seekInProgress = true;
        if (m_playing)
            m_stream->seek(loopStart());
        else
            m_stream->pause();
    }
    // The first check falls on frame 61 and the next on frame 122. A time equal to that of the
    // check before counts as standing still, and the stream is told to resume.
    if (m_playing && m_stream && m_frameCount - m_lastFrameCheck > STALL_FRAMES) {
        m_lastFrameCheck = m_frameCount;
        const double now = m_stream->time();
        if (now != m_lastTime)
            m_lastTime = now;
        else
            m_stream->resume();
    }
}

void VideoLoader::setKeepAspectRatio(bool keep)
{
    m_keepAspectRatio = keep;
    updateLayout();
}

double VideoLoader::soundVolume() const
{
    return m_sound ? *m_sound : qQNaN();
}

void VideoLoader::setSoundVolume(double percent)
{
    // Not-a-number removes the stored volume and puts an existing stream back to full volume.
    if (std::isnan(percent)) {
        m_sound.reset();
        if (m_stream)
            m_stream->setSoundVolume(1);
        return;
    }
    m_sound = percent / 100;
    if (m_stream)
        m_stream->setSoundVolume(*m_sound);
}

void VideoLoader::partAdded(const QString &name, QObject *instance)
{
    if (name != QLatin1String("videoObject"))
        return;
    m_surface = qobject_cast<QQuickItem *>(instance);
    // The skin part and the stream can appear in either order; whichever comes second connects the
    // two, here or in onLocalNetStatus().
    if (m_stream)
        m_stream->attachSurface(surfaceSink());
    updateLayout();
}

void VideoLoader::partRemoved(const QString &name, QObject *)
{
    if (name != QLatin1String("videoObject"))
        return;
    m_surface = nullptr;
    if (m_stream)
        m_stream->attachSurface(nullptr);
}

void VideoLoader::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    SkinnableComponent::geometryChange(newGeometry, oldGeometry);
    updateLayout();
}

// Runs after new metadata, a resize, a new skin part or a change of the ratio flag. Without the
// ratio flag the picture fills the whole area.
void VideoLoader::updateLayout()
{
    if (!m_surface)
        return;
    QRectF box(0, 0, width(), height());
    if (m_keepAspectRatio)
        box = utils::DisplayUtil::fitToAspectRatio(width(), height(), m_videoWidth, m_videoHeight);
    m_surface->setPosition(box.topLeft());
    m_surface->setSize(box.size());
}

QVideoSink *VideoLoader::surfaceSink() const
{
    // A skin part of another type gives null, and so does a missing one; the stream then gets no
    // sink to draw to.
    const auto *view = qobject_cast<platform::video::VideoFrameView *>(m_surface);
    return view ? view->videoSink() : nullptr;
}

} // namespace tolmaren::player::components
