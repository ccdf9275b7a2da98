#include "player/components/SwfElement.h"

#include "consts/CreativeConst.h"
#include "log/Logger.h"
#include "manager/LoaderManager.h"
#include "platform/SoundMixer.h"
#include "platform/Timer.h"
#include "platform/movie/IMovieClip.h"
#include "platform/movie/IMovieLoader.h"
#include "platform/movie/MovieStage.h"
#include "player/utils/SWFUtil.h"
#include "utils/DateUtils.h"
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
    : MediaElement(parent)
    , log(log::Logger::getLogger(QStringLiteral("tolmaren::player::components::SwfElement")))
    , m_timer(new platform::Timer(DEFAULT_MEDIA_DURATION, 1, this))
{
    setSkinPath(QStringLiteral("player/components/SwfElementSkin.qml"));
    addSkinPart(QString::fromLatin1(SWF_CONTAINER), true);
    addSkinPart(QString::fromLatin1(LB_LOADING), true);
    connect(m_timer, &platform::Timer::timerComplete, this, &SwfElement::finishStep);
}

SwfElement::~SwfElement()
{
    dropDownload();
}

manager::LoaderManager *SwfElement::loaderManager() const
{
    return manager::LoaderManager::instance();
}

MovieStage *SwfElement::swfContainer() const
{
    return partAs<MovieStage>(QString::fromLatin1(SWF_CONTAINER));
}

QQuickItem *SwfElement::lbLoading() const
{
    return partAs<QQuickItem>(QString::fromLatin1(LB_LOADING));
}

bool SwfElement::durationRunning() const
{
    return m_timer && m_timer->running();
}

void SwfElement::setMediaDuration(double ms)
{
    m_mediaDuration = std::isfinite(ms) && ms >= 0 ? ms : DEFAULT_MEDIA_DURATION;
    if (m_timer)
        m_timer->setDelay(m_mediaDuration);
}

void SwfElement::setData(model::PlaylistItemVOPtr item)
{
    m_data = std::move(item);
    if (!m_data) {
        setSoundVolume(std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const QString volume = m_data->creativeItemProperties().getProperty(
        QString::fromLatin1(consts::CreativeConst::CREATIVE_PROPERTY_SOUND_VOLUME));
    setSoundVolume(::tolmaren::utils::ValueReadings::parseInt(volume));
}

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
    if (m_finalized || url.isEmpty() || url == m_url)
        return;
    log->debug(this, QStringLiteral("set url"), QStringLiteral("new value ") + url);
    m_url = url;
    m_urlChanged = true;
    m_pendingBytes.clear();
    registerDownload(false);
}

void SwfElement::registerDownload(bool fromNetwork)
{
    dropDownload();
    manager::LoaderManager *queue = loaderManager();
    if (!queue) {
        log->error(this, QStringLiteral("set url"), QStringLiteral("no download queue"));
        return;
    }
    DownloadOptions options;
    options.type = DownloadOptions::Type::Binary;
    options.updateContent = fromNetwork;
    m_download = queue->add(m_url, options);
    // Held until the first startPlay().
    m_download->stop();
    connect(m_download, &DownloadItem::complete, this, &SwfElement::onDownloadComplete);
    connect(m_download, &DownloadItem::error, this, &SwfElement::onDownloadError);
}

void SwfElement::dropDownload()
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

void SwfElement::startPlay()
{
    if (m_finalized)
        return;
    if (m_urlChanged || !m_isLoaded) {
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("startPlay"), QStringLiteral("loading ") + m_url);
        showLoading();
        setLoaded(false);
        if (m_download)
            m_download->load();
        m_urlChanged = false;
    } else {
        startCounting();
    }
}

void SwfElement::stopPlay()
{
    if (m_finalized)
        return;
    hideLoading();
    m_timer->reset();
    rewind();
    platform::SoundMixer::stopAll();
}

bool SwfElement::canPlay() const
{
    return !m_data || ::tolmaren::utils::DateUtils::isWithinSchedule(*m_data);
}

void SwfElement::finalize()
{
    if (m_finalized)
        return;
    m_finalized = true;
    dropDownload();
    m_pendingBytes.clear();
    m_timer->stop();
    disconnect(m_timer, nullptr, this, nullptr);
    delete m_timer;
    m_timer = nullptr;
    m_movie = nullptr;
    if (MovieStage *stage = swfContainer())
        stage->loader()->unload();
}

void SwfElement::onDownloadComplete()
{
    if (!m_download || m_finalized)
        return;
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("onComplete"), m_url);
    // Patched in a copy: the queue's item (and the file cache) keep the file
    // as it was served.
    QByteArray bytes = m_download->content();
    try {
        ::tolmaren::player::utils::SWFUtil::processAVM1Data(bytes);
    } catch (const std::exception &e) {
        onMovieRefused(QString::fromUtf8(e.what()));
        return;
    }
    runBytes(bytes);
}

void SwfElement::runBytes(const QByteArray &bytes)
{
    if (MovieStage *stage = swfContainer())
        stage->loader()->loadBytes(bytes);
    else
        m_pendingBytes = bytes;
}

void SwfElement::onDownloadError()
{
    if (!m_download)
        return;
    const platform::HttpFault &fault = m_download->fault();
    log->error(this, fault.isSecurity() ? QStringLiteral("onSecurityError") : QStringLiteral("onIOError"), fault.text());
    loadFailed();
}

void SwfElement::onMovieLoaded()
{
    if (m_finalized)
        return;
    hideLoading();
    if (m_isLoaded)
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
    if (m_selected)
        startCounting();
}

void SwfElement::onMovieRefused(const QString &text)
{
    if (m_finalized)
        return;
    log->error(this, QStringLiteral("onComplete"), QStringLiteral("movie can not be run: ") + text + QLatin1Char(' ') + m_url);
    // The bytes may be a bad copy in the file cache: the next try comes
    // from the network.
    registerDownload(true);
    loadFailed();
}

void SwfElement::loadFailed()
{
    if (m_selected)
        finishStep();
    hideLoading();
}

void SwfElement::startCounting()
{
    if (!m_timer)
        return;
    if (m_movie && m_volume)
        m_movie->setVolume(*m_volume);
    m_timer->start();
    if (m_movie)
        m_movie->gotoAndPlay(1);
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("startDurationPlay"), QStringLiteral("duration ") + QString::number(m_mediaDuration));
    emit startDurationPlay();
}

void SwfElement::finishStep()
{
    if (!m_timer)
        return;
    m_timer->reset();
    if (!m_selected)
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
    if (!m_showLoadingProgress)
        return;
    if (QQuickItem *indicator = lbLoading(); indicator && !indicator->isVisible())
        indicator->setVisible(true);
}

void SwfElement::hideLoading()
{
    if (!m_showLoadingProgress)
        return;
    if (QQuickItem *indicator = lbLoading(); indicator && indicator->isVisible())
        indicator->setVisible(false);
}

void SwfElement::setLoaded(bool loaded)
{
    if (loaded == m_isLoaded)
        return;
    m_isLoaded = loaded;
    if (!loaded)
        m_movie = nullptr;
    emit isLoadedChanged();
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
        if (!m_isLoaded)
            showLoading();
    }
}

void SwfElement::partRemoved(const QString &name, QObject *instance)
{
    if (name == QLatin1String(SWF_CONTAINER) && instance) {
        if (auto *stage = qobject_cast<MovieStage *>(instance))
            disconnect(stage->loader(), nullptr, this, nullptr);
        m_movie = nullptr;
    }
}

} // namespace tolmaren::player::components
