#include "player/components/VideoElement.h"

#include "consts/CreativeConst.h"
#include "log/Logger.h"
#include "manager/LoaderManager.h"
#include "platform/Timer.h"
#include "utils/CacheUtil.h"
#include "utils/DateUtils.h"
#include "utils/ValueReadings.h"

#include <QQuickWindow>

#include <cmath>
#include <exception>

namespace tolmaren::player::components {

using platform::DownloadItem;
using platform::DownloadOptions;
using PlayerState = VideoLoader::PlayerState;

VideoElement::VideoElement(QQuickItem *parent)
    : MediaElement(parent)
    , log(log::Logger::getLogger(QStringLiteral("tolmaren::player::components::VideoElement")))
    , m_timer(new platform::Timer(DEFAULT_MEDIA_DURATION, 1, this))
    , m_start(qQNaN())
    , m_end(qQNaN())
    , m_soundVolume(qQNaN())
{
    setSkinPath(QStringLiteral("player/components/VideoElementSkin.qml"));
    addSkinPart(QString::fromLatin1(VIDEO_CONTAINER), true);
    addSkinPart(QString::fromLatin1(LB_LOADING), true);
    connect(m_timer, &platform::Timer::timer, this, &VideoElement::stopCounting);
}

VideoElement::~VideoElement()
{
    dropDownload();
}

manager::LoaderManager *VideoElement::loaderManager() const
{
    return manager::LoaderManager::instance();
}

VideoLoader *VideoElement::videoContainer() const
{
    return partAs<VideoLoader>(QString::fromLatin1(VIDEO_CONTAINER));
}

QQuickItem *VideoElement::lbLoading() const
{
    return partAs<QQuickItem>(QString::fromLatin1(LB_LOADING));
}

bool VideoElement::durationRunning() const
{
    return m_timer && m_timer->running();
}

void VideoElement::setMediaDuration(double ms)
{
    m_mediaDuration = std::isfinite(ms) && ms >= 0 ? ms : DEFAULT_MEDIA_DURATION;
    if (!m_disableDuration && m_timer)
        m_timer->setDelay(m_mediaDuration);
}

void VideoElement::setStart(double seconds)
{
    m_start = std::isnan(seconds) ? 0 : seconds;
}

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
    m_data = std::move(item);
    if (m_data)
        setItemProperties(m_data->creativeItemProperties());
    else
        setSoundVolume(qQNaN());
}

void VideoElement::setItemProperties(const model::ItemProperties &properties)
{
    const QString volume = properties.getProperty(QString::fromLatin1(consts::CreativeConst::CREATIVE_PROPERTY_SOUND_VOLUME));
    setSoundVolume(::tolmaren::utils::ValueReadings::parseInt(volume));
}

void VideoElement::setUrl(const QString &url)
{
    if (m_finalized)
        return;
    if (url.isEmpty()) {
        m_url = QString();
        stopPlay();
        return;
    }
    VideoLoader *loader = videoContainer();
    if (url == m_url && !(loader && loader->source().isEmpty()))
        return;
    log->info(this, QStringLiteral("set url"), QStringLiteral("new value ") + url);
    m_url = url;
    registerDownload();
    m_urlChanged = true;
    setLoaded(false);
}

void VideoElement::registerDownload()
{
    dropDownload();
    manager::LoaderManager *queue = loaderManager();
    if (!queue) {
        log->error(this, QStringLiteral("set url"), QStringLiteral("no download queue"));
        return;
    }
    DownloadOptions options;
    options.type = DownloadOptions::Type::Binary;
    // The stream plays its own copy: the bytes only fill the file cache.
    options.contentUnread = true;
    m_download = queue->add(m_url, options);
    // Held until the stream is opened.
    m_download->stop();
    connect(m_download, &DownloadItem::error, this, &VideoElement::onDownloadError);
}

void VideoElement::dropDownload()
{
    if (!m_download)
        return;
    DownloadItem *item = m_download;
    m_download = nullptr;
    disconnect(item, nullptr, this, nullptr);
    // By the item itself: another element may hold one of the same address.
    if (manager::LoaderManager *queue = loaderManager())
        queue->remove(item);
}

void VideoElement::startPlay()
{
    if (m_finalized)
        return;
    VideoLoader *loader = videoContainer();
    if (!loader) {
        log->error(this, QStringLiteral("startPlay"), QStringLiteral("no stream loader ") + m_url);
        return;
    }
    if (m_urlChanged || !m_isLoaded)
        openStream(loader);
    else
        startCounting();
}

void VideoElement::openStream(VideoLoader *loader)
{
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("startPlay"), QStringLiteral("opening ") + m_url);
    m_urlChanged = false;
    if (m_showLoadingProgress)
        askForIndicator();
    loader->setSoundVolume(m_soundVolume);
    loader->setStartFrom(m_start);
    loader->setEndAt(m_end);
    // Setting the source sets the stream up at once: a selected element
    // starts counting inside the assignment.
    if (::tolmaren::utils::CacheUtil::isCached(m_url)) {
        loader->setSource(::tolmaren::utils::CacheUtil::getFilePath(m_url));
    } else if (m_download) {
        m_download->load();
        loader->setSource(m_url);
    }
    loader->play();
}

