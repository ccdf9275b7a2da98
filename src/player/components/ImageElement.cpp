/*
 * Brings one picture from its address to the screen. setUrl() registers a held download, its bytes
 * go to the skin's image control to decode, and the control's ready or failed signal decides how
 * the turn goes on. startPlay() and preparePlay() share loadPicture(), so a load begun ahead is
 * joined and not repeated. The duration counts from the moment the picture is ready, or from the
 * start of the turn when it is loaded already. Bytes that arrive before the control exists wait in
 * m_pendingBytes.
 */
#include "player/components/ImageElement.h"

#include "log/Logger.h"
#include "manager/LoaderManager.h"
#include "platform/net/DownloadItem.h"
#include "platform/ui/ImageControl.h"
#include "platform/core/Timer.h"
#include "utils/CacheUtil.h"

namespace tolmaren::player::components {

using platform::DownloadItem;
using platform::DownloadOptions;
using platform::ImageControl;

ImageElement::ImageElement(QQuickItem *parent)
    : DownloadedMediaElement(QStringLiteral("tolmaren::player::components::ImageElement"), parent)
{
    setSkinPath(QStringLiteral("player/components/ImageElementSkin.qml"));
    addSkinPart(QString::fromLatin1(IMAGE_CONTAINER), true);
    addSkinPart(QString::fromLatin1(LB_LOADING), true);
    // The timer's end takes the same path as a load that fails in its turn, so both report
    // finishDurationPlay().
    connect(durationTimer(), &platform::Timer::timer, this, &ImageElement::stopCounting);
}

ImageControl *ImageElement::imageContainer() const
{
    return partAs<ImageControl>(QString::fromLatin1(IMAGE_CONTAINER));
}

void ImageElement::setMediaDuration(double ms)
{
    storeMediaDuration(ms);
    if (platform::Timer *timer = durationTimer())
        timer->setDelay(ms);
}

void ImageElement::setUrl(const QString &url)
{
    if (!takeUrl(url))
        return;
    // Bytes and decoding of the previous address are dropped first; otherwise onPictureReady()
    // could mark the old picture as the new address's load.
    m_pendingBytes.clear();
    if (ImageControl *image = imageContainer())
        image->cancelDecode();
    registerDownload(false);
    setLoaded(false);
}

void ImageElement::registerDownload(bool fromNetwork)
{
    DownloadOptions options;
    options.type = DownloadOptions::Type::Binary;
    options.updateContent = fromNetwork;
    // A download ended for slowness arrives in onDownloadError(), where noteLoadFailed() marks the
    // file overdue.
    options.endWhenSlow();
    if (DownloadItem *item = addHeldDownload(options)) {
        connect(item, &DownloadItem::complete, this, &ImageElement::onDownloadComplete);
        connect(item, &DownloadItem::error, this, &ImageElement::onDownloadError);
    }
}

void ImageElement::startPlay()
{
    if (finalized())
        return;
    if (m_urlChanged || !isLoaded()) {
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("startPlay"), QStringLiteral("loading ") + m_url);
        if (showLoadingProgress())
            showLoadingIndicator();
        // Used in place of loadForTurn(), since bytes that are still held need decoding only and
        // no download.
        loadPicture();
        armTurnDeadline();
        // Cleared after loadPicture(), which reads it: while it is set, the item is loaded and
        // held bytes are not decoded again.
        m_urlChanged = false;
    } else {
        startCounting();
    }
}

bool ImageElement::loadUnderWay() const
{
    const DownloadItem *item = downloadItem();
    const ImageControl *image = imageContainer();
    // Covers the three stages of a load: downloading, decoding, and bytes that wait for a control
    // to take them.
    return (item && item->loading()) || (image && image->isDecoding()) || !m_pendingBytes.isEmpty();
}

void ImageElement::preparePlay()
{
    if (finalized() || (!m_urlChanged && isLoaded()) || loadUnderWay())
        return;
    // A failure met ahead counts for the coming turn, which is not fetched
    // for again.
    if (!downloadItem() || sitsOutTurn())
        return;
    // The picture decodes in the skin's control, at the size it is shown.
    createSkin();
    loadPicture();
    m_urlChanged = false;
}

void ImageElement::loadPicture()
{
    DownloadItem *item = downloadItem();
    // A preparation under way ends in onPictureReady().
    if (!item || loadUnderWay())
        return;
    // Bytes held since the picture was released decode again; others download.
    if (!m_urlChanged && item->state() == DownloadItem::State::Completed && !item->content().isEmpty())
        onDownloadComplete();
    else
        item->load();
}

