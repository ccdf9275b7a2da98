#include "player/components/VideoElement.h"

#include "consts/CreativeConst.h"
#include "log/Logger.h"
#include "platform/core/Timer.h"
#include "platform/video/MediaBackend.h"
#include "utils/CacheUtil.h"
#include "utils/ValueReadings.h"

#include <QQuickWindow>
#include <QUrl>

#include <cmath>
#include <exception>
#include <utility>

namespace tolmaren::player::components {

using platform::DownloadItem;
using platform::DownloadOptions;
using PlayerState = VideoLoader::PlayerState;

VideoElement::VideoElement(QQuickItem *parent)
    : DownloadedMediaElement(QStringLiteral("tolmaren::player::components::VideoElement"), parent)
    , m_start(qQNaN())
    , m_end(qQNaN())
    , m_soundVolume(qQNaN())
{
    // Built with the playlist or the creative that holds it, ahead of its
    // turn: the media back end gets ready meanwhile.
    platform::video::MediaBackend::warmUp();
    setSkinPath(QStringLiteral("player/components/VideoElementSkin.qml"));
    addSkinPart(QString::fromLatin1(VIDEO_CONTAINER), true);
    addSkinPart(QString::fromLatin1(LB_LOADING), true);
    connect(durationTimer(), &platform::Timer::timer, this, &VideoElement::stopCounting);
}

VideoLoader *VideoElement::videoContainer() const
{
    return partAs<VideoLoader>(QString::fromLatin1(VIDEO_CONTAINER));
}

// NaN, infinity and negative values become DEFAULT_MEDIA_DURATION; 0 is accepted. While the
// duration is disabled the value is stored but the timer's delay is left alone.
void VideoElement::setMediaDuration(double ms)
{
    storeMediaDuration(std::isfinite(ms) && ms >= 0 ? ms : DEFAULT_MEDIA_DURATION);
    if (platform::Timer *timer = durationTimer(); timer && !m_disableDuration)
        timer->setDelay(mediaDuration());
}

// NaN becomes 0 here, but the NaN from the constructor stays until the first call. The value
// reaches the loader at the next openStream(), not at once.
void VideoElement::setStart(double seconds)
{
    m_start = std::isnan(seconds) ? 0 : seconds;
}

// Passes the percentage on unconverted. The copy is kept because the loader may not exist yet and
// because openStream() hands it over at each opening.
void VideoElement::setSoundVolume(double percent)
{
    m_soundVolume = percent;
    if (VideoLoader *loader = videoContainer())
        loader->setSoundVolume(percent);
}

double VideoElement::soundVolume() const
{
    if (VideoLoader *loader = videoContainer())
        return loader->soundVolume();
    return m_soundVolume;
}

void VideoElement::setData(model::PlaylistItemVOPtr item)
{
    DownloadedMediaElement::setData(std::move(item));
    if (data())
        setItemProperties(data()->creativeItemProperties());
    else
        setSoundVolume(qQNaN());
}

void VideoElement::setItemProperties(const model::ItemProperties &properties)
{
    const QString volume = properties.getProperty(QString::fromLatin1(consts::CreativeConst::CREATIVE_PROPERTY_SOUND_VOLUME));
    setSoundVolume(::tolmaren::utils::ValueReadings::parseInt(volume));
}

// An empty address stops playing and leaves no address, so setting the former one afterwards
// counts as new.
void VideoElement::setUrl(const QString &url)
{
    if (finalized())
        return;
    if (url.isEmpty()) {
        m_url = QString();
        stopPlay();
        return;
    }
    VideoLoader *loader = videoContainer();
    // The same address is normally ignored, also while there is no loader. It is taken again only
    // when a loader exists whose source is empty.
    if (url == m_url && !(loader && loader->source().isEmpty()))
        return;
    log->info(this, QStringLiteral("set url"), QStringLiteral("new value ") + url);
    // Stored before registerDownload(), which passes only options on and not the address.
    m_url = url;
    registerDownload();
    m_urlChanged = true;
    setLoaded(false);
}

// Only the error is connected: nothing here waits for completion, and cachedSinceOpened() notices
// the finished file at a later start.
void VideoElement::registerDownload(bool fromNetwork)
{
    DownloadOptions options;
    options.type = DownloadOptions::Type::Binary;
    // The stream plays its own copy: the bytes only fill the file cache.
    options.contentUnread = true;
    options.updateContent = fromNetwork;
    // Held until the stream is opened.
    if (DownloadItem *item = addHeldDownload(options))
        connect(item, &DownloadItem::error, this, &VideoElement::onDownloadError);
}

void VideoElement::startPlay()
{
    if (finalized())
        return;
    VideoLoader *loader = videoContainer();
    if (!loader) {
        log->error(this, QStringLiteral("startPlay"), QStringLiteral("no stream loader ") + m_url);
        return;
    }
    // A playback error clears the loaded flag and so leads to a fresh opening here. Otherwise a
    // loaded stream is resumed, unless its file has reached the cache since it was opened from the
    // network.
    if (m_urlChanged || !isLoaded() || cachedSinceOpened(loader))
        openStream(loader);
    else
        startCounting();
}

bool VideoElement::cachedSinceOpened(const VideoLoader *loader) const
{
    // Streamed from the network while its file filled the cache: later turns
    // play the file, so they need neither the network nor its bytes again.
    return !m_bypassCache && !QUrl(loader->source()).isLocalFile() && ::tolmaren::utils::CacheUtil::isCached(m_url);
}

void VideoElement::openStream(VideoLoader *loader)
{
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("startPlay"), QStringLiteral("opening ") + m_url);
    m_urlChanged = false;
    m_failureLogged = false;
    if (showLoadingProgress())
        askForIndicator();
    loader->setSoundVolume(m_soundVolume);
    loader->setStartFrom(m_start);
    loader->setEndAt(m_end);
    // Setting the source sets the stream up at once: a selected element
    // starts counting inside the assignment.
    if (!std::exchange(m_bypassCache, false) && ::tolmaren::utils::CacheUtil::isCached(m_url)) {
        loader->setSource(::tolmaren::utils::CacheUtil::getFilePath(m_url));
    } else if (DownloadItem *item = downloadItem()) {
        item->load();
        loader->setSource(m_url);
    }
    loader->play();
}

