/*
 * Plays one creative document in a playlist turn: fetches it through the download queue, builds
 * its view tree once, then runs a timer for the item's duration. A start either plays the tree at
 * once or, while m_contentNotLoaded is set, starts the load and arms a deadline; the load's
 * completion then plays the tree. Parse and load failures end in showError, which borrows the
 * duration timer, so a played turn and a failed one both finish through stopPlay.
 * m_documentOverdue marks a turn that ended without the document, and m_turnEndsAt bounds how long
 * an error may stay up. The last part fits the root view into the element and the element to its
 * parent.
 */
#include "creative/player/content/ContentPlayerElement.h"

#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/model/ContentElementVO.h"
#include "log/Logger.h"
#include "manager/LoaderManager.h"
#include "platform/net/DownloadItem.h"
#include "platform/net/HttpFault.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ItemScale.h"
#include "platform/core/Platform.h"
#include "platform/core/Scheduler.h"
#include "utils/CacheUtil.h"
#include "utils/DateUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolmaren::creative::player::content {

using element::view::CreativeRootPlayer;
using platform::DownloadItem;
using platform::DownloadOptions;

namespace {
const QString ROOT_PART = QStringLiteral("rootPlayer");

// Rethrows the captured exception to read its text, so that a catch-all block can pass
// std::current_exception() and still log the message. Anything not derived from std::exception
// gives "unknown error".
QString errorMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
} // namespace

ContentPlayerElement::ContentPlayerElement(QQuickItem *parent)
    : tolmaren::player::components::MediaElement(parent)
    , log(log::Logger::getLogger(QStringLiteral("tolmaren::creative::player::content::ContentPlayerElement")))
    , m_durationTimer(MIN_DURATION_MS, 1)
{
    setSkinPath(QStringLiteral("creative/player/content/view/skin/ContentPlayerElementSkin.qml"));
    addSkinPart(ROOT_PART, true);
    addSkinPart(QStringLiteral("errorLabel"));
    // A new skin shows the loading state.
    setSkinState(QString::fromLatin1(STATE_LOADING));
    // One timer serves both play, for the item's duration, and showError, for the time an error
    // stays up. Either way its tick runs stopPlay, which tells the playlist to step on.
    connect(&m_durationTimer, &platform::Timer::timer, this, [this] { stopPlay(); });
}

// Also covers an element destroyed without finalize. The download was added to the application's
// queue, so it is withdrawn here.
ContentPlayerElement::~ContentPlayerElement()
{
    m_loadingSwitch.cancel();
    m_turnDeadline.cancel();
    removeDownload(m_downloadItem);
}

platform::DownloadQueue *ContentPlayerElement::loaderManager()
{
    return manager::LoaderManager::instance();
}

// The result can be null, and the callers here check it before use. A document that arrives while
// there is no root view is only stored.
CreativeRootPlayer *ContentPlayerElement::rootPlayer() const
{
    return partAs<CreativeRootPlayer>(ROOT_PART);
}

// --- the document's download -------------------------------------------------

void ContentPlayerElement::setUrl(const QString &url)
{
    m_url = url;
    // The item must already be set when the address is: without one, or with its updates
    // suspended, a changed content is not asked for afresh.
    const bool update = m_playlistItem && !m_playlistItem->suspendContentUpdate && m_playlistItem->contentChanged();
    registerDownload(update);
    m_contentNotLoaded = true;
}

// Replaces the current download with a new one for m_url and wires its two outcomes to
// onLoadComplete and onLoadError. Without a queue nothing is registered, and a start then simply
// runs into its deadline.
void ContentPlayerElement::registerDownload(bool updateContent)
{
    removeDownload(m_downloadItem);
    platform::DownloadQueue *queue = loaderManager();
    if (!queue) {
        log->error(this, QStringLiteral("url"), QStringLiteral("no download queue for ") + m_url);
        return;
    }
    DownloadOptions options;
    options.type = DownloadOptions::Type::Binary;
    options.updateContent = updateContent;
    // A record, bounded as every record answer is.
    options.maxBytes = platform::HttpRequest::DEFAULT_MAX_BODY_BYTES;
    options.deadlineMs = platform::HttpRequest::DEFAULT_DEADLINE_MS;
    // Held until the first start.
    m_downloadItem = queue->add(m_url, options);
    connect(m_downloadItem, &DownloadItem::complete, this, [this] {
        // An exception must not leave a slot, since Qt does not support throwing through signal
        // delivery. The same holds for the error handler below.
        try {
            onLoadComplete();
        } catch (...) {
            log->error(this, QStringLiteral("onComplete"), errorMessage(std::current_exception()));
        }
    });
    connect(m_downloadItem, &DownloadItem::error, this, [this] {
        try {
            onLoadError();
        } catch (...) {
            log->error(this, QStringLiteral("onError"), errorMessage(std::current_exception()));
        }
    });
}

