#include "player/components/ImageElement.h"

#include "log/Logger.h"
#include "manager/LoaderManager.h"
#include "platform/DownloadItem.h"
#include "platform/ImageControl.h"
#include "platform/Timer.h"
#include "utils/DateUtils.h"

namespace tolmaren::player::components {

using platform::DownloadItem;
using platform::DownloadOptions;
using platform::ImageControl;

ImageElement::ImageElement(QQuickItem *parent)
    : MediaElement(parent)
    , log(log::Logger::getLogger(QStringLiteral("tolmaren::player::components::ImageElement")))
    , m_timer(new platform::Timer(DEFAULT_MEDIA_DURATION, 1, this))
{
    setSkinPath(QStringLiteral("player/components/ImageElementSkin.qml"));
    addSkinPart(QString::fromLatin1(IMAGE_CONTAINER), true);
    addSkinPart(QString::fromLatin1(LB_LOADING), true);
    connect(m_timer, &platform::Timer::timer, this, &ImageElement::stopCounting);
}

ImageElement::~ImageElement()
{
    dropDownload();
}

manager::LoaderManager *ImageElement::loaderManager() const
{
    return manager::LoaderManager::instance();
}

ImageControl *ImageElement::imageContainer() const
{
    return partAs<ImageControl>(QString::fromLatin1(IMAGE_CONTAINER));
}

QQuickItem *ImageElement::lbLoading() const
{
    return partAs<QQuickItem>(QString::fromLatin1(LB_LOADING));
}

bool ImageElement::durationRunning() const
{
    return m_timer && m_timer->running();
}

void ImageElement::setMediaDuration(double ms)
{
    m_mediaDuration = ms;
    if (m_timer)
        m_timer->setDelay(ms);
}

void ImageElement::setUrl(const QString &url)
{
    if (m_finalized || url.isEmpty() || url == m_url)
        return;
    log->debug(this, QStringLiteral("set url"), QStringLiteral("new value ") + url);
    m_url = url;
    m_urlChanged = true;
    m_pendingBytes.clear();
    if (ImageControl *image = imageContainer())
        image->cancelDecode();
    registerDownload(false);
    setLoaded(false);
}

void ImageElement::registerDownload(bool fromNetwork)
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
    // Items of the queue are held until their load().
    m_download = queue->add(m_url, options);
    connect(m_download, &DownloadItem::complete, this, &ImageElement::onDownloadComplete);
    connect(m_download, &DownloadItem::error, this, &ImageElement::onDownloadError);
}

void ImageElement::dropDownload()
{
    if (!m_download)
        return;
    DownloadItem *item = m_download;
    m_download = nullptr;
    disconnect(item, nullptr, this, nullptr);
    // By the item, not by its address: another element may hold the same one.
    if (manager::LoaderManager *queue = loaderManager())
        queue->remove(item);
}

void ImageElement::startPlay()
{
    if (m_finalized)
        return;
    if (m_urlChanged || !m_isLoaded) {
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("startPlay"), QStringLiteral("loading ") + m_url);
        if (m_showLoadingProgress)
            showLoading();
        if (m_download)
            m_download->load();
        m_urlChanged = false;
    } else {
        startCounting();
    }
}

void ImageElement::stopPlay()
{
    if (m_finalized)
        return;
    if (m_showLoadingProgress)
        hideLoading();
    if (!m_disableDuration)
        m_timer->reset();
}

bool ImageElement::canPlay() const
{
    return !m_data || utils::DateUtils::isWithinSchedule(*m_data);
}

void ImageElement::finalize()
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
}

void ImageElement::onDownloadComplete()
{
    if (!m_download)
        return;
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("onComplete"), m_url);
    if (ImageControl *image = imageContainer())
        image->setSource(m_download->content());
    else
        m_pendingBytes = m_download->content();
}

void ImageElement::onDownloadError()
{
    if (!m_download)
        return;
    const platform::HttpFault &fault = m_download->fault();
    log->error(this, fault.isSecurity() ? QStringLiteral("onSecurityError") : QStringLiteral("onIOError"), fault.text());
    loadFailed();
}

void ImageElement::onPictureReady()
{
    if (m_finalized)
        return;
    setLoaded(true);
    if (m_selected)
        startCounting();
    if (m_showLoadingProgress)
        hideLoading();
}

void ImageElement::onPictureFailed(const QString &message)
{
    if (m_finalized)
        return;
    log->error(this, QStringLiteral("onDecodeError"), message + QStringLiteral(" ") + m_url);
    // The bytes may be a bad copy in the file cache: fetch the next from the network.
    registerDownload(true);
    loadFailed();
}

void ImageElement::loadFailed()
{
    if (m_selected)
        stopCounting();
    if (m_showLoadingProgress)
        hideLoading();
}

void ImageElement::startCounting()
{
    if (m_disableDuration || !m_timer)
        return;
    m_timer->start();
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("startDurationPlay"), QStringLiteral("duration ") + QString::number(m_mediaDuration));
    emit startDurationPlay();
}

void ImageElement::stopCounting()
{
    if (m_disableDuration || !m_timer)
        return;
    m_timer->reset();
    if (m_selected)
        emit finishDurationPlay();
}

void ImageElement::showLoading()
{
    if (QQuickItem *indicator = lbLoading(); indicator && !indicator->isVisible())
        indicator->setVisible(true);
}

void ImageElement::hideLoading()
{
    if (QQuickItem *indicator = lbLoading(); indicator && indicator->isVisible())
        indicator->setVisible(false);
}

void ImageElement::setLoaded(bool loaded)
{
    if (loaded == m_isLoaded)
        return;
    m_isLoaded = loaded;
    emit isLoadedChanged();
}

void ImageElement::partAdded(const QString &name, QObject *instance)
{
    if (name == QLatin1String(IMAGE_CONTAINER)) {
        auto *image = qobject_cast<ImageControl *>(instance);
        if (!image)
            return;
        connect(image, &ImageControl::ready, this, &ImageElement::onPictureReady);
        connect(image, &ImageControl::failed, this, &ImageElement::onPictureFailed);
        // Bytes that arrived before the skin existed.
        if (!m_pendingBytes.isEmpty())
            image->setSource(std::exchange(m_pendingBytes, QByteArray()));
    } else if (name == QLatin1String(LB_LOADING)) {
        if (!m_isLoaded && m_showLoadingProgress)
            showLoading();
    }
}

void ImageElement::partRemoved(const QString &name, QObject *instance)
{
    if (name == QLatin1String(IMAGE_CONTAINER) && instance)
        disconnect(instance, nullptr, this, nullptr);
}

} // namespace tolmaren::player::components
