/*
 * Drives one screen's loading as a chain of requests: the screen answer yields the loaded key, the
 * playlist request under that key yields the records, and later checks compare new answers with
 * the held list. Replies pass through onResult, are read inline or on a pool thread, and reach the
 * handler for their request through onAnswerRead; failures go through onFault, mostly to the file
 * cache or a timed retry. The typed key, loaded key and held list are shared by these steps, so
 * they must be set before a signal is announced. After destroy() late replies are dropped.
 */
#include "player/utils/PlayerLoader.h"

#include "log/Guarded.h"
#include "log/Logger.h"
#include "manager/ServerManager.h"
#include "platform/system/MemoryTuning.h"
#include "platform/net/HttpClient.h"
#include "platform/core/Timer.h"
#include "player/model/ContentChangeMarks.h"
#include "player/utils/BusyIndicator.h"
#include "player/utils/ErrorPopUpService.h"
#include "player/utils/IErrorPopUp.h"
#include "utils/CacheUtil.h"
#include "utils/JSONC.h"
#include "utils/ObjectsUtil.h"
#include "utils/UrlUtil.h"
#include "utils/ValueReadings.h"

#include <QHash>
#include <QPromise>
#include <QThreadPool>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <exception>

namespace tolmaren::player::utils {

using model::PlaylistItemList;
using model::PlaylistItemVO;
using model::PlaylistItemVOPtr;
using platform::HttpCall;
using platform::HttpClient;
using platform::HttpFault;
using platform::HttpResponse;

namespace {

// Both paths end in a slash because post() appends the encoded key directly behind them.
const QString SCREEN_PATH = QStringLiteral("/screen/screen/");
const QString PLAYLIST_PATH = QStringLiteral("/screen/screenPlaylist/");
const QString SCREEN_KEY_FIELD = QStringLiteral("screenKey");
const QString SCREEN_KEY_SUFFIX = QStringLiteral(".screenKey");
const QString SCREEN_MEMBER = QStringLiteral("screen");
const QString KEY_MEMBER = QStringLiteral("key");
const QString ITEMS_MEMBER = QStringLiteral("playlistItems");

// A screen answer names no screen when its screen is missing, null, false,
// 0 or empty, or has no key; a screen that is no record, or a key that is no
// text, makes the answer unusable, as an answer that is not JSON is.
QString screenWrongTypes(const QJsonValue &answer)
{
    const QJsonValue screen = answer.toObject().value(SCREEN_MEMBER);
    if (!::tolmaren::utils::ValueReadings::isTrue(screen))
        return QString();
    // An empty return means usable; otherwise the text names the member and its type. {"screen":
    // 5} gives "screen is ..." and {"screen": {"key": 7}} gives "screen.key is ...", each ending
    // in the type's name.
    if (!screen.isObject())
        return SCREEN_MEMBER + QStringLiteral(" is ") + ::tolmaren::utils::ValueReadings::typeName(screen);
    const QJsonValue key = screen.toObject().value(KEY_MEMBER);
    if (key.isUndefined() || key.isNull() || key.isString())
        return QString();
    return SCREEN_MEMBER + u'.' + KEY_MEMBER + QStringLiteral(" is ") + ::tolmaren::utils::ValueReadings::typeName(key);
}


} // namespace

PlayerLoader::PlayerLoader(QObject *parent)
    : QObject(parent)
    , m_log(log::Logger::getLogger(QStringLiteral("tolmaren::player::utils::PlayerLoader")))
{
    PlaylistItemVO::registerClassAlias();
    // Created stopped. The interval given here holds only until loadPlayer() sets the one from the
    // conf.
    m_refreshTimer = new platform::Timer(120000, 0, this);
    connect(m_refreshTimer, &platform::Timer::timer, this, [this] {
        log::guarded(*m_log, this, QStringLiteral("onRefreshTick"), [this] { onRefreshTick(); });
    });
}

PlayerLoader::~PlayerLoader()
{
    destroy();
}

// Also the entry point of every retry, which calls it without arguments: the typed key and conf of
// the earlier call are then used again. Without any typed key so far, nothing is requested.
void PlayerLoader::loadPlayer(const QString &key, const std::optional<conf::PlayerConf> &conf)
{
    if (m_destroyed)
        return;
    // From here on m_conf holds a value. The screen and playlist handlers dereference it
    // unchecked, which works because their requests start only from this method.
    if (conf)
        m_conf = conf;
    else if (!m_conf)
        m_conf = conf::PlayerConf();
    m_refreshTimer->setDelay(m_conf->updateInterval);
    if (!key.isEmpty())
        m_typedKey = key;
    if (m_typedKey.isEmpty())
        return;

    if (m_conf->initialUpdateDelay > 0) {
        // Delayed start: play the stored list first, ask later.
        m_loadedKey = m_typedKey;
        // A repeated call replaces the waiting start, so the delay counts from the latest call.
        m_delayedStart.cancel();
        m_delayedStart = platform::Timeout::after(
            m_conf->initialUpdateDelay,
            [this] {
                // Cleared before the refresh starts, because startPlaylistRefresh() returns at
                // once while a delayed start is pending.
                m_delayedStart = platform::Timeout();
                log::guarded(*m_log, this, QStringLiteral("onDelayedStart"), [this] { startPlaylistRefresh(true); });
            },
            this);
        // If a list is found, this also replaces the loaded key set above with the stored screen
        // key, so the first check asks under the right one.
        loadFromCache();
        return;
    }
    m_delayedStart.cancel();
    post(Request::Screen);
}

bool PlayerLoader::hasError() const
{
    return m_popUp && m_popUp->isOpen();
}

// Does nothing while a delayed start is pending, so a listener that calls this on
// playlistItemsLoaded cannot cut the initial delay short.
void PlayerLoader::startPlaylistRefresh(bool immediate)
{
    if (m_destroyed || m_delayedStart.pending())
        return;
    // The tick stops the timer and posts a check, and the start below sets it running again. If
    // the timer already runs, immediate has no effect.
    if (immediate && !m_refreshTimer->running())
        onRefreshTick();
    m_refreshTimer->start();
}

void PlayerLoader::stopPlaylistRefresh()
{
    m_delayedStart.cancel();
    // The timer is null once destroy() has run, and this method may still be called then.
    if (m_refreshTimer)
        m_refreshTimer->stop();
}

// May be called more than once; the destructor calls it again. Reads still on the pool are not
// waited for: their tasks hold no pointer to the loader, and their results are ignored.
void PlayerLoader::destroy()
{
    if (m_destroyed)
        return;
    // Set before anything is cancelled, so that a result or fault raised by the cancelling itself
    // already finds the loader ended and is dropped.
    m_destroyed = true;
    m_reconnect.cancel();
    m_delayedStart.cancel();
    // post() makes each call a direct child of the loader, which is how the pending ones are found
    // here. findChildren() returns its own list, so calls that go away during the loop do not
    // disturb it.
    for (HttpCall *call : findChildren<HttpCall *>(Qt::FindDirectChildrenOnly))
        call->cancel();
    if (m_refreshTimer) {
        m_refreshTimer->stop();
        disconnect(m_refreshTimer, nullptr, this, nullptr);
        // Deleted from the event loop, since destroy() may be running inside the timer's own
        // signal.
        m_refreshTimer->deleteLater();
        m_refreshTimer = nullptr;
    }
    // The pop-up belongs to the pop-up layer and stays until OK closes it.
    if (m_popUp)
        disconnect(m_popUp, nullptr, this, nullptr);
    m_popUp = nullptr;
}

// The screen request asks under the typed key, the playlist and check requests under the loaded
// key. m_loadedKey must therefore be set before either of those is posted.
void PlayerLoader::post(Request request)
{
    const bool screen = request == Request::Screen;
    const QString key = screen ? m_typedKey : m_loadedKey;
    const std::optional<QString> segment = ::tolmaren::utils::UrlUtil::pathSegment(key);
    if (!segment) {
        // Answered from the event loop, like every request.
        QMetaObject::invokeMethod(
            this, [this, request, key] { onFault(request, QStringLiteral("Invalid screen key '%1'").arg(key)); },
            Qt::QueuedConnection);
        return;
    }
    const QUrl url(manager::ServerManager::PLAYER_SERVER + (screen ? SCREEN_PATH : PLAYLIST_PATH) + *segment,
                   QUrl::StrictMode);
    HttpCall *call = HttpClient::post(url, {{SCREEN_KEY_FIELD, key}}, this);
    connect(call, &HttpCall::result, this, [this, request](const HttpResponse &r) { onResult(request, r); });
    connect(call, &HttpCall::fault, this, [this, request](const HttpFault &f) { onFault(request, f.text()); });
    // The change checks run unseen.
    if (request != Request::Check) {
        BusyIndicator::show();
        // Connected without the loader as context, so hide() still runs when the call is destroyed
        // together with the loader. Bound to the loader, a show() could stay without its hide()
        // and the indicator would remain on.
        connect(call, &QObject::destroyed, [] { BusyIndicator::hide(); });
    }
}

namespace {
// Indexed by the numeric value of Request, so the names must stay in the order Screen, Playlist,
// Check. The same holds for the table in onFault().
const QString &resultOperation(int request)
{
    static const QString operations[] = {QStringLiteral("onGetPlayerResult"), QStringLiteral("onGetPlaylistResult"),
                                         QStringLiteral("onCheckPlaylistResult")};
    return operations[request];
}
} // namespace

void PlayerLoader::onResult(Request request, const HttpResponse &response)
{
    const QString &operation = resultOperation(int(request));
    if (m_destroyed)
        return;
    log::guarded(*m_log, this, operation, [&] {
        if (m_log->isTrace())
            m_log->tracemsg(this, operation, QStringLiteral("Result: ") + response.text());
        // Once a read is queued, small answers queue behind it too. If a 70000-byte playlist is
        // being read and a 500-byte answer arrives, reading the small one inline would handle it
        // first and break the order of arrival.
        if (response.body.size() >= POOL_READ_BYTES || !m_poolReads.empty())
            readOnPool(request, response);
        else
            onAnswerRead(request, readAnswer(request, response));
    });
}

// Reports problems in the returned value instead of acting on them: json stays false for
// undecodable text, and malformed names a wrong type. A playlist answer whose list is missing or
// null is neither; it just leaves items unset, and the handlers decide what that means.
PlayerLoader::ReadAnswer PlayerLoader::readAnswer(Request request, const HttpResponse &response)
{
    ReadAnswer read;
    const QString text = response.text();
    try {
        read.value = ::tolmaren::utils::JSONC::decode(text);
        read.json = true;
    } catch (const ::tolmaren::utils::JSONC::DecodeError &) {
        read.unreadable = text.left(UNREADABLE_ANSWER_LOG_CHARS);
        return read;
    }
    if (request == Request::Screen) {
        read.malformed = screenWrongTypes(read.value);
        return read;
    }
    const QJsonValue items = read.value.toObject().value(ITEMS_MEMBER);
    if (items.isArray()) {
        const QJsonArray array = items.toArray();
        read.malformed = PlaylistItemVO::wrongTypes(array);
        if (read.malformed.isEmpty()) {
            // Counted from the raw array, before records are made, because onAnswerRead() hands
            // this number to warnDropped() after the array is gone.
            read.answeredItems = array.size();
            read.items = PlaylistItemVO::recordsFromAnswer(array);
        }
    } else if (!items.isUndefined() && !items.isNull()) {
        read.malformed = ITEMS_MEMBER + QStringLiteral(" is ") + ::tolmaren::utils::ValueReadings::typeName(items);
    }
    // Only the records are wanted: the document goes here, on the thread that read it.
    read.value = QJsonValue();
    return read;
}

void PlayerLoader::readOnPool(Request request, const HttpResponse &response)
{
    // QPromise can only be moved, while the pool's task must be copyable, hence the shared
    // pointer.
    auto promise = std::make_shared<QPromise<ReadAnswer>>();
    auto *watcher = new QFutureWatcher<ReadAnswer>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this] {
        log::guarded(*m_log, this, QStringLiteral("onPoolReadFinished"), [this] { onPoolReadFinished(); });
    });
    // Set after the connection above, so that the finished signal cannot be missed. The signal
    // arrives through the event loop, so the entry is in the queue before onPoolReadFinished()
    // looks for it.
    watcher->setFuture(promise->future());
    m_poolReads.push_back(PoolRead{request, watcher});
    // Captures the response by value and not the loader, so the task can finish after the loader
    // is gone.
    QThreadPool::globalInstance()->start([promise, request, response] {
        promise->start();
        try {
            promise->addResult(readAnswer(request, response));
        } catch (const std::exception &e) {
            // With json left false, this reaches onFault() like an unreadable answer. The request
            // thus still gets an outcome, and the queue behind it moves on.
            ReadAnswer failed;
            failed.unreadable = QString::fromUtf8(e.what());
            promise->addResult(failed);
        }
        promise->finish();
    });
}