void ContentPlayerElement::forgetCachedCopy()
{
    // Written to the cache as it arrived: dropped, so that no later load reads it.
    const bool dropped = utils::CacheUtil::removeCachedFile(m_url);
    // A document that did not come from a local file keeps its download item, which the next start
    // loads again.
    if (!m_downloadItem || !m_downloadItem->loadedUrl().isLocalFile()) {
        if (dropped)
            log->info(this, QStringLiteral("onComplete"), QStringLiteral("unusable copy of ") + m_url + QStringLiteral(" is not kept in the cache"));
        return;
    }
    log->info(this, QStringLiteral("onComplete"),
              QStringLiteral("cached copy of ") + m_url + QStringLiteral(" is unusable, the next load uses the network"));
    // The registered item was served from the local copy, so it is replaced by one that asks for
    // updated content. The new one is not loaded until a start calls for it.
    registerDownload(true);
}

QString ContentPlayerElement::shownUrl() const
{
    return platform::HttpFault::withoutSecrets(QUrl(m_url));
}

void ContentPlayerElement::onLoadComplete()
{
    // The download item is a guarded pointer and may have become null by the time the signal is
    // handled.
    if (!m_downloadItem)
        return;
    m_turnDeadline.cancel();
    // Past the turn that waited for it, the document waits for the next one.
    const bool inTurn = !std::exchange(m_documentOverdue, false);
    const QByteArray bytes = m_downloadItem->content();
    if (bytes.isEmpty()) {
        // Nothing to parse: shown as a failed load, tried again next turn.
        const QString text = IO_ERROR_TEXT + shownUrl() + QLatin1Char(' ') + EMPTY_CONTENT_ERROR;
        log->error(this, QStringLiteral("onComplete"), text);
        showError(text + IO_ERROR_SUFFIX, inTurn);
        forgetCachedCopy();
    } else {
        setErrorText(QString());
        setState(STATE_NORMAL);
        try {
            // The order matters for the catch below. If decoding or building the views throws,
            // m_turnEndsAt still holds the end of the wait and shortens the error's display; once
            // it is -1, an exception from play gets the full 4000 ms. Out of turn the document is
            // stored but not played, and the next start plays it.
            setContent(std::make_shared<model::ContentElementVO>(QString::fromUtf8(bytes)));
            m_contentNotLoaded = false;
            m_turnEndsAt = -1;
            if (inTurn)
                play();
        } catch (...) {
            parseFailed(QStringLiteral("onComplete"), errorMessage(std::current_exception()), inTurn);
            forgetCachedCopy();
        }
    }
    // Cleared whether or not the bytes could be used. A failed load leaves the flag set, because
    // onLoadError does not touch it.
    if (m_playlistItem)
        m_playlistItem->setContentChanged(false);
}

// Setting m_contentNotLoaded again sends the next startPlay down the loading path instead of
// replaying a tree that failed.
void ContentPlayerElement::parseFailed(const QString &operation, const QString &errorText, bool inTurn)
{
    m_contentNotLoaded = true;
    log->error(this, operation, QStringLiteral("parse error ") + errorText);
    showError(PARSE_ERROR_TEXT + errorText + QLatin1Char(' '), inTurn);
    if (platform::Platform::isDebugger())
        platform::Platform::debugConsole(QStringLiteral("ContentPlayerElement.") + operation + QStringLiteral(": ") + errorText);
}

void ContentPlayerElement::onLoadError()
{
    if (!m_downloadItem)
        return;
    m_turnDeadline.cancel();
    // Only read here, unlike in onLoadComplete: a document already overdue stays overdue after
    // another failure, so turnSatOut can start its load again.
    const bool inTurn = !m_documentOverdue;
    const platform::HttpFault &fault = m_downloadItem->fault();
    if (fault.isSecurity()) {
        const QString text = SECURITY_ERROR_TEXT + shownUrl() + QLatin1Char(' ') + fault.text();
        log->error(this, QStringLiteral("onSecurityError"), text);
        showError(text + SECURITY_ERROR_SUFFIX, inTurn);
        // With the flag cleared, startPlay goes straight to play and does not load.
        m_contentNotLoaded = false;
        // Never loaded again: later turns count over the empty layout.
        m_documentOverdue = false;
    } else {
        const QString text = IO_ERROR_TEXT + shownUrl() + QLatin1Char(' ') + fault.text();
        log->error(this, QStringLiteral("onIoError"), text);
        showError(text + IO_ERROR_SUFFIX, inTurn);
        // Too slow: later turns go on without it until a load brings it.
        if (m_downloadItem->slow())
            m_documentOverdue = true;
    }
}