// Pauses without closing the stream, so a loaded element can resume at its next start. No finish
// is announced.
void VideoElement::stopPlay()
{
    if (finalized())
        return;
    if (showLoadingProgress())
        hideIndicator();
    if (!m_disableDuration)
        durationTimer()->reset();
    // A stopped element does not start playing when it joins the stage.
    disconnect(m_playOnStage);
    if (VideoLoader *loader = videoContainer())
        loader->pause();
}

void VideoElement::finalize()
{
    if (!releaseOnce())
        return;
    m_pendingIndicator.cancel();
    disconnect(m_playOnStage);
}

void VideoElement::onVideoStateChanged(PlayerState state)
{
    try {
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("onVideoStateChanged"), VideoLoader::stateName(state) + QLatin1Char(' ') + m_url);
        switch (state) {
        case PlayerState::Ready:
            if (selected())
                startCounting();
            break;
        case PlayerState::Playing:
        case PlayerState::Paused:
            if (showLoadingProgress())
                hideIndicator();
            checkLoaded();
            break;
        case PlayerState::Buffering:
            if (showLoadingProgress() && !isLoaded())
                askForIndicator();
            checkLoaded();
            break;
        case PlayerState::PlaybackError:
            logFailure(QStringLiteral("onVideoStateChanged"), VideoLoader::stateName(state) + QLatin1Char(' ') + m_url);
            if (isLoaded()) {
                log->debug(this, QStringLiteral("onVideoStateChanged"), QStringLiteral("no longer loaded ") + m_url);
                setLoaded(false);
            }
            // A bad copy in the file cache would fail at every turn.
            if (VideoLoader *loader = videoContainer(); loader && QUrl(loader->source()).isLocalFile()) {
                m_bypassCache = true;
                registerDownload(true);
            }
            if (showLoadingProgress())
                hideIndicator();
            if (selected())
                stopCounting();
            break;
        }
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("onVideoStateChanged"), QStringLiteral("exception ") + QString::fromUtf8(e.what()));
    }
}