void ImageElement::releaseDisplay()
{
    // The picture of a selected element is kept, because its turn may be running.
    if (finalized() || selected())
        return;
    if (ImageControl *image = imageContainer())
        image->clear();
    m_pendingBytes.clear();
    // With the mark off, the next startPlay() or preparePlay() goes through loadPicture() again.
    setLoaded(false);
    // Bytes the file cache holds are dropped with a fresh held download and
    // read again; without the cache they stay, so the network is not asked
    // again. A download that has not completed keeps whether it asks the
    // network.
    const DownloadItem *item = downloadItem();
    // A download under way goes on, for a later turn.
    if (item && item->loading())
        return;
    const manager::LoaderManager *queue = loaderManager();
    if (item && item->state() == DownloadItem::State::Completed
        && !(queue && queue->cacheToLocaleFile() && utils::CacheUtil::isCached(m_url)))
        return;
    // After a decoding failure the held item asks the network. Keeping that option matters here:
    // with false, the next load could read the bad copy from the file cache again.
    registerDownload(item && item->state() != DownloadItem::State::Completed && item->options().updateContent);
}

void ImageElement::stopPlay()
{
    if (finalized())
        return;
    cancelTurnDeadline();
    if (showLoadingProgress())
        hideLoadingIndicator();
    // Reset directly and not through stopCounting(), so a stop from outside sends no
    // finishDurationPlay(). The timer exists, as the finalized case has returned above.
    if (!m_disableDuration)
        durationTimer()->reset();
}

void ImageElement::finalize()
{
    if (releaseOnce())
        m_pendingBytes.clear();
}

// Runs on the download's signal, and also straight from loadPicture() when a completed item still
// holds its bytes.
void ImageElement::onDownloadComplete()
{
    DownloadItem *item = downloadItem();
    if (!item)
        return;
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("onComplete"), m_url);
    if (ImageControl *image = imageContainer())
        image->setSource(item->content());
    else
        m_pendingBytes = item->content();
}

void ImageElement::onDownloadError()
{
    if (!downloadItem())
        return;
    logDownloadFault();
    // Marked before loadFailed(), whose finish signal may lead a listener to ask sitsOutTurn().
    noteLoadFailed();
    loadFailed();
}

void ImageElement::onPictureReady()
{
    if (finalized())
        return;
    setLoaded(true);
    // A picture made ready by preparePlay() is only marked loaded here; the later startPlay()
    // finds it loaded and begins the count at once. The same test keeps a picture that comes
    // during a sat-out turn from being counted.
    if (inTurn())
        startCounting();
    if (showLoadingProgress())
        hideLoadingIndicator();
}

void ImageElement::onPictureFailed(const QString &message)
{
    if (finalized())
        return;
    log->error(this, QStringLiteral("onDecodeError"), message + QStringLiteral(" ") + m_url);
    // The bytes may be a bad copy in the file cache: fetch the next from the network.
    registerDownload(true);
    noteLoadFailed();
    loadFailed();
}

// Also ends a turn whose deadline ran out. The download is left alone, so one still running can
// complete for a later turn.
void ImageElement::loadFailed()
{
    cancelTurnDeadline();
    if (inTurn())
        stopCounting();
    if (showLoadingProgress())
        hideLoadingIndicator();
}

void ImageElement::startCounting()
{
    if (m_disableDuration || !durationTimer())
        return;
    // Started before the announcement, so a listener of startDurationPlay() finds the count
    // already begun.
    durationTimer()->start();
    announceDurationStart();
}

void ImageElement::stopCounting()
{
    if (m_disableDuration || !durationTimer())
        return;
    // Reset before the signal, so a count that a listener starts from its handler is not reset
    // afterwards.
    durationTimer()->reset();
    if (inTurn())
        emit finishDurationPlay();
}

void ImageElement::partAdded(const QString &name, QObject *instance)
{
    if (name == QLatin1String(IMAGE_CONTAINER)) {
        auto *image = qobject_cast<ImageControl *>(instance);
        if (!image)
            return;
        // Connected before the waiting bytes are handed over below, so the outcome of their
        // decoding is not missed.
        connect(image, &ImageControl::ready, this, &ImageElement::onPictureReady);
        connect(image, &ImageControl::failed, this, &ImageElement::onPictureFailed);
        // Bytes that arrived before the skin existed.
        if (!m_pendingBytes.isEmpty())
            image->setSource(std::exchange(m_pendingBytes, QByteArray()));
    } else if (name == QLatin1String(LB_LOADING)) {
        // startPlay() may have asked for the indicator while this part did not exist and the call
        // had nothing to show.
        if (!isLoaded() && showLoadingProgress())
            showLoadingIndicator();
    }
}

void ImageElement::partRemoved(const QString &name, QObject *instance)
{
    // A control that has left the skin must no longer report pictures to this element.
    if (name == QLatin1String(IMAGE_CONTAINER) && instance)
        disconnect(instance, nullptr, this, nullptr);
}

} // namespace tolmaren::player::components