// --- play ----------------------------------------------------------------------

void ContentPlayerElement::startPlay()
{
    if (m_finalized)
        return;
    if (m_contentNotLoaded) {
        // The playlist waits on the element until the load ends, or until
        // its deadline.
        if (m_downloadItem)
            m_downloadItem->load();
        waitForLoad();
        return;
    }
    try {
        play();
    } catch (...) {
        parseFailed(QStringLiteral("startPlay"), errorMessage(std::current_exception()));
    }
}

// Gives the load the item's duration, at least 3000 ms, plus 10000 ms of grace. An item of 15 s
// waits 25000 ms; one of 1 s, or with no finite duration, waits 13000 ms. Clearing
// m_documentOverdue makes a completion within that time count as in turn.
void ContentPlayerElement::waitForLoad()
{
    m_documentOverdue = false;
    m_turnDeadline.cancel();
    const double ms = std::isfinite(m_mediaDuration) ? m_mediaDuration * 1000 : 0;
    const double wait = std::max(ms, MIN_DURATION_MS) + TURN_GRACE_MS;
    m_turnEndsAt = platform::Scheduler::instance().now() + platform::Timer::clampDelay(wait);
    m_turnDeadline = platform::Timeout::after(
        wait,
        [this, wait] {
            if (m_finalized)
                return;
            log->warn(this, QStringLiteral("startPlay"),
                      QStringLiteral("%1 not loaded %2 ms after its turn began, the turn ends").arg(m_url).arg(wait));
            // Both fields change before stopAll announces the finish, so that whoever handles the
            // signal already sees the element as sitting out its turns. The download is not
            // removed and may still bring the document.
            m_turnEndsAt = -1;
            m_documentOverdue = true;
            stopAll(true);
        },
        this);
}

void ContentPlayerElement::turnSatOut()
{
    // A load still running is left to finish; only one that has ended without bringing the
    // document is started again.
    if (m_finalized || !m_documentOverdue || !m_downloadItem || m_downloadItem->loading())
        return;
    log->debug(this, QStringLiteral("turnSatOut"), QStringLiteral("loading again ") + m_url);
    m_downloadItem->load();
}

void ContentPlayerElement::play()
{
    const double ms = m_mediaDuration * 1000;
    // Written so that a NaN duration, which compares false, falls to the 3000 ms minimum.
    m_durationTimer.setDelay(ms > MIN_DURATION_MS ? ms : MIN_DURATION_MS);
    // The views start before the timer: if one throws, no count is running and startDurationPlay
    // has not been emitted, and the caller shows the error instead.
    if (CreativeRootPlayer *root = rootPlayer())
        root->start();
    m_durationTimer.start();
    emit startDurationPlay();
}

void ContentPlayerElement::stopPlay()
{
    m_turnDeadline.cancel();
    m_turnEndsAt = -1;
    if (CreativeRootPlayer *root = rootPlayer()) {
        // A view that fails to stop is only logged, so the timer is still reset and the playlist
        // still hears of the finish.
        try {
            root->stop();
        } catch (...) {
            log->error(this, QStringLiteral("stopPlay"), errorMessage(std::current_exception()));
        }
    }
    m_durationTimer.reset();
    emit finishDurationPlay();
}

// Unlike stopPlay, it leaves the turn's deadline alone and lets an exception from the views reach
// the caller.
void ContentPlayerElement::stopAll(bool notify)
{
    m_durationTimer.reset();
    if (CreativeRootPlayer *root = rootPlayer())
        root->stop();
    if (notify)
        emit finishDurationPlay();
}

void ContentPlayerElement::destroyPlayer()
{
    if (CreativeRootPlayer *root = rootPlayer())
        root->destroyPlayer();
}

void ContentPlayerElement::finalize()
{
    // Set first: from here on startPlay, turnSatOut and the deadline's callback return without
    // doing anything.
    m_finalized = true;
    removeDownload(m_downloadItem);
    try {
        destroyPlayer();
    } catch (...) {
        log->error(this, QStringLiteral("finalize"), errorMessage(std::current_exception()));
    }
    m_durationTimer.reset();
    // Cuts the link to stopPlay, so no late tick can announce a finish for a finalized element.
    disconnect(&m_durationTimer, nullptr, this, nullptr);
    m_loadingSwitch.cancel();
    m_turnDeadline.cancel();
}

