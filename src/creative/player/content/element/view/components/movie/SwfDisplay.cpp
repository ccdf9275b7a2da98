/*
 * Plays one movie from an address. setSource() registers a download, reload() starts it, its bytes
 * go to the loader of the current stage, and onMovieLoaded() works out the timing and starts
 * playing if asked. While playing, onFrame() runs on the shared frame ticker, reports the time and
 * finds the end. movie() gives null until m_isLoaded is set, and the controls leave the clip alone
 * until then. clear() returns to the empty state with a new stage, while finalize() ends the
 * display for good.
 */
#include "creative/player/content/element/view/components/movie/SwfDisplay.h"

#include "log/Logger.h"
#include "manager/LoaderManager.h"
#include "platform/core/Clock.h"
#include "platform/net/DownloadItem.h"
#include "platform/core/FrameTicker.h"
#include "platform/movie/IMovieClip.h"
#include "platform/movie/IMovieLoader.h"
#include "platform/movie/MovieStage.h"
#include "player/utils/SWFUtil.h"
#include "utils/DisplayUtil.h"
#include "utils/ObjectsUtil.h"

#include <QPointer>

#include <cmath>
#include <exception>

namespace tolmaren::creative::player::content::element::view::components {

using platform::DownloadItem;
using platform::FrameTicker;
using platform::movie::IMovieClip;
using platform::movie::IMovieLoader;
using platform::movie::MovieStage;

namespace {
// The short class name of what a source holds, for the refusal text.
QString sourceClassName(const QVariant &source)
{
    if (source.isNull())
        return QStringLiteral("null");
    if (QObject *object = source.value<QObject *>())
        return utils::ObjectsUtil::getShortClassName(QString::fromLatin1(object->metaObject()->className()));
    return utils::ObjectsUtil::getShortClassName(QString::fromLatin1(source.metaType().name()));
}

bool isAddress(const QVariant &source)
{
    return source.typeId() == QMetaType::QString;
}
} // namespace

SwfDisplay::SwfDisplay(QQuickItem *parent)
    : QQuickItem(parent)
    , log(log::Logger::getLogger(QStringLiteral("tolmaren::creative::player::content::element::view::components::SwfDisplay")))
{
    setClip(true);
    replaceStage();
}

SwfDisplay::~SwfDisplay()
{
    stopWatching();
    m_deferredPlay.cancel();
    m_deferredNotice.cancel();
    dropDownload();
}

QString SwfDisplay::url() const
{
    return isAddress(m_source) ? m_source.toString() : QString();
}

double SwfDisplay::currentTime() const
{
    IMovieClip *clip = movie();
    // The rate is 0 while no movie is loaded, so the check also keeps the division valid. Frame 48
    // at 24 frames a second gives 2 s.
    return clip && m_playFrameRate > 0 ? clip->currentFrame() / m_playFrameRate : 0;
}

double SwfDisplay::loadedDuration() const
{
    IMovieClip *clip = movie();
    return clip && m_playFrameRate > 0 ? clip->framesLoaded() / m_playFrameRate : 0;
}

IMovieClip *SwfDisplay::movie() const
{
    return m_isLoaded && m_stage ? m_stage->loader()->content() : nullptr;
}

void SwfDisplay::setSource(const QVariant &value)
{
    if (m_finalized)
        return;
    // The types are compared too, because variants of different numeric types can be equal.
    if (value.typeId() == m_source.typeId() && value == m_source)
        return;
    if (value.isNull() || (isAddress(value) && value.toString().isEmpty())) {
        dropDownload();
        m_source = QVariant();
        clear();
        return;
    }
    if (isAddress(value))
        registerDownload(value.toString(), false);
    m_source = value;
    reload();
}

void SwfDisplay::registerDownload(const QString &address, bool fromNetwork)
{
    dropDownload();
    manager::LoaderManager *queue = manager::LoaderManager::instance();
    if (!queue) {
        log->error(this, QStringLiteral("source"), QStringLiteral("no download queue"));
        return;
    }
    platform::DownloadOptions options;
    options.type = platform::DownloadOptions::Type::Binary;
    options.updateContent = fromNetwork;
    m_download = queue->add(address, options);
    // Only registered here: the item is held until reload() or movieRefused() calls load(), when
    // the signals are connected.
    m_download->stop();
    connect(m_download, &DownloadItem::complete, this, &SwfDisplay::onDownloadComplete);
    connect(m_download, &DownloadItem::error, this, &SwfDisplay::onDownloadError);
}

void SwfDisplay::reload()
{
    clear();
    if (isAddress(m_source)) {
        if (m_download) {
            m_download->load();
            m_loading = true;
        }
    } else if (!m_source.isNull()) {
        log->error(this, QStringLiteral("reload"),
                   QStringLiteral("source ") + sourceClassName(m_source) + QStringLiteral(" is not supported"));
    }
}

void SwfDisplay::play()
{
    if (m_finalized)
        return;
    if (!m_isPlaying) {
        m_isPlaying = true;
        if (!m_isLoaded && !m_loading) {
            reload();
            return;
        }
        // While the movie still loads, this only starts the watch: onFrame() returns early until
        // the clip exists, and onMovieLoaded() sees m_isPlaying and starts it.
        startWatching();
    }
    if (IMovieClip *clip = movie())
        clip->play();
}

void SwfDisplay::stop()
{
    IMovieClip *clip = movie();
    if (!m_isPlaying) {
        if (clip)
            clip->stop();
        return;
    }
    m_isPlaying = false;
    stopWatching();
    if (clip) {
        if (m_autoRewind)
            clip->gotoAndStop(1);
        else
            clip->stop();
    }
    // Sent last, when the state is settled. The time is read after the rewind, so with
    // m_autoRewind it is that of frame 1.
    emit complete(currentTime());
}

// Unlike stop(), keeps the frame and emits no complete, so play() goes on from there.
void SwfDisplay::pause()
{
    m_isPlaying = false;
    if (IMovieClip *clip = movie())
        clip->stop();
    stopWatching();
}

void SwfDisplay::seek(double seconds)
{
    IMovieClip *clip = movie();
    if (!clip)
        return;
    const double exact = std::floor(seconds * m_playFrameRate + 0.5);
    // Frames count from 1: at 24 frames a second 1.5 s is frame 36, and 0 s is raised to 1. The
    // bounds are applied as doubles, before the cast, because casting NaN or a value outside the
    // range of int is undefined.
    const int frame = std::isnan(exact) ? 1 : int(qBound(1.0, exact, double(clip->totalFrames())));
    if (m_isPlaying) {
        clip->gotoAndPlay(frame);
        return;
    }
    clip->gotoAndStop(frame);
    // No frame watch runs while paused, so the new time is announced from here, after the caller
    // returns. Cancelling the previous notice makes several quick seeks report once.
    m_deferredNotice.cancel();
    m_deferredNotice = platform::Timeout::after(0, [this] { emit currentTimeChange(currentTime()); }, this);
}

void SwfDisplay::setKeepAspectRatio(bool keep)
{
    // Kept in a member as well, because replaceStage() hands it to the next stage.
    m_keepAspectRatio = keep;
    if (m_stage)
        m_stage->setKeepAspectRatio(keep);
    layoutStage();
}

void SwfDisplay::setPlayStart(double seconds)
{
    m_playStart = seconds;
    play();
}

void SwfDisplay::finalize()
{
    if (m_finalized)
        return;
    stopWatching();
    m_deferredPlay.cancel();
    m_deferredNotice.cancel();
    dropDownload();
    delete m_stage;
    m_isPlaying = m_isLoaded = m_loading = false;
    m_finalized = true;
}

void SwfDisplay::componentComplete()
{
    QQuickItem::componentComplete();
    reload();
}

void SwfDisplay::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        layoutStage();
}