void PlayerLoader::onPoolReadFinished()
{
    // In the order the answers came: a later answer read first waits.
    while (!m_destroyed && !m_poolReads.empty() && m_poolReads.front().watcher->isFinished()) {
        // Copied and removed before handling, because the handler emits signals whose listeners
        // may call back into the loader. If reads A and B are queued and B finishes first, the
        // loop stops at A; A's signal later handles both. The loop condition tests m_destroyed
        // again since a listener may end the loader between them.
        const PoolRead read = m_poolReads.front();
        m_poolReads.pop_front();
        // The watcher may be inside its own signal: it goes from the event loop.
        read.watcher->deleteLater();
        const QFuture<ReadAnswer> future = read.watcher->future();
        // A future without a result becomes a default answer, whose json is false, and so ends as
        // a fault.
        const ReadAnswer answer = future.resultCount() > 0 ? future.result() : ReadAnswer();
        log::guarded(*m_log, this, resultOperation(int(read.request)), [&] { onAnswerRead(read.request, answer); });
        // The answer's document, and the list it replaced, are freed now.
        platform::MemoryTuning::releaseFreeMemory();
    }
}

void PlayerLoader::onAnswerRead(Request request, const ReadAnswer &answer)
{
    if (!answer.json) {
        // An error page served with a good status is a failed request.
        onFault(request, QStringLiteral("Answer is not JSON: ") + answer.unreadable);
        return;
    }
    // So is one whose members have types they cannot take: it must not
    // replace a list that plays, nor keep a stored one from playing.
    if (!answer.malformed.isEmpty()) {
        onFault(request, QStringLiteral("Answer has wrong types: ") + answer.malformed);
        return;
    }
    // Done here and not in readAnswer(), which may run on a pool thread and must touch nothing but
    // its arguments.
    if (answer.items)
        PlaylistItemVO::warnDropped(answer.answeredItems);
    switch (request) {
    case Request::Screen:
        onGetPlayerResult(answer.value);
        break;
    case Request::Playlist:
        onGetPlaylistResult(answer);
        break;
    case Request::Check:
        onCheckPlaylistResult(answer);
        break;
    }
}