void VideoElement::stopPlay()
{
    if (m_finalized)
        return;
    if (m_showLoadingProgress)
        hideIndicator();
    if (!m_disableDuration)
        m_timer->reset();
    // A stopped element does not start playing when it joins the stage.
    disconnect(m_playOnStage);
    if (VideoLoader *loader = videoContainer())
        loader->pause();
}

bool VideoElement::canPlay() const
{
    return !m_data || ::tolmaren::utils::DateUtils::isWithinSchedule(*m_data);
}

void VideoElement::finalize()
{
    if (m_finalized)
        return;
    m_finalized = true;
    dropDownload();
    m_pendingIndicator.cancel();
    disconnect(m_playOnStage);
    m_timer->stop();
    disconnect(m_timer, nullptr, this, nullptr);
    delete m_timer;
    m_timer = nullptr;
}

void VideoElement::onVideoStateChanged(PlayerState state)
{
    try {
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("onVideoStateChanged"), VideoLoader::stateName(state) + QLatin1Char(' ') + m_url);
        switch (state) {
        case PlayerState::Ready:
            if (m_selected)
                startCounting();
            break;
        case PlayerState::Playing:
        case PlayerState::Paused:
            if (m_showLoadingProgress)
                hideIndicator();
            checkLoaded();
            break;
        case PlayerState::Buffering:
            if (m_showLoadingProgress && !m_isLoaded)
                askForIndicator();
            checkLoaded();
            break;
        case PlayerState::PlaybackError:
            log->error(this, QStringLiteral("onVideoStateChanged"), VideoLoader::stateName(state) + QLatin1Char(' ') + m_url);
            if (m_isLoaded) {
                log->debug(this, QStringLiteral("onVideoStateChanged"), QStringLiteral("no longer loaded ") + m_url);
                setLoaded(false);
            }
            if (m_showLoadingProgress)
                hideIndicator();
            if (m_selected)
                stopCounting();
            break;
        }
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("onVideoStateChanged"), QStringLiteral("exception ") + QString::fromUtf8(e.what()));
    }
}

void VideoElement::checkLoaded()
{
    // A stream that met a playback error is not played on: the next start
    // opens it afresh.
    VideoLoader *loader = videoContainer();
    if (loader && loader->duration() > 0 && !loader->hasError())
        setLoaded(true);
}

void VideoElement::startCounting()
{
    if (m_finalized)
        return;
    if (!m_disableDuration && !m_timer->running()) {
        m_timer->start();
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("startDurationPlay"), QStringLiteral("duration ") + QString::number(m_mediaDuration));
        emit startDurationPlay();
    }
    VideoLoader *loader = videoContainer();
    if (!loader)
        return;
    if (loader->window()) {
        loader->play();
    } else if (!m_playOnStage) {
        m_playOnStage = connect(loader, &QQuickItem::windowChanged, this, [this, loader](QQuickWindow *window) {
            if (!window)
                return;
            disconnect(m_playOnStage);
            loader->play();
        });
    }
}

void VideoElement::stopCounting()
{
    if (m_finalized)
        return;
    checkLoaded();
    if (!m_disableDuration)
        m_timer->reset();
    if (VideoLoader *loader = videoContainer())
        loader->pause();
    if (m_selected && !m_disableDuration) {
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("stopDurationPlay"), m_url);
        emit finishDurationPlay();
    }
}

void VideoElement::onDownloadError()
{
    if (!m_download)
        return;
    const platform::HttpFault &fault = m_download->fault();
    log->error(this, fault.isSecurity() ? QStringLiteral("onSecurityError") : QStringLiteral("onIOError"), fault.text());
    setLoaded(false);
    if (m_showLoadingProgress)
        hideIndicator();
    if (m_selected)
        stopCounting();
}

void VideoElement::askForIndicator()
{
    QQuickItem *indicator = lbLoading();
    if (!indicator || m_pendingIndicator.pending() || indicator->isVisible())
        return;
    m_pendingIndicator = platform::Timeout::after(LOADING_DELAY, [this] {
        if (QQuickItem *i = lbLoading())
            i->setVisible(true);
    }, this);
}

void VideoElement::hideIndicator()
{
    QQuickItem *indicator = lbLoading();
    if (!indicator)
        return;
    m_pendingIndicator.cancel();
    if (indicator->isVisible())
        indicator->setVisible(false);
}

void VideoElement::setLoaded(bool loaded)
{
    if (loaded == m_isLoaded)
        return;
    m_isLoaded = loaded;
    emit isLoadedChanged();
}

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
        disconnect(m_playOnStage);
    }
}

} // namespace tolmaren::player::components