void VideoElement::logFailure(const QString &operation, const QString &text)
{
    if (std::exchange(m_failureLogged, true))
        log->debug(this, operation, text);
    else
        log->error(this, operation, text);
}

void VideoElement::checkLoaded()
{
    // A stream that met a playback error is not played on: the next start
    // opens it afresh.
    VideoLoader *loader = videoContainer();
    // Only ever raises the flag. A duration of 0 leaves it as it is, and the hasError() test keeps
    // stopCounting() from marking a stream as loaded again right after its playback error.
    if (loader && loader->duration() > 0 && !loader->hasError())
        setLoaded(true);
}

void VideoElement::startCounting()
{
    if (finalized())
        return;
    // Both startPlay() and the Ready state can lead here in one turn; the running() test keeps the
    // second call from restarting the timer or announcing the start twice.
    if (!m_disableDuration && !durationTimer()->running()) {
        durationTimer()->start();
        announceDurationStart();
    }
    VideoLoader *loader = videoContainer();
    if (!loader)
        return;
    // Playing needs the loader to be in a window, but the count above does not wait for that.
    if (loader->window()) {
        loader->play();
    } else if (!m_playOnStage) {
        // Waits for the first real window and then plays once. The handle tests false after it is
        // disconnected, so a later start can wait again, while a pending wait is not doubled.
        m_playOnStage = connect(loader, &QQuickItem::windowChanged, this, [this, loader](QQuickWindow *window) {
            if (!window)
                return;
            disconnect(m_playOnStage);
            loader->play();
        });
    }
}

// Stops the timer and pauses the clip before it emits, so a listener that starts an element inside
// the signal is not undone afterwards. With the duration disabled, or when not selected, it only
// pauses.
void VideoElement::stopCounting()
{
    if (finalized())
        return;
    checkLoaded();
    if (!m_disableDuration)
        durationTimer()->reset();
    if (VideoLoader *loader = videoContainer())
        loader->pause();
    if (selected() && !m_disableDuration) {
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("stopDurationPlay"), m_url);
        emit finishDurationPlay();
    }
}

void VideoElement::onDownloadError()
{
    if (!downloadItem())
        return;
    if (std::exchange(m_failureLogged, true))
        log->debug(this, QStringLiteral("onIOError"), downloadItem()->fault().text());
    else
        logDownloadFault();
    setLoaded(false);
    if (showLoadingProgress())
        hideIndicator();
    if (selected())
        stopCounting();
}

// Shows the indicator late, so short waits stay without one: if playing begins after 400 ms the
// request is cancelled, and if it begins after 1500 ms the indicator is visible from 1000 ms until
// then. A request already pending is not prolonged.
void VideoElement::askForIndicator()
{
    QQuickItem *indicator = lbLoading();
    if (!indicator || m_pendingIndicator.pending() || indicator->isVisible())
        return;
    m_pendingIndicator = platform::Timeout::after(LOADING_DELAY, [this] {
        // The label is looked up again, since the skin part may have gone during the delay.
        if (QQuickItem *i = lbLoading())
            i->setVisible(true);
    }, this);
}

void VideoElement::hideIndicator()
{
    if (!lbLoading())
        return;
    // Cancelled as well as hidden, or a pending request would bring the indicator back later.
    m_pendingIndicator.cancel();
    hideLoadingIndicator();
}

// Connects the loader's signals only; the stored volume, start and end reach it in openStream().
void VideoElement::partAdded(const QString &name, QObject *instance)
{
    if (name != QLatin1String(VIDEO_CONTAINER))
        return;
    if (auto *loader = qobject_cast<VideoLoader *>(instance)) {
        connect(loader, &VideoLoader::mediaPlayerStateChange, this, &VideoElement::onVideoStateChanged);
        connect(loader, &VideoLoader::durationChange, this, &VideoElement::checkLoaded);
    }
}

void VideoElement::partRemoved(const QString &name, QObject *instance)
{
    if (name == QLatin1String(VIDEO_CONTAINER) && instance) {
        disconnect(instance, nullptr, this, nullptr);
        // The waiting slot holds a plain pointer to this loader, so the wait must end when the
        // part is removed.
        disconnect(m_playOnStage);
    }
}

} // namespace tolmaren::player::components