// Failed calls, invalid keys and unusable answers all meet here, so each kind of request has one
// failure path whatever the cause.
void PlayerLoader::onFault(Request request, const QString &text)
{
    static const QString operations[] = {QStringLiteral("onGetPlayerFault"), QStringLiteral("onGetPlaylistFault"),
                                         QStringLiteral("onCheckPlaylistFault")};
    if (m_destroyed)
        return;
    log::guarded(*m_log, this, operations[int(request)], [&] {
        switch (request) {
        case Request::Screen:
            onGetPlayerFault(text);
            break;
        case Request::Playlist:
            onGetPlaylistFault(text);
            break;
        case Request::Check:
            onCheckPlaylistFault(text);
            break;
        }
    });
}

void PlayerLoader::onGetPlayerResult(const QJsonValue &answer)
{
    // Only a screen record with a key names a screen.
    const QJsonValue key = answer.toObject().value(SCREEN_MEMBER).toObject().value(KEY_MEMBER);
    if (key.isString() && !key.toString().isEmpty()) {
        m_loadedKey = key.toString();
        m_log->debug(this, QStringLiteral("onGetPlayerResult"), QStringLiteral("Received screen '%1'").arg(m_loadedKey));
        // Posted before the signal, so that a listener calling destroy() on playerLoaded also
        // cancels this request. post() itself does not check m_destroyed.
        post(Request::Playlist);
        announce(&PlayerLoader::playerLoaded);
        return;
    }
    // The server did answer, so this path neither reads the cache nor arms a retry, unlike
    // onGetPlayerFault().
    showPopUp(ERROR_TITLE, CAN_NOT_LOAD_SCREEN_PLAYLIST);
    m_log->error(this, QStringLiteral("onGetPlayerResult"), QStringLiteral("No screen in result"));
    announce(&PlayerLoader::playerLoadFault);
}

