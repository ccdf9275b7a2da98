/*
 * Feeds a gallery with the photos of social albums: a graph query brings a list of addresses,
 * switchToNext() walks round that list, and a timer repeats the query. startLoad() sends the
 * query, and its answer counts in onResult() or onFault() only while its token equals
 * m_loadRequest. A new record or destroyPlayer() clears that token and drops the client.
 * completeLoad() tells the gallery that the first attempt is over, whether or not it brought
 * photos.
 */
#include "creative/player/content/element/view/facebook/FacebookAlbumPlayer.h"

#include "creative/player/content/element/model/facebook/graph/FacebookFaultEvent.h"
#include "creative/player/content/element/model/facebook/graph/FacebookGraph.h"
#include "creative/player/content/element/model/facebook/graph/FacebookResultEvent.h"
#include "log/Guarded.h"
#include "log/Logger.h"
#include "platform/core/Clock.h"
#include "platform/net/HttpFault.h"
#include "platform/ui/PictureLoader.h"
#include "player/components/ImageElement.h"

#include <QJsonDocument>

#include <exception>

namespace tolmaren::creative::player::content::element::view::facebook {

using model::facebook::FacebookAlbumData;
using model::facebook::FacebookAlbumPlayerVO;
using model::facebook::graph::FacebookFaultEvent;
using model::facebook::graph::FacebookGraph;
using model::facebook::graph::FacebookRequestToken;
using model::facebook::graph::FacebookResultEvent;
using tolmaren::player::components::ImageElement;

namespace {
QString photoCount(qsizetype n)
{
    return QString::number(n) + QStringLiteral(" photo url(s)");
}
} // namespace

FacebookAlbumPlayer::AlbumItem::AlbumItem(const FacebookAlbumData &album, const QString &url, int duration)
    : url(url)
    , m_album(album)
    , m_duration(duration)
{
}

// A duration above 0 given to the item wins, otherwise the album's counts. switchToNext() passes
// none, so with an album value of 5 its items return 5.
int FacebookAlbumPlayer::AlbumItem::duration() const
{
    return m_duration > 0 ? m_duration : m_album.itemDuration();
}

FacebookAlbumPlayer::FacebookAlbumPlayer(QQuickItem *parent)
    : GalleryPlayer(this, parent)
    , m_log(log::Logger::getLogger(QStringLiteral("tolmaren::creative::player::content::element::view::facebook::FacebookAlbumPlayer")))
    , m_reloadTimer(double(RELOAD_INTERVAL), 0)
{
    connect(&m_reloadTimer, &platform::Timer::timer, this, [this] { log::guarded(*m_log, this, "startReload", [this] { startReload(); }); });
}

// The graph client goes first: its pending query announces nothing.
FacebookAlbumPlayer::~FacebookAlbumPlayer()
{
    m_reloadTimer.reset();
    m_completeLater.cancel();
    m_facebook.reset();
}

QQuickItem *FacebookAlbumPlayer::currentPlayer() const
{
    return m_currentPlayer.data();
}

// Swaps the record while the gallery is stopped, and starts it again only if it was running. A
// record of another type leaves m_albumVo null, which startLoad() shows as NO_DATA.
void FacebookAlbumPlayer::updateFromModel(const RecordPtr &previous)
{
    const bool wasStarted = isStarted();
    if (wasStarted)
        stop();
    GalleryPlayer::updateFromModel(previous);
    m_albumVo = std::dynamic_pointer_cast<FacebookAlbumPlayerVO>(modelElement());
    // Only another record object resets the source. The same one updated in place keeps its
    // addresses and its loaded flag.
    if (previous != modelElement())
        resetSource();
    if (wasStarted)
        start();
}

// Lowering m_isLoaded lifts the interval check, so the next startLoad() asks at once. The client
// was built with the old record's token data, so it has to be made anew.
void FacebookAlbumPlayer::resetSource()
{
    m_isLoaded = false;
    m_urls.clear();
    m_loadRequest = FacebookRequestToken();
    m_completeLater.cancel();
    // A query of the old record announces nothing.
    m_facebook.reset();
}

void FacebookAlbumPlayer::start()
{
    if (isStarted() || m_destroyed)
        return;
    GalleryPlayer::start();
}

void FacebookAlbumPlayer::stop()
{
    if (!isStarted())
        return;
    m_reloadTimer.reset();
    GalleryPlayer::stop();
    dropCurrent();
}

void FacebookAlbumPlayer::destroyPlayer()
{
    GalleryPlayer::destroyPlayer();
    // Never lowered again: start(), startLoad(), reloadIn() and both answer handlers check it.
    m_destroyed = true;
    m_reloadTimer.reset();
    m_completeLater.cancel();
    m_onLoadComplete = nullptr;
    m_loadRequest = FacebookRequestToken();
    m_facebook.reset();
    dropCurrent();
}

// Lets go of the current photo. One that has a parent item or is still prevPlayer() is only
// forgotten here, because the gallery deletes it.
void FacebookAlbumPlayer::dropCurrent()
{
    m_currentItem.reset();
    // Not yet the gallery's (never shown): it goes here.
    if (m_currentPlayer && m_currentPlayer != prevPlayer() && !m_currentPlayer->parentItem())
        m_currentPlayer->deleteLater();
    m_currentPlayer = nullptr;
}

// Returns the callback that was set before, so the caller can put it back.
base::IGalleryLoader::LoadComplete FacebookAlbumPlayer::setOnLoadComplete(LoadComplete callback)
{
    return std::exchange(m_onLoadComplete, std::move(callback));
}

void FacebookAlbumPlayer::completeLoad()
{
    m_isLoaded = true;
    if (m_onLoadComplete) {
        // The callback may hand in another one.
        const LoadComplete callback = m_onLoadComplete;
        callback();
    }
}

// Lets startLoad() return before the callback runs. Cancelling the pending timeout first means
// that repeated calls announce one completion.
void FacebookAlbumPlayer::completeLater()
{
    m_completeLater.cancel();
    m_completeLater = platform::Timeout::after(
        0, [this] { log::guarded(*m_log, this, "startLoad", [this] { completeLoad(); }); }, this);
}

// Returns true only if a query was sent. A skipped load and a failed check both return false.
bool FacebookAlbumPlayer::startLoad()
{
    if (m_destroyed)
        return false;
    const qint64 now = platform::Clock::monotonicMs();
    const qint64 passed = now - m_lastLoadTime;
    // With an interval of 60000 ms and a last load 45000 ms ago, this arms the timer for the
    // remaining 15000 ms, unless it already runs. Before the first completion the check does not
    // apply, so the initial m_lastLoadTime of 0 does no harm.
    if (m_isLoaded && passed < reloadInterval) {
        m_log->debug(this, QStringLiteral("startLoad"), QStringLiteral("in reload interval, skipping"));
        if (!m_reloadTimer.running()) {
            m_log->debug(this, QStringLiteral("startLoad"), QStringLiteral("reload is not active, scheduling"));
            reloadIn(reloadInterval - passed);
        }
        return false;
    }
    m_lastLoadTime = now;
    // If a check below fails, nothing here starts the timer again, so an expired token or a
    // missing record ends the periodic reloads.
    m_reloadTimer.reset();

    QString checkError;
    if (!m_albumVo) {
        m_log->debug(this, QStringLiteral("startLoad"), QStringLiteral("no data to load"));
        checkError = NO_DATA;
    } else if (m_albumVo->tokenData.isExpired()) {
        m_log->debug(this, QStringLiteral("startLoad"), QStringLiteral("ivalid token"));
        checkError = ACCESS_EXPIRED;
    }
    if (!checkError.isEmpty()) {
        setError(checkError);
        m_log->debug(this, QStringLiteral("startLoad"), QStringLiteral("skip load, has an error '") + checkError + QLatin1Char('\''));
        // After an earlier completion the gallery already knows the source is loaded, so only the
        // error text changes.
        if (!m_isLoaded)
            completeLater();
        return false;
    }

    const FacebookAlbumData &album = m_albumVo->albumData;
    if (m_log->isDebug())
        m_log->debug(this, QStringLiteral("startLoad"),
                     QStringLiteral("loading photos for data ")
                         + QString::fromUtf8(QJsonDocument(album.toVO()).toJson(QJsonDocument::Compact)));
    // The client is kept between reloads, so its signals are connected once and each answer is
    // handled once.
    if (!m_facebook) {
        m_facebook = std::make_unique<FacebookGraph>(m_albumVo->tokenData);
        connect(m_facebook.get(), &FacebookGraph::facebookResult, this,
                [this](const FacebookResultEvent &e) { log::guarded(*m_log, this, "onResult", [&] { onResult(e); }); });
        connect(m_facebook.get(), &FacebookGraph::facebookFault, this,
                [this](const FacebookFaultEvent &e) { log::guarded(*m_log, this, "onFault", [&] { onFault(e); }); });
    }
    // Overwrites the token of any earlier query, whose late answer then no longer matches and is
    // ignored.
    m_loadRequest = m_facebook->loadAlbumPhotoUrls(album.albumIds, album.limit, album.orderBy);
    return true;
}

QStringList FacebookAlbumPlayer::webAddressesOnly(QStringList urls) const
{
    // A graph answer never puts a local file or any other scheme on screen;
    // an empty address keeps its place, as one the answer left out.
    for (QString &url : urls) {
        // Strict parsing does not repair a malformed address. A refused one is emptied, not
        // removed, so three addresses with a bad second one still make a list of three.
        if (url.isEmpty() || platform::PictureLoader::isWebAddress(QUrl(url, QUrl::StrictMode)))
            continue;
        m_log->warn(this, QStringLiteral("onResult"),
                    QStringLiteral("photo address %1 is no http or https address, left out")
                        .arg(platform::HttpFault::withoutSecrets(QUrl(url))));
        url.clear();
    }
    return urls;
}

void FacebookAlbumPlayer::onResult(const FacebookResultEvent &event)
{
    // The null test matters because m_loadRequest is null once an answer is handled, and an event
    // with a null token could otherwise match it.
    if (m_destroyed || event.type != FacebookGraph::ALBUMS_RESULT_EVENT || m_loadRequest.isNull() || event.token != m_loadRequest)
        return;
    setError(QString());
    const QStringList urls = webAddressesOnly(event.value.toStringList());
    if (!urls.isEmpty()) {
        if (urls != m_urls)
            m_log->debug(this, QStringLiteral("onResult"), QStringLiteral("urls changed, updated to ") + photoCount(urls.size()));
        else
            m_log->debug(this, QStringLiteral("onResult"), QStringLiteral("urls hasn't changed, has ") + photoCount(urls.size()));
        m_urls = urls;
    } else {
        m_log->debug(this, QStringLiteral("onResult"), QStringLiteral("no valid data received, resetting urls"));
        m_urls.clear();
    }
    m_isLoaded = true;
    m_loadRequest = FacebookRequestToken();
    // The timer is armed before the callback runs, so a startLoad() made from the callback within
    // the interval finds it running and changes nothing.
    scheduleNextReload();
    completeLoad();
}

void FacebookAlbumPlayer::onFault(const FacebookFaultEvent &event)
{
    if (m_destroyed || event.type != FacebookGraph::ALBUMS_FAULT_EVENT || m_loadRequest.isNull() || event.token != m_loadRequest)
        return;
    // Fault texts come masked; masked again here as they reach the screen.
    const QString text = FacebookGraph::filterErrorMessage(event.fault.text());
    m_log->debug(this, QStringLiteral("onFault"), QStringLiteral("received error ") + text);
    m_loadRequest = FacebookRequestToken();
    // Only a fault before the first completion reaches the screen. Later ones are just logged: the
    // known photos keep showing and the next reload tries again.
    if (!m_isLoaded) {
        setError(text);
        scheduleNextReload();
        completeLoad();
        return;
    }
    scheduleNextReload();
}

// Counts from the answer, not from the query. If the answer took 2 s, the next query goes out 62 s
// after the last, so the interval check in startLoad() lets it through.
void FacebookAlbumPlayer::scheduleNextReload()
{
    m_log->debug(this, QStringLiteral("scheduleNextReload"), QStringLiteral("scheduling next reload"));
    reloadIn(reloadInterval);
}

void FacebookAlbumPlayer::reloadIn(qint64 delayMs)
{
    if (m_destroyed)
        return;
    m_log->debug(this, QStringLiteral("reloadIn"),
                 QStringLiteral("scheduling reload in ") + QString::number(double(delayMs) / 1000.0) + QStringLiteral(" sec"));
    m_reloadTimer.reset();
    m_reloadTimer.setDelay(double(delayMs));
    m_reloadTimer.start();
}

// The result can be ignored, as the answer to a sent query arms the timer again in onResult() or
// onFault().
void FacebookAlbumPlayer::startReload()
{
    startLoad();
}

// Returns true if the current photo changed, including when it was taken away.
bool FacebookAlbumPlayer::switchToNext()
{
    if (m_urls.isEmpty()) {
        m_log->debug(this, QStringLiteral("switchToNext"), QStringLiteral("no urls to display"));
        // With an empty list this returns true once, to clear the last photo, and false from then
        // on. The index of -1 makes a later list begin at its first photo.
        if (m_currentItem || m_currentPlayer || m_currentIndex >= 0) {
            m_currentIndex = -1;
            dropCurrent();
            return true;
        }
        return false;
    }
    // Wraps round: with three photos, index 2 is followed by 0. The modulo also covers a reload
    // that shortened the list, where index 7 with three photos gives 8 % 3 = 2.
    m_currentIndex = (m_currentIndex + 1) % int(m_urls.size());
    const QString url = m_urls.at(m_currentIndex);
    // A lone photo already on show stays, rather than being replaced by a copy of itself.
    if (m_urls.size() == 1 && m_currentPlayer && m_currentPlayer->url() == url)
        return false;

    auto *image = new ImageElement();
    // Owned here until the gallery takes it, so nothing outlives the album.
    image->setParent(this);
    image->setDisableDuration(true);
    image->setUrl(url);
    // Has to come before the two assignments below, since it clears both fields.
    dropCurrent();
    m_currentItem = std::make_unique<AlbumItem>(m_albumVo ? m_albumVo->albumData : FacebookAlbumData(), url);
    m_currentPlayer = image;
    m_log->debug(this, QStringLiteral("switchToNext"), QStringLiteral("created new image for url ") + url);
    return true;
}

} // namespace tolmaren::creative::player::content::element::view::facebook
