#include "player/components/SwfElement.h"

#include "consts/CreativeConst.h"
#include "log/Logger.h"
#include "platform/system/SoundMixer.h"
#include "platform/core/Timer.h"
#include "platform/movie/IMovieClip.h"
#include "platform/movie/IMovieLoader.h"
#include "platform/movie/MovieStage.h"
#include "player/utils/SWFUtil.h"
#include "utils/ValueReadings.h"

#include <cmath>
#include <exception>
#include <limits>

namespace tolmaren::player::components {

using platform::DownloadItem;
using platform::DownloadOptions;
using platform::movie::IMovieClip;
using platform::movie::IMovieLoader;
using platform::movie::MovieStage;

SwfElement::SwfElement(QQuickItem *parent)
    : DownloadedMediaElement(QStringLiteral("tolmaren::player::components::SwfElement"), parent)
{
    setSkinPath(QStringLiteral("player/components/SwfElementSkin.qml"));
    addSkinPart(QString::fromLatin1(SWF_CONTAINER), true);
    addSkinPart(QString::fromLatin1(LB_LOADING), true);
    connect(durationTimer(), &platform::Timer::timerComplete, this, &SwfElement::finishStep);
}

MovieStage *SwfElement::swfContainer() const
{
    return partAs<MovieStage>(QString::fromLatin1(SWF_CONTAINER));
}

// Accepts 0 and finite positive values; NaN, infinity and negative numbers become
// DEFAULT_MEDIA_DURATION. For example, 5000 is stored as it is, while -1 gives the default.
void SwfElement::setMediaDuration(double ms)
{
    storeMediaDuration(std::isfinite(ms) && ms >= 0 ? ms : DEFAULT_MEDIA_DURATION);
    if (platform::Timer *timer = durationTimer())
        timer->setDelay(mediaDuration());
}

void SwfElement::setData(model::PlaylistItemVOPtr item)
{
    DownloadedMediaElement::setData(std::move(item));
    if (!data()) {
        setSoundVolume(std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const QString volume = data()->creativeItemProperties().getProperty(
        QString::fromLatin1(consts::CreativeConst::CREATIVE_PROPERTY_SOUND_VOLUME));
    setSoundVolume(::tolmaren::utils::ValueReadings::parseInt(volume));
}

// Turns the percentage into a fraction, so 50 is stored as 0.5 and 150 as 1.5. Without a movie the
// value is only kept, and startCounting() applies it later.
void SwfElement::setSoundVolume(double percent)
{
    if (std::isnan(percent)) {
        // The movie keeps the volume it was last given.
        m_volume.reset();
        return;
    }
    m_volume = percent / 100;
    if (m_movie)
        m_movie->setVolume(*m_volume);
}

double SwfElement::soundVolume() const
{
    return m_volume.value_or(std::numeric_limits<double>::quiet_NaN());
}

void SwfElement::setUrl(const QString &url)
{
    if (!takeUrl(url))
        return;
    // Bytes of the previous address must not stay here, or a stage added later would run the old
    // movie.
    m_pendingBytes.clear();
    registerDownload(false);
}

void SwfElement::registerDownload(bool fromNetwork)
{
    DownloadOptions options;
    options.type = DownloadOptions::Type::Binary;
    options.updateContent = fromNetwork;
    options.endWhenSlow();
    if (DownloadItem *item = addHeldDownload(options)) {
        connect(item, &DownloadItem::complete, this, &SwfElement::onDownloadComplete);
        connect(item, &DownloadItem::error, this, &SwfElement::onDownloadError);
    }
}

void SwfElement::startPlay()
{
    if (finalized())
        return;
    if (m_urlChanged || !isLoaded()) {
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("startPlay"), QStringLiteral("loading ") + m_url);
        showLoading();
        // The movie of the address before goes with its loaded state.
        if (isLoaded())
            m_movie = nullptr;
        // Cleared before the load begins, because onMovieLoaded() ignores a movie that completes
        // while the element still counts as loaded.
        setLoaded(false);
        loadForTurn();
        m_urlChanged = false;
    } else {
        startCounting();
    }
}

// Ends the turn without emitting finishDurationPlay. A movie that completes loading after the stop
// is still kept, but stays on frame 1 unless the element is selected.
void SwfElement::stopPlay()
{
    if (finalized())
        return;
    cancelTurnDeadline();
    hideLoading();
    durationTimer()->reset();
    rewind();
    platform::SoundMixer::stopAll();
}

void SwfElement::finalize()
{
    if (!releaseOnce())
        return;
    // Both the waiting bytes and the clip pointer are dropped before the loader unloads, so
    // nothing here refers to the unloaded movie.
    m_pendingBytes.clear();
    m_movie = nullptr;
    if (MovieStage *stage = swfContainer())
        stage->loader()->unload();
}

void SwfElement::onDownloadComplete()
{
    DownloadItem *item = downloadItem();
    if (!item || finalized())
        return;
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("onComplete"), m_url);
    // Patched in a copy: the queue's item (and the file cache) keep the file
    // as it was served.
    QByteArray bytes = item->content();
    try {
        ::tolmaren::player::utils::SWFUtil::processAVM1Data(bytes);
    } catch (const std::exception &e) {
        // Returning here keeps partly patched bytes from the loader; the failure takes the same
        // path as the loader's own failed signal.
        onMovieRefused(QString::fromUtf8(e.what()));
        return;
    }
    runBytes(bytes);
}

// Holds one set of bytes at most: a later call without a stage replaces the earlier bytes, and
// partAdded() hands them over once.
void SwfElement::runBytes(const QByteArray &bytes)
{
    if (MovieStage *stage = swfContainer())
        stage->loader()->loadBytes(bytes);
    else
        m_pendingBytes = bytes;
}

void SwfElement::onDownloadError()
{
    if (!downloadItem())
        return;
    logDownloadFault();
    noteLoadFailed();
    loadFailed();
}

void SwfElement::onMovieLoaded()
{
    if (finalized())
        return;
    hideLoading();
    if (isLoaded())
        return;
    MovieStage *stage = swfContainer();
    IMovieClip *clip = stage ? stage->loader()->content() : nullptr;
    if (!clip) {
        onMovieRefused(QStringLiteral("the movie has no root clip"));
        return;
    }
    m_movie = clip;
    m_movie->gotoAndStop(1);
    setLoaded(true);
    if (inTurn())
        startCounting();
}

void SwfElement::onMovieRefused(const QString &text)
{
    if (finalized())
        return;
    log->error(this, QStringLiteral("onComplete"), QStringLiteral("movie can not be run: ") + text + QLatin1Char(' ') + m_url);
    // The bytes may be a bad copy in the file cache: the next try comes
    // from the network.
    registerDownload(true);
    noteLoadFailed();
    loadFailed();
}

void SwfElement::loadFailed()
{
    cancelTurnDeadline();
    if (inTurn())
        finishStep();
    hideLoading();
}

void SwfElement::startCounting()
{
    platform::Timer *timer = durationTimer();
    if (!timer)
        return;
    // The volume may have been set before this movie existed, so it is applied again at each
    // start; with no setting the movie keeps its own.
    if (m_movie && m_volume)
        m_movie->setVolume(*m_volume);
    timer->start();
    if (m_movie)
        m_movie->gotoAndPlay(1);
    announceDurationStart();
}

void SwfElement::finishStep()
{
    platform::Timer *timer = durationTimer();
    if (!timer)
        return;
    timer->reset();
    if (!inTurn())
        return;
    rewind();
    platform::SoundMixer::stopAll();
    emit finishDurationPlay();
}

void SwfElement::rewind()
{
    if (m_movie)
        m_movie->gotoAndStop(1);
}

void SwfElement::showLoading()
{
    if (showLoadingProgress())
        showLoadingIndicator();
}

void SwfElement::hideLoading()
{
    if (showLoadingProgress())
        hideLoadingIndicator();
}

void SwfElement::partAdded(const QString &name, QObject *instance)
{
    if (name == QLatin1String(SWF_CONTAINER)) {
        auto *stage = qobject_cast<MovieStage *>(instance);
        if (!stage)
            return;
        IMovieLoader *loader = stage->loader();
        connect(loader, &IMovieLoader::complete, this, &SwfElement::onMovieLoaded);
        connect(loader, &IMovieLoader::failed, this, &SwfElement::onMovieRefused);
        // Bytes that arrived before the skin existed.
        if (!m_pendingBytes.isEmpty())
            loader->loadBytes(std::exchange(m_pendingBytes, QByteArray()));
    } else if (name == QLatin1String(LB_LOADING)) {
        // The label can arrive while a load is already under way, so it is shown here without
        // waiting for another startPlay().
        if (!isLoaded())
            showLoading();
    }
}

void SwfElement::partRemoved(const QString &name, QObject *instance)
{
    if (name == QLatin1String(SWF_CONTAINER) && instance) {
        if (auto *stage = qobject_cast<MovieStage *>(instance))
            disconnect(stage->loader(), nullptr, this, nullptr);
        // The clip came from the removed stage's loader, so it is forgotten along with the
        // connections.
        m_movie = nullptr;
    }
}

} // namespace tolmaren::player::components