void PlayerLoader::onGetPlayerFault(const QString &text)
{
    m_log->debug(this, QStringLiteral("onGetPlayerFault"), QStringLiteral("fault: ") + text);
    // Kept for the log text of retryStart(), which loadFromCache() may call next.
    m_lastFault = text;
    loadFromCache();
}

void PlayerLoader::onGetPlaylistResult(const ReadAnswer &answer)
{
    if (!answer.items) {
        showPopUp(ERROR_TITLE, CAN_NOT_LOAD_SCREEN_PLAYLIST);
        m_log->error(this, QStringLiteral("onGetPlaylistResult"), QStringLiteral("No items in playlist"));
        announce(&PlayerLoader::playlistItemsLoadFault);
        return;
    }
    PlaylistItemList list = *answer.items;
    // Read before holdList() below overwrites the entry. The comparison is with the stored list,
    // as after a fresh start no list is held yet.
    if (const std::optional<PlaylistItemList> stored = readStoredList(m_loadedKey))
        markContentChanges(list, *stored);
    for (const PlaylistItemVOPtr &item : list)
        item->suspendContentUpdate = false;
    m_startAttempts = 0;
    holdList(std::move(list));
    closePopUp();
    announce(&PlayerLoader::playlistItemsLoaded);
}

void PlayerLoader::onGetPlaylistFault(const QString &text)
{
    // The pop-up must come before loadFromCache(), which asks hasError() to decide on a reconnect.
    if (!m_conf->suppressNetworkErrors)
        showPopUp(NETWORK_ERROR_TITLE, CHECK_NETWORK_CONNECTIVITY);
    // Armed even when the pop-up is suppressed. If the loader is unattended and nothing is stored,
    // retryStart() replaces this timeout with its backoff.
    armReconnect();
    m_log->error(this, QStringLiteral("onGetPlaylistFault"), text);
    m_lastFault = text;
    loadFromCache();
}