void SwfDisplay::clear()
{
    stopWatching();
    m_deferredPlay.cancel();
    m_deferredNotice.cancel();
    m_isLoaded = m_loading = m_isPlaying = false;
    m_playFrameRate = 0;
    m_duration = 0;
    // No real frame is -1, so the first tick of the next movie counts as movement and not as a
    // clip at rest.
    m_lastFrame = m_lastLoadedFrames = -1;
    emit durationChange(0);
    // Checked after the signal, since a handler of it may have finalized the display; no new stage
    // is made then.
    if (m_finalized)
        return;
    replaceStage();
    emit loadedChanged();
}

void SwfDisplay::replaceStage()
{
    // A new stage for every movie: nothing of the old one can report late.
    delete m_stage;
    m_stage = new MovieStage(this);
    m_stage->setKeepAspectRatio(m_keepAspectRatio);
    IMovieLoader *loader = m_stage->loader();
    connect(loader, &IMovieLoader::complete, this, &SwfDisplay::onMovieLoaded);
    connect(loader, &IMovieLoader::failed, this, &SwfDisplay::onMovieFailed);
    connect(loader, &IMovieLoader::progress, this, &SwfDisplay::progress);
    layoutStage();
}

void SwfDisplay::dropDownload()
{
    if (!m_download)
        return;
    // Disconnected first, so that nothing the item reports during or after its removal reaches
    // this display.
    disconnect(m_download, nullptr, this, nullptr);
    if (manager::LoaderManager *queue = manager::LoaderManager::instance())
        queue->remove(m_download.data());
    m_download = nullptr;
}