void ContentPlayerElement::releaseDisplay()
{
    if (CreativeRootPlayer *root = rootPlayer()) {
        try {
            root->releaseDisplay();
        } catch (...) {
            log->error(this, QStringLiteral("releaseDisplay"), errorMessage(std::current_exception()));
        }
    }
}

bool ContentPlayerElement::canPlay() const
{
    // An element without a playlist item can't play.
    return m_playlistItem && utils::DateUtils::isWithinSchedule(*m_playlistItem);
}

void ContentPlayerElement::setSelected(bool selected)
{
    m_selected = selected;
    if (CreativeRootPlayer *root = rootPlayer())
        root->setSelected(selected);
}

tolmaren::player::components::ContentElementService::Element
ContentPlayerElement::makeForPlaylist(const tolmaren::player::model::PlaylistItemVOPtr &item, const QString &address,
                                      QObject *parent)
{
    // The element's views come from the one view factory.
    element::view::PlayerViewFactory::instance();
    auto *element = new ContentPlayerElement();
    // Sets the owner only, not the visual parent. The element takes its size once it is given a
    // parent item, through itemChange.
    element->setParent(parent);
    // Must come before setUrl, which reads the item to decide whether to ask for updated content.
    element->setPlaylistItem(item);
    element->setUrl(address);
    element->setShowLoading(true);
    return {element, MIN_DURATION_MS};
}

void ContentPlayerElement::setPlaylistItem(const tolmaren::player::model::PlaylistItemVOPtr &item)
{
    // No item gives NaN, which play and waitForLoad both turn into the minimum duration.
    m_mediaDuration = item ? item->duration : std::numeric_limits<double>::quiet_NaN();
    m_playlistItem = item;
}

// With no root view yet the document is just kept, and onCreationComplete calls this again with
// it. A null document clears the root view's model. Building the views may throw, which the
// callers here turn into a parse error.
void ContentPlayerElement::setContent(const std::shared_ptr<model::ContentElementVO> &content)
{
    m_content = content;
    CreativeRootPlayer *root = rootPlayer();
    if (!root)
        return;
    root->setModelElement(m_content ? m_content->root : nullptr);
    // The new views follow the element's selection too.
    root->setSelected(m_selected);
}

// --- states --------------------------------------------------------------------