void PlayerLoader::onCheckPlaylistResult(const ReadAnswer &answer)
{
    const QString operation = QStringLiteral("onCheckPlaylistResult");
    // Stays false when the answer holds no list, so such an answer leaves the held list alone and
    // is treated as up to date.
    bool changed = false;
    PlaylistItemList list;
    if (answer.items) {
        list = *answer.items;
        const qsizetype held = m_playlistItems ? m_playlistItems->size() : 0;
        // Having no list differs from holding an empty one: with none held and an empty answer
        // both sizes are 0, yet it counts as a change and the empty list is taken.
        if (!m_playlistItems || held != list.size()) {
            changed = true;
            if (m_log->isTrace())
                m_log->tracemsg(this, operation,
                                QStringLiteral("Playlist length has changed from %1 to %2").arg(held).arg(list.size()));
        } else {
            // Records against records, so that members the answer leaves
            // out compare as the same defaults.
            changed = !PlaylistItemVO::sameList(*m_playlistItems, list);
            if (m_log->isTrace())
                m_log->tracemsg(this, operation,
                                QStringLiteral("Playlist item(s) changed: ") +
                                    (changed ? QStringLiteral("true") : QStringLiteral("false")));
        }
    }
    if (changed) {
        // Compares with the held list, so it has to run before holdList() replaces that.
        markContentChanges(list, m_playlistItems.value_or(PlaylistItemList()));
        holdList(std::move(list));
        announce(&PlayerLoader::playlistItemsChanged);
    } else {
        if (m_log->isTrace())
            m_log->tracemsg(this, operation, QStringLiteral("Playlist is up to date"));
        restoreStoredList();
        model::ContentChangeMarks::instance().keepStored();
    }
    // onRefreshTick() stopped the timer when it posted the check; without this restart no further
    // check would follow. It returns at once if a listener has just destroyed the loader.
    startPlaylistRefresh(false);
}

void PlayerLoader::onCheckPlaylistFault(const QString &text)
{
    startPlaylistRefresh(false);
    m_log->error(this, QStringLiteral("onCheckPlaylistFault"), text);
    announce(&PlayerLoader::playlistItemsChangeFault);
}