void SwfDisplay::onDownloadComplete()
{
    // Reached from the download item's signal: nothing may escape into Qt.
    try {
        QByteArray bytes = m_download ? m_download->content() : QByteArray();
        ::tolmaren::player::utils::SWFUtil::processAVM1Data(bytes);
        if (m_stage)
            m_stage->loader()->loadBytes(bytes);
    } catch (const std::exception &e) {
        movieRefused(QStringLiteral("movie can not be prepared: ") + QString::fromUtf8(e.what()));
    }
}

void SwfDisplay::movieRefused(const QString &text)
{
    log->error(this, QStringLiteral("onComplete"), text + QLatin1Char(' ') + url());
    // A bad copy in the file cache is fetched once more from the network.
    // Otherwise the display stays empty and marked loading: a broken file
    // is not fetched again.
    if (m_download && m_download->loadedUrl().isLocalFile()) {
        registerDownload(url(), true);
        if (m_download)
            m_download->load();
    }
}

void SwfDisplay::onDownloadError()
{
    // Copied before clear(), whose signals may lead a handler to set another source and drop the
    // item.
    const platform::HttpFault fault = m_download ? m_download->fault() : platform::HttpFault();
    log->error(this, fault.isSecurity() ? QStringLiteral("onSecurityError") : QStringLiteral("ioErrorHandler"), fault.text());
    clear();
    emit error(fault.text());
}

void SwfDisplay::onMovieLoaded()
{
    if (!m_stage)
        return;
    IMovieLoader *loader = m_stage->loader();
    IMovieClip *clip = loader->content();
    if (!clip)
        return;
    m_loading = false;
    m_isLoaded = true;
    m_swfFrameRate = loader->movieFrameRate();
    // Times follow the stage's rate and not the movie's own: 240 frames on a stage of 24 last 10
    // s, whatever rate the file names.
    m_playFrameRate = utils::DisplayUtil::stageFrameRate();
    const int total = clip->totalFrames();
    m_duration = total / m_playFrameRate;
    // An m_playEnd of 5 s at 24 frames a second gives frame 120, cut to the last frame if the
    // movie is shorter; 0 or less means the last frame.
    m_playEndFrame = m_playEnd > 0 ? int(std::min(m_playEnd * m_playFrameRate, double(total))) : total;
    layoutStage();
    if (m_isPlaying || m_autoPlay) {
        seek(m_playStart > 0 ? m_playStart : 0);
        // Playing begins on a later turn of the event loop, after loadedChanged and durationChange
        // below have gone out.
        m_deferredPlay = platform::Timeout::after(0, [this] { play(); }, this);
    }
    emit loadedChanged();
    emit durationChange(m_duration);
}

void SwfDisplay::onMovieFailed(const QString &text)
{
    movieRefused(QStringLiteral("movie can not be run: ") + text);
}

void SwfDisplay::onFrame()
{
    IMovieClip *clip = movie();
    if (!clip)
        return;
    const int frame = clip->currentFrame();
    const int loaded = clip->framesLoaded();
    if (frame != m_lastFrame || loaded != m_lastLoadedFrames) {
        const qint64 now = platform::Clock::monotonicMs();
        if (now - m_lastTimeNotice > TIME_NOTICE_INTERVAL) {
            m_lastTimeNotice = now;
            emit currentTimeChange(currentTime());
        }
    } else if (m_isPlaying && standsAtEnd(frame)) {
        // Both flags together make a loop: m_isPlaying is still set, so seek() goes on playing
        // from m_playStart and no complete is emitted.
        if (m_autoRewind && m_autoPlay)
            seek(m_playStart);
        else
            stop();
    }
    m_lastFrame = frame;
    m_lastLoadedFrames = loaded;
}

// Beyond frame 10, a clip that rests up to two frames short of the end counts as finished: with
// m_playEndFrame 120, frame 118 is enough. Up to frame 10 it has to be past the end frame.
bool SwfDisplay::standsAtEnd(int frame) const
{
    return frame > 10 ? frame >= m_playEndFrame - 2 : frame > m_playEndFrame;
}

void SwfDisplay::startWatching()
{
    if (!m_frames)
        m_frames = FrameTicker::instance().onFrame(this, [this] { onFrame(); });
}

void SwfDisplay::stopWatching()
{
    if (m_frames) {
        FrameTicker::instance().remove(m_frames);
        m_frames = {};
    }
}

void SwfDisplay::layoutStage()
{
    if (m_stage)
        m_stage->setSize(size());
}

} // namespace tolmaren::creative::player::content::element::view::components