void ContentPlayerElement::setErrorText(const QString &text)
{
    // QString treats a null and an empty string as equal, so nullness is compared as well: going
    // from null to empty still counts as a change.
    if (text.isNull() == m_errorText.isNull() && text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void ContentPlayerElement::showError(const QString &text, bool inTurn)
{
    if (text.isEmpty()) {
        setErrorText(QString());
        return;
    }
    setErrorText(text);
    setState(STATE_ERROR);
    // Past its turn the error waits for the next one.
    if (!inTurn)
        return;
    // The playlist steps on once the text has been shown a while, and no
    // later than the turn's wait for the document allowed.
    double delay = ERROR_DURATION_MS;
    // For a 3 s item the wait is 13000 ms. An error 5000 ms into it leaves 8000 and shows for the
    // full 4000 ms; one at 11000 ms leaves 2000 and shows for 2000 ms. A wait already over gives
    // 0.
    if (m_turnEndsAt >= 0)
        delay = std::clamp(double(m_turnEndsAt - platform::Scheduler::instance().now()), 0.0, delay);
    m_turnEndsAt = -1;
    // The timer may still be set for a duration count, so it is reset before it gets the error's
    // delay.
    m_durationTimer.reset();
    m_durationTimer.setDelay(delay);
    m_durationTimer.start();
}

void ContentPlayerElement::setState(const char *state)
{
    // Without a skin the state is dropped; onCreationComplete later picks one from the stored
    // content, error text and loading flag.
    if (skin())
        setSkinState(QString::fromLatin1(state));
}

void ContentPlayerElement::setShowLoading(bool show)
{
    m_showLoading = show;
    if (!skin())
        return;
    // The loading state appears only after 1000 ms, and a call with false before then cancels it,
    // so a short load doesn't flicker. Turning it off moves only the loading state to normal; an
    // error state stays.
    if (show) {
        if (skinState() != QLatin1String(STATE_LOADING) && !m_loadingSwitchPending) {
            m_loadingSwitchPending = true;
            m_loadingSwitch = platform::Timeout::after(
                LOADING_SWITCH_DELAY_MS, [this] { setSkinState(QString::fromLatin1(STATE_LOADING)); }, this);
        }
    } else {
        m_loadingSwitch.cancel();
        m_loadingSwitchPending = false;
        if (skinState() == QLatin1String(STATE_LOADING))
            setSkinState(QString::fromLatin1(STATE_NORMAL));
    }
}

// Brings a new skin up to what happened before it existed. Content wins over an error text, and an
// error text over the loading state.
void ContentPlayerElement::onCreationComplete()
{
    if (m_content) {
        try {
            setContent(m_content);
        } catch (...) {
            // Inside the scene machinery: shown as the parse error it is.
            parseFailed(QStringLiteral("createChildren"), errorMessage(std::current_exception()));
            return;
        }
        setShowLoading(false);
    } else if (!m_errorText.isEmpty()) {
        setSkinState(QString::fromLatin1(STATE_ERROR));
    } else if (m_showLoading) {
        setSkinState(QString::fromLatin1(STATE_LOADING));
    }
}

// --- layout --------------------------------------------------------------------

void ContentPlayerElement::partAdded(const QString &name, QObject *instance)
{
    if (name != ROOT_PART)
        return;
    auto *root = qobject_cast<CreativeRootPlayer *>(instance);
    if (!root)
        return;
    ensureRootScale(root);
    // The element places the root view: the root record's own left and top
    // give way to the offsets.
    for (auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::xChanged, &QQuickItem::yChanged})
        connect(root, signal, this, &ContentPlayerElement::updateLayout);
    updateLayout();
}

// Without this a root view that is no longer the part would go on triggering updateLayout.
void ContentPlayerElement::partRemoved(const QString &name, QObject *instance)
{
    if (name == ROOT_PART && instance)
        disconnect(instance, nullptr, this, nullptr);
}

void ContentPlayerElement::ensureRootScale(QQuickItem *root)
{
    if (m_rootScale)
        return;
    // Two independent scales need a transform; the item's own scale is one.
    m_rootScale = new platform::ItemScale(root);
    m_rootScale->appendToItem(root);
}

void ContentPlayerElement::updateLayout()
{
    CreativeRootPlayer *root = rootPlayer();
    if (!root)
        return;
    const double w = width();
    const double h = height();
    const double rw = root->width();
    const double rh = root->height();
    // A root without a size yet gets scale 1 instead of a division by zero. The root's width and
    // height are not altered by the transform, so repeated layouts do not compound the scale.
    double sx = rw > 0 ? w / rw : 1;
    double sy = rh > 0 ? h / rh : 1;
    double left = 0;
    double top = 0;
    // The smaller scale is used on both axes and the spare room is split evenly. An 800x600 root
    // in a 1920x1080 element has scales 2.4 and 1.8, so both become 1.8 and left is (1920 - 1440)
    // / 2 = 240. Without the aspect ratio kept, it stretches by 2.4 and 1.8 from the corner.
    if (root->keepAspectRatio()) {
        if (sx >= sy) {
            sx = sy;
            left = (w - rw * sy) / 2;
        } else {
            sy = sx;
            top = (h - rh * sx) / 2;
        }
    }
    root->setPosition(QPointF(left, top));
    if (m_rootScale)
        m_rootScale->setScale(sx, sy);
}

void ContentPlayerElement::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    MediaElement::geometryChange(newGeometry, oldGeometry);
    // A plain move needs no layout, since the root is placed in the element's own coordinates.
    if (newGeometry.size() != oldGeometry.size())
        updateLayout();
}

void ContentPlayerElement::itemChange(ItemChange change, const ItemChangeData &data)
{
    MediaElement::itemChange(change, data);
    if (change == ItemParentHasChanged)
        followParentSize();
}

void ContentPlayerElement::followParentSize()
{
    // The former parent's connections go first; otherwise its resizes would still set this
    // element's size. On the first call both handles are empty and disconnecting them does
    // nothing.
    disconnect(m_parentWidth);
    disconnect(m_parentHeight);
    QQuickItem *p = parentItem();
    if (!p)
        return;
    // 100 % of the parent's width and height.
    m_parentWidth = connect(p, &QQuickItem::widthChanged, this, [this, p] { QQuickItem::setWidth(p->width()); });
    m_parentHeight = connect(p, &QQuickItem::heightChanged, this, [this, p] { QQuickItem::setHeight(p->height()); });
    // The connections report only later changes, so the current size is copied once here. Through
    // geometryChange this also lays out the root view.
    QQuickItem::setSize(p->size());
}

} // namespace tolmaren::creative::player::content