// Looks under the typed key, the only one known when the screen request itself failed. With a
// stored list the outcome is playlistItemsLoaded, as online; without one it is a silent retry when
// unattended, else playerLoadFault plus a reconnect.
void PlayerLoader::loadFromCache()
{
    std::optional<PlaylistItemList> stored = readStoredList(m_typedKey);
    if (!stored) {
        if (m_unattended) {
            retryStart();
            return;
        }
        armReconnect();
        announce(&PlayerLoader::playerLoadFault);
        return;
    }
    for (const PlaylistItemVOPtr &item : *stored)
        item->suspendContentUpdate = false;
    // Assigned directly and not through holdList(), which would write the list just read back to
    // the cache.
    m_playlistItems = std::move(stored);
    // The change checks ask under the screen's own key, as after an online start.
    const QVariant screenKey = ::tolmaren::utils::CacheUtil::loadObjectFromFile(storedScreenKeyEntry());
    m_loadedKey = screenKey.typeId() == QMetaType::QString && !screenKey.toString().isEmpty() ? screenKey.toString() : m_typedKey;
    // While the pop-up is open the stored list does not play: keep asking
    // until a playlist answer closes it.
    if (hasError())
        armReconnect();
    announce(&PlayerLoader::playlistItemsLoaded);
}

// Leaves a pending timeout as it is, so repeated failures do not push the next attempt further
// away.
void PlayerLoader::armReconnect()
{
    if (m_reconnect.pending())
        return;
    m_reconnect = platform::Timeout::after(
        m_conf->reconnectInterval,
        [this] {
            // Cleared first because loadPlayer() can come back to armReconnect() within this call:
            // with an initial delay set it reads the cache at once.
            m_reconnect = platform::Timeout();
            log::guarded(*m_log, this, QStringLiteral("onReconnect"), [this] { loadPlayer(); });
        },
        this);
}

void PlayerLoader::retryStart()
{
    // Doubles from 30 s: 60, 120, 240, then 300 s, as the fifth value of 480 s is capped. Limiting
    // the shift to 8 keeps it in range however high the attempt count grows.
    const qint64 backoff = std::min(START_RETRY_MAX_MS, START_RETRY_FIRST_MS << std::min(m_startAttempts, 8));
    // Up to a fifth earlier, so that a fleet started together does not ask in step.
    const qint64 delay = backoff - qint64(QRandomGenerator::global()->bounded(double(backoff) / 5));
    const QString text = QStringLiteral("The screen did not start (%1), trying again in %2 s")
                             .arg(m_lastFault.isEmpty() ? QStringLiteral("no answer") : m_lastFault)
                             .arg(delay / 1000);
    // Only the first failure since the last good playlist is logged as an error;
    // onGetPlaylistResult() resets the count.
    if (m_startAttempts++ == 0)
        m_log->error(this, QStringLiteral("onReconnect"), text);
    else
        m_log->warn(this, QStringLiteral("onReconnect"), text);
    // Unlike armReconnect(), replaces a pending timeout, such as the one onGetPlaylistFault()
    // armed just before, so that the backoff applies.
    m_reconnect.cancel();
    m_reconnect = platform::Timeout::after(
        double(delay),
        [this] {
            m_reconnect = platform::Timeout();
            log::guarded(*m_log, this, QStringLiteral("onReconnect"), [this] { loadPlayer(); });
        },
        this);
}

void PlayerLoader::onRefreshTick()
{
    // One check at a time: the timer rests until the answer or fault of this check starts it
    // again.
    stopPlaylistRefresh();
    post(Request::Check);
}

void PlayerLoader::showPopUp(const QString &title, const QString &message)
{
    // One pop-up is reused for successive errors. The weak pointer turns null when the pop-up
    // layer deletes it, and a new one is then made.
    if (!m_popUp) {
        m_popUp = ErrorPopUpService::create();
        connect(m_popUp, &IErrorPopUp::closed, this, &PlayerLoader::onPopUpClosed);
    }
    m_popUp->show(title, message);
}

void PlayerLoader::closePopUp()
{
    if (!m_popUp)
        return;
    IErrorPopUp *popUp = m_popUp;
    // Disconnected and forgotten before close(), so that a closed signal raised by closing does
    // not come back to onPopUpClosed().
    disconnect(popUp, nullptr, this, nullptr);
    m_popUp = nullptr;
    popUp->close();
}

void PlayerLoader::onPopUpClosed()
{
    if (m_popUp)
        disconnect(m_popUp, nullptr, this, nullptr);
    m_popUp = nullptr;
}

// Stores under the current loaded and typed keys, so both must already belong to this list.
void PlayerLoader::holdList(PlaylistItemList list)
{
    m_playlistItems = std::move(list);
    storeList(*m_playlistItems);
}

