#pragma once

#include "player/conf/PlayerConf.h"
#include "player/model/PlaylistItemVO.h"
#include "platform/core/Timeout.h"

#include <QFutureWatcher>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

namespace tolmaren::log {
class ILogger;
}
namespace tolmaren::platform {
class HttpCall;
class HttpFault;
class HttpResponse;
class Timer;
} // namespace tolmaren::platform

namespace tolmaren::player::utils {

class IErrorPopUp;

// Asks the player back end for a screen and then for its playlist, holds the
// current list of playlist item records, falls back to the list kept in the
// file cache, retries after failures and checks the playlist for changes.
// Every outcome is one of the six signals below, which carry no data: the
// listener reads playlistItems() and loadedPlayerKey().
class PlayerLoader : public QObject
{
    Q_OBJECT
public:
    static inline const QString CAN_NOT_LOAD_SCREEN_PLAYLIST = QStringLiteral("Can't load screen playlist");
    static inline const QString CHECK_NETWORK_CONNECTIVITY = QStringLiteral("Please check network connectivity");
    static inline const QString ERROR_TITLE = QStringLiteral("Error");
    static inline const QString NETWORK_ERROR_TITLE = QStringLiteral("Network Error");
    // How much of an answer that is not JSON goes into the log.
    static constexpr int UNREADABLE_ANSWER_LOG_CHARS = 200;
    // Answers of this many bytes or more are read on a pool thread (the
    // JSON, and a playlist's records), so a long playlist does not hold the
    // event loop; answers are handled in the order they came.
    static constexpr qsizetype POOL_READ_BYTES = 64 * 1024;

    explicit PlayerLoader(QObject *parent = nullptr);
    ~PlayerLoader() override;

    // Starts or restarts loading. A non-empty key becomes the typed key; a
    // given conf becomes the conf in use (the defaults when none was given).
    void loadPlayer(const QString &key = QString(), const std::optional<conf::PlayerConf> &conf = std::nullopt);

    // Nobody stands at the screen (it started by itself): a start that
    // fails for want of the network is tried again, backing off, instead of
    // being announced as a fault.
    void setUnattended(bool unattended) { m_unattended = unattended; }
    bool unattended() const { return m_unattended; }
    static constexpr qint64 START_RETRY_FIRST_MS = 30000;
    static constexpr qint64 START_RETRY_MAX_MS = 300000;

    // The held list; none until the first load.
    const std::optional<model::PlaylistItemList> &playlistItems() const { return m_playlistItems; }
    QString loadedPlayerKey() const { return m_loadedKey; }
    // True while this loader's error pop-up is open.
    bool hasError() const;

    // Starts the change checks, with one check at once when immediate and
    // the checks are not running yet.
    void startPlaylistRefresh(bool immediate);
    void stopPlaylistRefresh();

    // Ends the loader's work: no request is answered and no signal is sent
    // afterwards. An open pop-up stays until its OK button closes it.
    void destroy();

signals:
    void playerLoaded();
    void playerLoadFault();
    void playlistItemsLoaded();
    void playlistItemsLoadFault();
    void playlistItemsChanged();
    void playlistItemsChangeFault();

private:
    enum class Request { Screen, Playlist, Check };

    // An answer read: the JSON of a screen answer, the records of a
    // playlist answer when it holds a list.
    struct ReadAnswer {
        bool json = false;
        QJsonValue value;
        std::optional<model::PlaylistItemList> items;
        qsizetype answeredItems = 0;
        // The start of an answer that is not JSON, or why it was not read.
        QString unreadable;
        // Which member of a JSON answer has a type it cannot take.
        QString malformed;
    };
    // An answer being read on the pool, in the order the answers came.
    struct PoolRead {
        Request request;
        QFutureWatcher<ReadAnswer> *watcher;
    };

    void post(Request request);
    void onResult(Request request, const platform::HttpResponse &response);
    void onFault(Request request, const QString &text);
    // Touches nothing but its arguments: it may run on a pool thread.
    static ReadAnswer readAnswer(Request request, const platform::HttpResponse &response);
    void readOnPool(Request request, const platform::HttpResponse &response);
    void onPoolReadFinished();
    void onAnswerRead(Request request, const ReadAnswer &answer);

    void onGetPlayerResult(const QJsonValue &answer);
    void onGetPlayerFault(const QString &text);
    void onGetPlaylistResult(const ReadAnswer &answer);
    void onGetPlaylistFault(const QString &text);
    void onCheckPlaylistResult(const ReadAnswer &answer);
    void onCheckPlaylistFault(const QString &text);

    void loadFromCache();
    void armReconnect();
    // Unattended: the next attempt of a failed start, after the backoff.
    void retryStart();
    void onReconnect();
    void onRefreshTick();

    void showPopUp(const QString &title, const QString &message);
    void closePopUp();
    void onPopUpClosed();

    void holdList(model::PlaylistItemList list);
    std::optional<model::PlaylistItemList> readStoredList(const QString &key) const;
    void storeList(const model::PlaylistItemList &list) const;
    // Stores the held list again when the cache has lost it.
    void restoreStoredList() const;
    // The cache entry that names the screen's own key of the list stored
    // under the typed key.
    QString storedScreenKeyEntry() const;
    static void markContentChanges(const model::PlaylistItemList &list, const model::PlaylistItemList &reference);

    template <typename Signal>
    void announce(Signal signal);

    std::shared_ptr<log::ILogger> m_log;
    platform::Timeout m_delayedStart;
    std::optional<conf::PlayerConf> m_conf;
    QString m_loadedKey;
    QString m_typedKey;
    QPointer<IErrorPopUp> m_popUp;
    platform::Timeout m_reconnect;
    platform::Timer *m_refreshTimer = nullptr;
    std::optional<model::PlaylistItemList> m_playlistItems;
    std::deque<PoolRead> m_poolReads;
    bool m_unattended = false;
    int m_startAttempts = 0;
    QString m_lastFault;
    bool m_destroyed = false;
};

} // namespace tolmaren::player::utils