std::optional<PlaylistItemList> PlayerLoader::readStoredList(const QString &key) const
{
    using ::tolmaren::utils::CacheUtil;
    // A missing entry and a cache that cannot be used give no list silently; only an entry that is
    // present but unusable is logged.
    if (!CacheUtil::canCacheToFile())
        return std::nullopt;
    const QVariant stored = CacheUtil::loadObjectFromFile(key);
    if (!stored.isValid())
        return std::nullopt;
    std::optional<PlaylistItemList> list = PlaylistItemVO::listFromStored(stored);
    if (!list)
        m_log->warn(this, QStringLiteral("readStoredList"),
                    QStringLiteral("The stored playlist of '%1' is no list of playlist items").arg(key));
    return list;
}

void PlayerLoader::storeList(const PlaylistItemList &list) const
{
    using ::tolmaren::utils::CacheUtil;
    if (!CacheUtil::canCacheToFile())
        return;
    // The offline fallback looks the list up under the typed key, and the
    // screen's own key beside it.
    const bool typedKeyToo = !m_typedKey.isEmpty() && m_typedKey != m_loadedKey;
    // With typed key "lobby" and loaded key "k17" the list goes under both, and "lobby.screenKey"
    // holds "k17", from which loadFromCache() restores the loaded key. When the keys are equal,
    // one entry is enough.
    CacheUtil::cacheObjectToFiles(PlaylistItemVO::listToStored(list),
                                  typedKeyToo ? QStringList{m_loadedKey, m_typedKey} : QStringList{m_loadedKey});
    if (typedKeyToo)
        CacheUtil::cacheObjectToFile(m_loadedKey, storedScreenKeyEntry());
}

void PlayerLoader::restoreStoredList() const
{
    using ::tolmaren::utils::CacheUtil;
    // Downloads written after the list may have evicted it from a full
    // cache; the offline fallback needs it back.
    if (!m_playlistItems || !CacheUtil::canCacheToFile())
        return;
    // When the keys differ, the typed key's list and its screen key entry must both be present. If
    // any of the entries is gone, all are written again.
    const bool typedKeyStored = m_typedKey.isEmpty() || m_typedKey == m_loadedKey
                                || (CacheUtil::isCached(m_typedKey) && CacheUtil::isCached(storedScreenKeyEntry()));
    if (CacheUtil::isCached(m_loadedKey) && typedKeyStored)
        return;
    m_log->info(this, QStringLiteral("onCheckPlaylistResult"), QStringLiteral("The stored playlist is gone, storing it again"));
    storeList(*m_playlistItems);
}

QString PlayerLoader::storedScreenKeyEntry() const
{
    return m_typedKey + SCREEN_KEY_SUFFIX;
}

// Matches records by creative key, not position, so a moved item still finds its predecessor. An
// item without one is left untouched.
void PlayerLoader::markContentChanges(const PlaylistItemList &list, const PlaylistItemList &reference)
{
    // The first record of each creative key; a null key is a key of its own.
    QHash<QString, PlaylistItemVOPtr> previousByKey;
    previousByKey.reserve(reference.size());
    // Held apart because QString treats null and empty as equal, so in the hash the two would
    // share an entry.
    PlaylistItemVOPtr previousOfNullKey;
    for (const PlaylistItemVOPtr &old : reference) {
        if (!old)
            continue;
        if (old->creativeKey.isNull()) {
            if (!previousOfNullKey)
                previousOfNullKey = old;
        } else if (!previousByKey.contains(old->creativeKey)) {
            previousByKey.insert(old->creativeKey, old);
        }
    }
    for (const PlaylistItemVOPtr &item : list) {
        const PlaylistItemVOPtr previous = item->creativeKey.isNull() ? previousOfNullKey : previousByKey.value(item->creativeKey);
        if (!previous)
            continue;
        item->followContentChanged(*previous, !::tolmaren::utils::ObjectsUtil::zeroNaNEquals(previous->modified, item->modified));
    }
}

// Sends one of the parameterless signals unless the loader has ended. Listeners read the loader's
// state during the call, so callers update the list and keys first.
template <typename Signal>
void PlayerLoader::announce(Signal signal)
{
    if (!m_destroyed)
        emit(this->*signal)();
}

} // namespace tolmaren::player::utils
