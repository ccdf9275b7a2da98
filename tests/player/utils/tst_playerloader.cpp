/*
 * Runs PlayerLoader against a local fake service and checks which requests it sends, which signals
 * it emits and what it keeps in the cache. Two kinds of time run side by side: a VirtualClock
 * moves the loader's timers by hand, while answers arrive through the real event loop and are
 * awaited with real time-outs. A test therefore usually lets an answer be handled before it
 * advances the clock. Events records the signals and FakePopUp the errors shown. The pop-up
 * factory, busy handler and cache are shared state, so init and cleanup renew them around each
 * test.
 */
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "platform/net/HttpCall.h"
#include "platform/core/Platform.h"
#include "player/events/PlayerLoaderEvent.h"
#include "player/model/ContentChangeMarks.h"
#include "player/utils/BusyIndicator.h"
#include "player/utils/ErrorPopUpService.h"
#include "player/utils/IErrorPopUp.h"
#include "player/utils/PlayerLoader.h"
#include "support/LogCapture.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"
#include "utils/CacheUtil.h"

#include <QFile>
#include <QProcess>

#include <algorithm>

using tolmaren::manager::LoaderManager;
using tolmaren::manager::ServerManager;
using tolmaren::platform::HttpCall;
using tolmaren::player::conf::PlayerConf;
using tolmaren::player::model::ContentChangeMarks;
using tolmaren::player::model::PlaylistItemList;
using tolmaren::player::model::PlaylistItemVO;
using tolmaren::player::events::PlayerLoaderEvent;
using tolmaren::player::utils::BusyIndicator;
using tolmaren::player::utils::ErrorPopUpService;
using tolmaren::player::utils::IErrorPopUp;
using tolmaren::player::utils::PlayerLoader;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;
using tolmaren::utils::CacheUtil;

namespace {
// Real milliseconds, used while the event loop delivers answers. It is unrelated to the virtual
// milliseconds given to VirtualClock::advance, so raising it changes no tested interval.
constexpr int IO_WAIT = 15000;
// The longest wait before the first retry of an unattended start.
constexpr qint64 START_RETRY_WAIT = PlayerLoader::START_RETRY_FIRST_MS;
// The key a test passes to loadPlayer. It differs on purpose from LOADED, the key inside the
// screen answer, so that a path or form field shows which of the two the loader used.
const QString TYPED = QStringLiteral("8b1a9953-c461-4296-a6f6-2d2b8b4e8a77");
const QString LOADED = QStringLiteral("1c6f0e2a-5b0d-4c43-9d1e-7a0f8d3b2e11");
// Both path prefixes start with the folder that init puts into PLAYER_SERVER. The service
// registers and counts by full path, so a test appends the key it expects, as in PLAYLIST +
// LOADED.
const QString SCREEN = QStringLiteral("/PlayerBackend/screen/screen/");
const QString PLAYLIST = QStringLiteral("/PlayerBackend/screen/screenPlaylist/");

// Its key has to stay equal to LOADED: the playlist answers are registered under PLAYLIST + LOADED
// and would not be found otherwise.
const QByteArray SCREEN_ANSWER = R"({"screen": {"key": "1c6f0e2a-5b0d-4c43-9d1e-7a0f8d3b2e11", "name": "Lobby"}})";
// Items as the back end often sends them: without duration, orderKey and
// collectStatistics.
const QByteArray PLAYLIST_ANSWER = R"({"playlistItems": [
    {"creativeKey": "101.png", "startDate": "0000-00-00 00:00:00", "expireDate": "9999-12-30 00:00:00", "modified": 1},
    {"creativeKey": "102.png", "startDate": "0000-00-00 00:00:00", "expireDate": "9999-12-30 00:00:00", "modified": 1}]})";
// Two content creatives with their change stamps, 6.cnt first when swapped.
QByteArray contentAnswer(int first, int second, bool swapped = false)
{
    // The first arg call fills %1 with the key and the second fills %2 with the stamp. A stamp
    // belongs to its key and not to its place: contentAnswer(3, 4, true) lists 6.cnt with stamp 4
    // and then 5.cnt with stamp 3.
    const QString item = QStringLiteral(
        R"({"creativeKey": "%1", "startDate": "0000-00-00 00:00:00", "expireDate": "9999-12-30 00:00:00", "modified": %2})");
    QStringList items{item.arg(QStringLiteral("5.cnt")).arg(first), item.arg(QStringLiteral("6.cnt")).arg(second)};
    if (swapped)
        std::swap(items[0], items[1]);
    return (QStringLiteral(R"({"playlistItems": [)") + items.join(u',') + QStringLiteral("]}")).toUtf8();
}
// Set in the child process of storedListReadsBackInAnotherProcess.
const char *CHILD_FOLDER_VAR = "TOLMAREN_TEST_CHILD_FOLDER";
// The same two records as in PLAYLIST_ANSWER with the same stamps, so that the order is the one
// difference a change check can find.
const QByteArray SWAPPED_ANSWER = R"({"playlistItems": [
    {"creativeKey": "102.png", "startDate": "0000-00-00 00:00:00", "expireDate": "9999-12-30 00:00:00", "modified": 1},
    {"creativeKey": "101.png", "startDate": "0000-00-00 00:00:00", "expireDate": "9999-12-30 00:00:00", "modified": 1}]})";

// The loader's pop-up, as the pop-up layer would keep it.
class FakePopUp : public IErrorPopUp
{
public:
    using IErrorPopUp::IErrorPopUp;
    // Counts the calls, so a test can tell one pop-up shown twice from two pop-ups: the first
    // gives shown == 2, the second a longer popUps list.
    void show(const QString &t, const QString &m) override
    {
        open = true;
        title = t;
        message = m;
        ++shown;
    }
    // The way the loader closes it. It counts the call and emits nothing, which keeps it apart
    // from pressOk, the user's way.
    void close() override
    {
        open = false;
        ++closedByOwner;
    }
    bool isOpen() const override { return open; }
    // Plays the user's click. The state changes before closed() is emitted, so a receiver that
    // asks isOpen() already gets false.
    void pressOk()
    {
        open = false;
        emit closed();
    }

    bool open = false;
    QString title;
    QString message;
    int shown = 0;
    int closedByOwner = 0;
};

// The loader's signals in the order they came, by their type texts.
class Events : public QObject
{
public:
    // The object itself is the context of the connections, so they end with it or with the loader,
    // whichever goes first. The tests with destroy() rely on this, as their Events object can
    // outlive the loader.
    explicit Events(PlayerLoader &loader)
    {
        // A generic lambda, since the signals may differ in their types. The connected slot takes
        // no arguments, which Qt accepts for a signal with any arguments, and stores the type text
        // alone.
        const auto add = [this, &loader](auto signal, const QString &type) {
            connect(&loader, signal, this, [this, type] { seen.append(type); });
        };
        add(&PlayerLoader::playerLoaded, PlayerLoaderEvent::PLAYER_LOADED);
        add(&PlayerLoader::playerLoadFault, PlayerLoaderEvent::PLAYER_LOAD_FAULT);
        add(&PlayerLoader::playlistItemsLoaded, PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED);
        add(&PlayerLoader::playlistItemsLoadFault, PlayerLoaderEvent::PLAYLIST_ITEMS_LOAD_FAULT);
        add(&PlayerLoader::playlistItemsChanged, PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
        add(&PlayerLoader::playlistItemsChangeFault, PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGE_FAULT);
    }
    // Waits for at least count signals since the object was made, not for count new ones. After a
    // good load has left two entries, the next signal is awaited with waitFor(3). Signals beyond
    // the count do not fail it, so tests also compare the list or its size.
    bool waitFor(int count) const
    {
        return QTest::qWaitFor([&] { return seen.size() >= count; }, IO_WAIT);
    }
    QStringList seen;
};

// Counts the calls that are still out among the loader's child objects. Asking pending() matters,
// because a finished call may remain a child for a while. The count rises as soon as the loader
// starts a call, before the service sees it, so a test can check a timer right after advancing the
// clock.
int pendingCalls(const PlayerLoader &loader)
{
    int n = 0;
    for (const HttpCall *call : loader.findChildren<HttpCall *>())
        n += call->pending() ? 1 : 0;
    return n;
}
} // namespace

// The tests create the clock before the loader, so that it is in place when the loader starts its
// timers and outlives them. Events comes after the loader and before loadPlayer, since some
// signals are emitted within that call.
class TestPlayerLoader : public QObject
{
    Q_OBJECT
private slots:
    // The service listens once for the whole run. Answers and requests therefore survive a test
    // unless init clears them.
    void initTestCase() { QVERIFY(service.listen()); }

    void init()
    {
        service.clearAnswers();
        service.clearRequests();
        ServerManager::PLAYER_SERVER = service.url(QStringLiteral("/PlayerBackend"));
        // The pop-ups belong to the test object and not to the loader, so a test can still look at
        // one after its loader is gone. The list keeps them in the order they were made.
        ErrorPopUpService::setFactory([this] {
            auto *p = new FakePopUp(this);
            popUps.append(p);
            return p;
        });
    }

    void cleanup()
    {
        // The order is the reverse of useCache: the queue ends while the folder it works in still
        // exists. This stands here and not at the end of the tests because a failed check returns
        // from its test early, and cleanup runs even then.
        queue.reset();
        folder.reset();
        service.releaseAll();
        ErrorPopUpService::setFactory({});
        // Some handlers capture a local list of their test by reference. That list is gone by now,
        // so the handler must not stay for the next test.
        BusyIndicator::setHandler({});
        qDeleteAll(popUps);
        popUps.clear();
    }

    void emptyKeySendsNothing()
    {
        VirtualClock clock;
        PlayerLoader loader;
        Events events(loader);
        // A null and an empty string are distinct in Qt, and both have to count as no key.
        loader.loadPlayer(QString());
        loader.loadPlayer(QStringLiteral(""));
        QCOMPARE(pendingCalls(loader), 0);
        // Ten seconds pass the 6 s reconnect, so a retry armed by mistake would show here. Neither
        // a fault nor a request may come of an empty key.
        clock.advance(10000);
        QVERIFY(events.seen.isEmpty());
        QVERIFY(!loader.playlistItems());
    }

    void goodLoad()
    {
        VirtualClock clock;
        LogCapture log;
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(PLAYLIST_ANSWER));
        QList<bool> busy;
        // Set before the loader starts, so that the list holds the whole course of the indicator
        // from the first switch on.
        BusyIndicator::setHandler([&busy](bool on) { busy.append(on); });

        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(2));
        QCOMPARE(events.seen, (QStringList{PlayerLoaderEvent::PLAYER_LOADED, PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED}));

        const auto requests = service.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).method, QByteArray("POST"));
        // The first request carries the typed key and the second the key from the screen answer,
        // in the path and in the form field alike. Comparing the whole field list also proves that
        // no other field is sent.
        QCOMPARE(requests.at(0).path, SCREEN + TYPED);
        QCOMPARE(requests.at(0).formFields(), (QList<QPair<QString, QString>>{{"screenKey", TYPED}}));
        QCOMPARE(requests.at(1).path, PLAYLIST + LOADED);
        QCOMPARE(requests.at(1).formFields(), (QList<QPair<QString, QString>>{{"screenKey", LOADED}}));

        QCOMPARE(loader.loadedPlayerKey(), LOADED);
        QVERIFY(loader.playlistItems());
        QCOMPARE(loader.playlistItems()->size(), 2);
        QCOMPARE(loader.playlistItems()->at(1)->creativeKey, QStringLiteral("102.png"));
        QVERIFY(!loader.hasError());
        QVERIFY(popUps.isEmpty());
        QVERIFY(log.contains("[PlayerLoader#") && log.contains(".onGetPlayerResult] Received screen '" + LOADED + "'"));
        // Shown while the two requests were out.
        QTRY_VERIFY(!BusyIndicator::isBusy());
        QCOMPARE(busy.first(), true);
        QCOMPARE(busy.last(), false);
    }

    void keyIsOneEncodedPathSegment_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::newRow("uuid") << TYPED << SCREEN + TYPED;
        // Slash and question mark have to be encoded, or the key would add a path segment and
        // start a query. The dots stay as they are, since "..%2Fx" is one segment and no longer a
        // step to the parent.
        QTest::newRow("parent and query") << "../x?y" << SCREEN + "..%2Fx%3Fy";
        QTest::newRow("blank, hash, percent") << "a b#c%d" << SCREEN + "a%20b%23c%25d";
        // The letter is encoded by its UTF-8 bytes, C3 and A9, which gives two escapes for one
        // character.
        QTest::newRow("non-ascii") << QString::fromUtf8("é") << SCREEN + "%C3%A9";
    }

    void keyIsOneEncodedPathSegment()
    {
        QFETCH(QString, key);
        QFETCH(QString, path);
        VirtualClock clock;
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(key);
        QVERIFY(events.waitFor(1)); // the service knows no such screen
        // value(0) yields an empty request when none arrived, so the comparison fails instead of
        // reading past the list. The form field, once decoded, has to give back the key as it was
        // typed.
        QCOMPARE(service.requests().value(0).path, path);
        QCOMPARE(service.requests().value(0).formValue("screenKey"), key);
    }

    void dotKeyIsNeverSent()
    {
        VirtualClock clock;
        PlayerLoader loader;
        Events events(loader);
        // Encoding cannot help with a key that is just two dots, as they would still mean the
        // parent folder. The loader refuses it itself, yet reports the fault through the event
        // loop, so a caller sees the same order as with a real request.
        loader.loadPlayer(QStringLiteral(".."));
        QVERIFY(events.seen.isEmpty()); // answered later, like every request
        QVERIFY(events.waitFor(1));
        QCOMPARE(events.seen, QStringList{PlayerLoaderEvent::PLAYER_LOAD_FAULT});
        QCOMPARE(service.requestCount(), 0);
    }

    void answerWithoutScreen_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("null") << QByteArray(R"({"screen": null})");
        QTest::newRow("missing") << QByteArray(R"({"other": 1})");
        QTest::newRow("no key") << QByteArray(R"({"screen": {"name": "Lobby"}})");
        QTest::newRow("empty key") << QByteArray(R"({"screen": {"key": ""}})");
        // This row and the next are valid JSON whose top level is no object. They have to end like
        // an object without a screen and not like an unreadable answer, which would be retried.
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("bare scalar") << QByteArray("5");
    }

    void answerWithoutScreen()
    {
        QFETCH(QByteArray, answer);
        VirtualClock clock;
        LogCapture log;
        service.setAnswer(SCREEN + TYPED, FakeService::Answer::json(answer));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(1));
        QCOMPARE(events.seen, QStringList{PlayerLoaderEvent::PLAYER_LOAD_FAULT});
        // The service did answer, so this is an error with a pop-up and without a reconnect. A
        // failed request for the screen, as in failures(), behaves the other way round: no pop-up
        // and a new try after 6 s.
        QVERIFY(loader.hasError());
        QCOMPARE(popUps.size(), 1);
        QCOMPARE(popUps.first()->title, QStringLiteral("Error"));
        QCOMPARE(popUps.first()->message, QStringLiteral("Can't load screen playlist"));
        QVERIFY(log.contains("[ERROR] [PlayerLoader#") && log.contains(".onGetPlayerResult] No screen in result"));
        // No retry.
        clock.advance(60000);
        QCOMPARE(pendingCalls(loader), 0);
        QCOMPARE(service.requestCount(), 1);
    }

    void answerWithoutPlaylist_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("null") << QByteArray(R"({"playlistItems": null})");
        // An absent list is a fault, while an empty one is a valid playlist, as
        // popUpIsReusedAndClosedByOk shows with [].
        QTest::newRow("missing") << QByteArray(R"({})");
    }

    void answerWithoutPlaylist()
    {
        QFETCH(QByteArray, answer);
        VirtualClock clock;
        LogCapture log;
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(answer));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(2));
        // The screen itself was found, so playerLoaded comes first and the fault names the
        // playlist. A playlist request that fails outright ends in PLAYER_LOAD_FAULT instead.
        QCOMPARE(events.seen, (QStringList{PlayerLoaderEvent::PLAYER_LOADED, PlayerLoaderEvent::PLAYLIST_ITEMS_LOAD_FAULT}));
        QVERIFY(!loader.playlistItems());
        QCOMPARE(popUps.value(0)->title, QStringLiteral("Error"));
        QCOMPARE(popUps.value(0)->message, QStringLiteral("Can't load screen playlist"));
        QVERIFY(log.contains(".onGetPlaylistResult] No items in playlist"));
        clock.advance(60000);
        QCOMPARE(service.requestCount(), 2);
    }

    // Without a stored list: "playerLoadFault", and the screen request again
    // 6 s later with the typed key.
    void failures_data()
    {
        QTest::addColumn<bool>("screenFails");
        QTest::addColumn<bool>("suppress");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("screen 500") << true << false << QByteArray("oops") << 500;
        // Status 200 does not make an answer good: a page that is not JSON has to end like a
        // failed request.
        QTest::newRow("screen html page") << true << false << QByteArray("<html>") << 200;
        QTest::newRow("playlist 503") << false << false << QByteArray("busy") << 503;
        QTest::newRow("playlist html page") << false << false << QByteArray("<html>") << 200;
        QTest::newRow("playlist 503, errors suppressed") << false << true << QByteArray("busy") << 503;
    }

    void failures()
    {
        QFETCH(bool, screenFails);
        QFETCH(bool, suppress);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        VirtualClock clock;
        FakeService::Answer failure = FakeService::Answer::withStatus(status, body);
        failure.headers.append({QByteArray("Content-Type"), QByteArray("text/html")});
        if (screenFails) {
            service.setAnswer(SCREEN + TYPED, failure);
        } else {
            serveScreen();
            service.setAnswer(PLAYLIST + LOADED, failure);
        }
        PlayerLoader loader;
        Events events(loader);
        PlayerConf conf;
        conf.suppressNetworkErrors = suppress;
        loader.loadPlayer(TYPED, conf);
        // A failed playlist request reports the fault of the player and not of the playlist, after
        // the screen was already announced as loaded.
        const QStringList expected = screenFails
            ? QStringList{PlayerLoaderEvent::PLAYER_LOAD_FAULT}
            : QStringList{PlayerLoaderEvent::PLAYER_LOADED, PlayerLoaderEvent::PLAYER_LOAD_FAULT};
        QVERIFY(events.waitFor(int(expected.size())));
        QCOMPARE(events.seen, expected);
        QVERIFY(!loader.playlistItems());

        // The network pop-up belongs to the playlist request. A failing screen request stays
        // silent even with errors allowed, and suppressNetworkErrors keeps the playlist's failure
        // silent too.
        const bool popUp = !screenFails && !suppress;
        QCOMPARE(loader.hasError(), popUp);
        if (popUp) {
            QCOMPARE(popUps.first()->title, QStringLiteral("Network Error"));
            QCOMPARE(popUps.first()->message, QStringLiteral("Please check network connectivity"));
        }

        // The two steps fix the delay at exactly 6000 ms: nothing at 5999, a call at 6000. In the
        // playlist rows the new attempt also starts with the screen request and not with the
        // playlist.
        clock.advance(5999);
        QCOMPARE(pendingCalls(loader), 0);
        clock.advance(1);
        QTRY_COMPARE(service.requestCount(SCREEN + TYPED), 2);
        QCOMPARE(service.requests(SCREEN + TYPED).last().formValue("screenKey"), TYPED);
    }

    void unreadableAnswerIsLoggedShort()
    {
        VirtualClock clock;
        LogCapture log;
        // The opening tag has 6 characters and the filler 194, so the tail starts right after the
        // first 200. The log may quote the page up to there and no further.
        const QByteArray page = "<html>" + QByteArray(194, 'a') + "TAIL-BEYOND-200</html>";
        service.setAnswer(SCREEN + TYPED, FakeService::Answer::ok(page, "text/html"));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(1));
        QVERIFY(log.contains(".onGetPlayerFault] fault: Answer is not JSON: <html>aaa"));
        QVERIFY(!log.contains("TAIL-BEYOND-200"));
    }

    // Long answers are read off the event loop and handled as short ones:
    // the first answer past the item cap, an unchanged and a reordered
    // check, and an error page.
    void longAnswers()
    {
        VirtualClock clock;
        LogCapture log;
        useCache();
        // Makes MAX_ITEMS + 5 items, which is 10005. Forwards the keys run from 0 to 10004 and the
        // cap keeps 0 to 9999. Reversed they start at 10000 and fall to -4, so the cap keeps 10000
        // down to 1. The kept lists thus differ in content as well as in order.
        const auto answer = [](bool reversed) {
            QStringList items;
            for (qsizetype i = 0; i < PlaylistItemVO::MAX_ITEMS + 5; ++i)
                items << QStringLiteral(R"({"creativeKey": "%1.png", "modified": 1})")
                             .arg(reversed ? PlaylistItemVO::MAX_ITEMS - i : i);
            return (QStringLiteral(R"({"playlistItems": [)") + items.join(u',') + QStringLiteral("]}")).toUtf8();
        };
        // Guards the test itself: a shorter answer would be read on the event loop and the path
        // under test would go unused.
        QVERIFY(answer(false).size() >= PlayerLoader::POOL_READ_BYTES);
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(answer(false)));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(2));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED);
        QCOMPARE(loader.playlistItems()->size(), PlaylistItemVO::MAX_ITEMS);
        QCOMPARE(loader.playlistItems()->last()->creativeKey, QStringLiteral("9999.png"));
        QVERIFY(log.contains(".listFromAnswer] The playlist holds 10005 items, the 5 past the first 10000 are dropped"));
        // The stored list has to be the capped one, or a later offline start would play other
        // items than this run.
        const auto stored = PlaylistItemVO::listFromStored(CacheUtil::loadObjectFromFile(TYPED));
        QVERIFY(stored && PlaylistItemVO::sameList(*stored, *loader.playlistItems()));

        const QString path = PLAYLIST + LOADED;
        // The refresh runs again once the previous answer is handled; time
        // stands while a request is out, and once the awaited one came.
        const auto asked = [&](int requests) {
            if (pendingCalls(loader) == 0 && service.requestCount(path) < requests)
                clock.advance(120000);
            return service.requestCount(path);
        };
        const auto check = [&](int requests) {
            QTRY_VERIFY(asked(requests) >= requests);
            // Reaching the number is not enough: the equality shows that the repeated clock steps
            // did not cause an extra request.
            QCOMPARE(service.requestCount(path), requests);
            QTRY_COMPARE(pendingCalls(loader), 0);
        };
        loader.startPlaylistRefresh(false);
        check(2);
        service.setAnswer(path, FakeService::Answer::json(answer(true)));
        check(3);
        QVERIFY(events.waitFor(3));
        // Exactly three signals after two checks: the unchanged answer to request 2 announced
        // nothing, and the reordered one to request 3 was announced.
        QCOMPARE(events.seen.size(), 3);
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
        QCOMPARE(loader.playlistItems()->first()->creativeKey, QStringLiteral("10000.png"));

        service.setAnswer(path, FakeService::Answer::ok("<html>" + QByteArray(PlayerLoader::POOL_READ_BYTES, 'a') + "</html>",
                                                        "text/html"));
        check(4);
        QVERIFY(events.waitFor(4));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGE_FAULT);
        QVERIFY(log.contains(".onCheckPlaylistFault] Answer is not JSON: <html>aaa"));
        QCOMPARE(loader.playlistItems()->first()->creativeKey, QStringLiteral("10000.png"));
    }

    void changeChecksCountFromThePreviousAnswer()
    {
        VirtualClock clock;
        PlayerLoader loader;
        Events events(loader);
        loadGoodList(loader, events);
        const QString path = PLAYLIST + LOADED;
        QList<bool> busy;
        // Set after the first load, whose requests do show the indicator. The list then holds
        // nothing but what the change checks do.
        BusyIndicator::setHandler([&busy](bool on) { busy.append(on); });

        // The first check goes out at once and the timer runs through its answer.
        loader.startPlaylistRefresh(true);
        // Counting from this start, requests go out at 0 s, 120 s and 260 s. With the one from the
        // load that makes four.
        QCOMPARE(pendingCalls(loader), 1);
        QTRY_COMPARE(service.requestCount(path), 2);
        QTRY_COMPARE(pendingCalls(loader), 0);
        QCOMPARE(service.requests(path).last().formValue("screenKey"), LOADED);
        // Already running: no second immediate check.
        loader.startPlaylistRefresh(true);
        QCOMPARE(pendingCalls(loader), 0);

        FakeService::Answer held = FakeService::Answer::json(PLAYLIST_ANSWER);
        // The service keeps this answer back until release, which leaves the call pending for as
        // long as the test wants.
        held.hold = true;
        service.setAnswer(path, held);
        clock.advance(119999);
        QCOMPARE(pendingCalls(loader), 0);
        clock.advance(1);
        QCOMPARE(pendingCalls(loader), 1);
        QTRY_COMPARE(service.waitingCount(), 1);
        // The answer comes 20 s late; the next check follows 120 s after it.
        clock.advance(20000);
        // Later requests get the plain answer, and release lets the kept one go. It arrives at 140
        // s. A timer that simply ran every 120 s would fire at 240 s, inside the next step to
        // 259.999 s, where no call may be out.
        service.setAnswer(path, FakeService::Answer::json(PLAYLIST_ANSWER));
        service.release(path);
        QTRY_COMPARE(pendingCalls(loader), 0);
        clock.advance(119999);
        QCOMPARE(pendingCalls(loader), 0);
        clock.advance(1);
        QCOMPARE(pendingCalls(loader), 1);
        QTRY_COMPARE(service.requestCount(path), 4);
        QTRY_COMPARE(pendingCalls(loader), 0);

        // Every answer equalled the held records: no change announced, and
        // the checks never showed the busy indicator.
        QCOMPARE(events.seen.size(), 2);
        QVERIFY(busy.isEmpty());

        // A failed check is announced, and the next one follows 120 s later.
        service.setAnswer(path, FakeService::Answer::withStatus(500));
        clock.advance(120000);
        QVERIFY(events.waitFor(3));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGE_FAULT);
        clock.advance(119999);
        QCOMPARE(pendingCalls(loader), 0);
        clock.advance(1);
        QCOMPARE(pendingCalls(loader), 1);

        // Stopping while a check is under way. The count is read after that call has ended, since
        // it may or may not have reached the service. The ten minutes that follow would hold five
        // more checks if the timer still ran.
        loader.stopPlaylistRefresh();
        QTRY_COMPARE(pendingCalls(loader), 0);
        const int checks = service.requestCount(path);
        clock.advance(600000);
        QCOMPARE(service.requestCount(path), checks);
    }

    // A change check whose answer trickles fails at its deadline, 60 s on,
    // and the checks go on: the timer ran through it, the next comes 120 s
    // after the first.
    void tricklingChangeCheckFailsAtItsDeadline()
    {
        VirtualClock clock;
        PlayerLoader loader;
        Events events(loader);
        loadGoodList(loader, events);
        const QString path = PLAYLIST + LOADED;
        FakeService::Answer trickled = FakeService::Answer::json(PLAYLIST_ANSWER);
        // The bytes trickle in real time while the call's time limits follow the virtual clock, so
        // the test has to bring the two together by hand.
        trickled.trickleAfter = 10;
        trickled.trickleEveryMs = 20;
        service.setAnswer(path, trickled);
        loader.startPlaylistRefresh(true);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestCount(path), 2, IO_WAIT);
        // A byte inside every inactivity period, for a whole minute.
        for (int step = 0; step < 12 && events.seen.size() < 3; ++step) {
            // Looked up anew in each round, since the call can be gone once the deadline has
            // passed. Without a call the wait ends at once.
            HttpCall *call = loader.findChild<HttpCall *>();
            const qint64 before = call ? call->bytesReceived() : 0;
            QVERIFY(QTest::qWaitFor([&] { return !call || call->bytesReceived() > before; }, IO_WAIT));
            // Twelve steps of 5 s give the 60 s of the deadline. A new byte is awaited before each
            // step, so a limit on silence alone cannot end the call, and what ends it has to be
            // the limit on its whole length.
            clock.advance(5000);
        }
        QVERIFY(events.waitFor(3));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGE_FAULT);
        service.setAnswer(path, FakeService::Answer::json(PLAYLIST_ANSWER));
        // The failure came at 60 s, and 59.999 s and 1 ms more make the 120 s since the start. The
        // first check of a refresh does not restart the timer, unlike the later ones, whose
        // answers the next wait counts from.
        clock.advance(59999);
        QCOMPARE(pendingCalls(loader), 0);
        clock.advance(1);
        QCOMPARE(pendingCalls(loader), 1);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestCount(path), 3, IO_WAIT);
    }

    void changedListReplacesTheHeldOne_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("size");
        // The missing members have to get the same values on each reading, otherwise each check
        // would report a change.
        QTest::newRow("same items, members missing") << PLAYLIST_ANSWER << false << 2;
        QTest::newRow("same items in another order") << SWAPPED_ANSWER << true << 2;
        QTest::newRow("one item less") << QByteArray(R"({"playlistItems": [{"creativeKey": "101.png"}]})") << true << 1;
        QTest::newRow("empty list") << QByteArray(R"({"playlistItems": []})") << true << 0;
        // The closing bracket in the pattern picks the last item, as the first one is followed by
        // a comma. The replacement works on a copy, since the answer is a constant.
        QTest::newRow("changed stamp") << QByteArray(PLAYLIST_ANSWER).replace("\"modified\": 1}]", "\"modified\": 2}]")
                                       << true << 2;
        QTest::newRow("changed duration") << QByteArray(PLAYLIST_ANSWER).replace("\"modified\": 1}]", "\"modified\": 1, \"duration\": 5}]")
                                          << true << 2;
        QTest::newRow("no playlist") << QByteArray(R"({"playlistItems": null})") << false << 2;
        QTest::newRow("not JSON") << QByteArray("<html>") << false << 2;
    }

    void changedListReplacesTheHeldOne()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, changed);
        QFETCH(int, size);
        VirtualClock clock;
        PlayerLoader loader;
        Events events(loader);
        loadGoodList(loader, events);
        // A copy of the list as it was before the check, because the loader's own list may be
        // replaced.
        const auto before = *loader.playlistItems();

        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(answer));
        loader.startPlaylistRefresh(false);
        clock.advance(120000);
        QTRY_COMPARE(pendingCalls(loader), 0);
        // One more turn of the event loop, so that a signal emitted after the call stopped pending
        // is in the list before it is counted.
        QTest::qWait(0);
        const bool failed = answer.startsWith("<");
        // Two signals stem from the load. A changed list and an unreadable answer each add one.
        // The row without a playlist adds none: it neither replaces the held list nor counts as a
        // fault.
        QCOMPARE(events.seen.size(), changed || failed ? 3 : 2);
        if (changed)
            QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
        if (failed)
            QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGE_FAULT);
        QCOMPARE(loader.playlistItems()->size(), size);
        QCOMPARE(*loader.playlistItems() == before, !changed);

        // The same answer again is no change.
        clock.advance(120000);
        QTRY_COMPARE(pendingCalls(loader), 0);
        QTest::qWait(0);
        // A changed list is now the held one, so the same answer stays silent and the count
        // remains 3. A failed check is announced each time, which gives 4.
        QCOMPARE(events.seen.size(), changed || failed ? (failed ? 4 : 3) : 2);
    }

    // An answer whose members have types they cannot take is refused as one
    // that is not JSON is: the playing list stays.
    void wrongTypedCheckKeepsThePlayingList_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("refused");
        // Appends members to the last item. For the dates the item then names the member twice,
        // and the rows rely on the later value being the one that is read. The index in the
        // expected text is 1 for this reason.
        const auto second = [](const char *members) {
            return QByteArray(PLAYLIST_ANSWER).replace("\"modified\": 1}]", QByteArray("\"modified\": 1, ") + members + "}]");
        };
        QTest::newRow("creative key a number")
            << QByteArray(PLAYLIST_ANSWER).replace("\"102.png\"", "12345") << "playlistItems[1].creativeKey is a number";
        QTest::newRow("start date a number") << second(R"("startDate": 20240101)") << "playlistItems[1].startDate is a number";
        QTest::newRow("expire date an object") << second(R"("expireDate": {"date": "9999-12-30"})")
                                               << "playlistItems[1].expireDate is an object";
        QTest::newRow("duration a word") << second(R"("duration": "five")") << "playlistItems[1].duration is a text";
        QTest::newRow("weekdays a list") << second(R"("selectedReccurenceDays": [1, 2])")
                                         << "playlistItems[1].selectedReccurenceDays is a list";
        QTest::newRow("statistics an object") << second(R"("collectStatistics": {})")
                                              << "playlistItems[1].collectStatistics is an object";
        QTest::newRow("item a number") << QByteArray(R"({"playlistItems": [5]})") << "playlistItems[0] is a number";
        QTest::newRow("items an object") << QByteArray(R"({"playlistItems": {"0": {}}})") << "playlistItems is an object";
        QTest::newRow("items a text") << QByteArray(R"({"playlistItems": "none"})") << "playlistItems is a text";
        // Loose but usable: taken.
        QTest::newRow("duration a numeric text") << second(R"("duration": "5", "collectStatistics": 1)") << QString();
        // Nulls are no type error, but they do count as a change against the held list, where
        // these members are absent or have other values.
        QTest::newRow("null members") << second(R"("duration": null, "startReccurenceTime": null, "playlistKey": null)")
                                      << QString();
    }

    void wrongTypedCheckKeepsThePlayingList()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, refused);
        VirtualClock clock;
        LogCapture log;
        PlayerLoader loader;
        Events events(loader);
        loadGoodList(loader, events);
        const auto before = *loader.playlistItems();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(answer));
        loader.startPlaylistRefresh(true);
        QVERIFY(events.waitFor(3));
        if (refused.isEmpty()) {
            QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
            return;
        }
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGE_FAULT);
        QVERIFY(*loader.playlistItems() == before);
        // The message names the path of the offending member, so the log alone shows what the
        // service sent wrongly.
        QVERIFY(log.contains(".onCheckPlaylistFault] Answer has wrong types: " + refused));
        // The checks go on.
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(SWAPPED_ANSWER));
        clock.advance(120000);
        QVERIFY(events.waitFor(4));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
    }

    // At a start, a wrong-typed screen or playlist answer counts as a failed
    // request: a stored list plays, and without one an unattended start
    // tries again until the service answers well.
    void wrongTypedStartAnswers_data()
    {
        QTest::addColumn<bool>("screenWrong");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("stored");
        const QByteArray numberKey = R"({"screen": {"key": 12345}})";
        const QByteArray flagScreen = R"({"screen": true})";
        const QByteArray numberDates = R"({"playlistItems": [{"creativeKey": "101.png", "startDate": 0, "expireDate": 1}]})";
        QTest::newRow("screen key a number, stored list") << true << numberKey << true;
        QTest::newRow("screen a flag, stored list") << true << flagScreen << true;
        QTest::newRow("dates numbers, stored list") << false << numberDates << true;
        QTest::newRow("screen key a number, first start") << true << numberKey << false;
        QTest::newRow("dates numbers, first start") << false << numberDates << false;
    }

    void wrongTypedStartAnswers()
    {
        QFETCH(bool, screenWrong);
        QFETCH(QByteArray, answer);
        QFETCH(bool, stored);
        VirtualClock clock;
        LogCapture log;
        if (stored)
            storeGoodList();
        if (screenWrong) {
            service.setAnswer(SCREEN + TYPED, FakeService::Answer::json(answer));
        } else {
            serveScreen();
            service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(answer));
        }
        PlayerLoader loader;
        loader.setUnattended(true);
        Events events(loader);
        loader.loadPlayer(TYPED);
        // With a stored list the start plays even though the loader is unattended, and no retry
        // message is awaited. A bad screen answer leads straight to the stored list, one signal,
        // while a bad playlist answer comes after playerLoaded, which makes two.
        if (stored) {
            QVERIFY(events.waitFor(screenWrong ? 1 : 2));
            QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED);
            QCOMPARE(loader.playlistItems()->size(), 2);
            QCOMPARE(loader.playlistItems()->at(0)->creativeKey, QStringLiteral("101.png"));
            // As after a failed request: the playlist's failure shows the
            // network pop-up, the screen's none.
            QCOMPARE(loader.hasError(), !screenWrong);
            QVERIFY(!log.contains("No screen in result"));
            return;
        }
        const QString retried = QStringLiteral("PlayerLoader.onReconnect] The screen did not start (Answer has wrong types: ");
        // The message shows that the failure was handled and the retry armed. The clock may move
        // from here on; advancing it earlier would run before the timer exists.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(retried), 1, IO_WAIT);
        QVERIFY(!events.seen.contains(PlayerLoaderEvent::PLAYER_LOAD_FAULT));
        QVERIFY(!events.seen.contains(PlayerLoaderEvent::PLAYLIST_ITEMS_LOAD_FAULT));
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(PLAYLIST_ANSWER));
        // The retry may come up to a fifth earlier than this, so the full wait reaches it in any
        // case.
        clock.advance(START_RETRY_WAIT);
        QTRY_VERIFY_WITH_TIMEOUT(events.seen.contains(PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED), IO_WAIT);
        QCOMPARE(loader.playlistItems()->size(), 2);
    }

    void popUpIsReusedAndClosedByOk()
    {
        VirtualClock clock;
        service.setAnswer(SCREEN + TYPED, FakeService::Answer::json(SCREEN_ANSWER));
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::withStatus(500));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(2));
        QCOMPARE(popUps.size(), 1);

        // The reconnect's playlist answer has no items: the same pop-up takes
        // the second error's texts.
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json("{}"));
        clock.advance(6000);
        // The count goes on from the two signals of the first load: the reconnect adds
        // playerLoaded and the playlist fault, which makes four.
        QVERIFY(events.waitFor(4));
        QCOMPARE(events.seen.mid(2), (QStringList{PlayerLoaderEvent::PLAYER_LOADED, PlayerLoaderEvent::PLAYLIST_ITEMS_LOAD_FAULT}));
        QCOMPARE(popUps.size(), 1);
        QCOMPARE(popUps.first()->shown, 2);
        QCOMPARE(popUps.first()->title, QStringLiteral("Error"));

        // The user's OK has to clear the loader's error state as well. After that the closed
        // pop-up is not shown again, and the next error asks the factory for a new one.
        popUps.first()->pressOk();
        QVERIFY(!loader.hasError());
        // A later error opens a new one.
        loader.loadPlayer();
        QVERIFY(events.waitFor(6));
        QCOMPARE(popUps.size(), 2);
        QVERIFY(loader.hasError());

        // A playlist answer closes it.
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(R"({"playlistItems": []})"));
        loader.loadPlayer();
        QVERIFY(events.waitFor(8));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED);
        QCOMPARE(popUps.at(1)->closedByOwner, 1);
        QVERIFY(!loader.hasError());
        // An empty list is held as a list, distinct from no list, which playlistItems() reports as
        // null.
        QVERIFY(loader.playlistItems() && loader.playlistItems()->isEmpty());
    }

    // Without a pop-up layer the loader keeps the same states.
    void headlessPopUp()
    {
        VirtualClock clock;
        ErrorPopUpService::setFactory({});
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json("{}"));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(2));
        // The error state must not depend on a pop-up object, as the factory supplies none here. A
        // good playlist answer clears it as usual.
        QVERIFY(loader.hasError());
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(PLAYLIST_ANSWER));
        loader.loadPlayer();
        QVERIFY(events.waitFor(4));
        QVERIFY(!loader.hasError());
    }

    void delayedStartNeverAsksForTheScreen()
    {
        VirtualClock clock;
        service.setAnswer(PLAYLIST + TYPED, FakeService::Answer::json(PLAYLIST_ANSWER));
        PlayerLoader loader;
        Events events(loader);
        PlayerConf conf;
        conf.initialUpdateDelay = 5000;
        loader.loadPlayer(TYPED, conf);
        // Nothing stored: announced at once, reconnect armed.
        QCOMPARE(events.seen, QStringList{PlayerLoaderEvent::PLAYER_LOAD_FAULT});
        QCOMPARE(loader.loadedPlayerKey(), TYPED);
        // Asking for an immediate check does not get round the delay: the first request still
        // waits until 5 s.
        loader.startPlaylistRefresh(true);
        QCOMPARE(pendingCalls(loader), 0);

        clock.advance(5000);
        QCOMPARE(pendingCalls(loader), 1);
        QVERIFY(events.waitFor(2));
        // With no list held, a list is a change.
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
        QCOMPARE(loader.playlistItems()->size(), 2);
        // The reconnect repeats the delayed start.
        clock.advance(1000);
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYER_LOAD_FAULT);
        clock.advance(30000);
        QTRY_COMPARE(pendingCalls(loader), 0);
        QCOMPARE(service.requestCount(SCREEN + TYPED), 0);
        QCOMPARE(service.requests().value(0).path, PLAYLIST + TYPED);
    }

    void destroyEndsEverything()
    {
        VirtualClock clock;
        serveScreen();
        FakeService::Answer held = FakeService::Answer::json(PLAYLIST_ANSWER);
        held.hold = true;
        service.setAnswer(PLAYLIST + LOADED, held);
        auto loader = std::make_unique<PlayerLoader>();
        Events events(*loader);
        loader->loadPlayer(TYPED);
        QVERIFY(events.waitFor(1));
        // The held answer guarantees that the playlist call is still out when destroy() runs,
        // which also keeps the busy indicator on until then.
        QTRY_COMPARE(service.waitingCount(), 1);
        QVERIFY(BusyIndicator::isBusy());

        loader->destroy();
        service.release(PLAYLIST + LOADED);
        // A short real wait, which gives a late answer the chance to be handled wrongly. No signal
        // may follow playerLoaded.
        QTest::qWait(100);
        QCOMPARE(events.seen, QStringList{PlayerLoaderEvent::PLAYER_LOADED});
        QVERIFY(!BusyIndicator::isBusy());
        // The object still exists after destroy() but has to ignore new starts. The count of 2 is
        // the screen and playlist request from before.
        loader->loadPlayer(TYPED);
        loader->startPlaylistRefresh(true);
        clock.advance(600000);
        QCOMPARE(service.requestCount(), 2);
        QCOMPARE(pendingCalls(*loader), 0);
    }

    void destroyLeavesThePopUpAndCancelsTheReconnect()
    {
        VirtualClock clock;
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::withStatus(500));
        auto loader = std::make_unique<PlayerLoader>();
        Events events(*loader);
        loader->loadPlayer(TYPED);
        QVERIFY(events.waitFor(2));
        QVERIFY(loader->hasError());
        loader->destroy();
        loader.reset();
        // Far past the 6 s reconnect, with the loader already deleted. The two requests counted
        // are those of the first attempt.
        clock.advance(60000);
        QCOMPARE(service.requestCount(), 2);
        // The pop-up stays until OK.
        QCOMPARE(popUps.size(), 1);
        QVERIFY(popUps.first()->open);
        QCOMPARE(popUps.first()->closedByOwner, 0);
        // OK is pressed when the loader is gone, so the closed signal must no longer lead to it.
        popUps.first()->pressOk();
        QVERIFY(!popUps.first()->open);
    }

    void delayedStartAfterDestroyDoesNothing()
    {
        VirtualClock clock;
        PlayerLoader loader;
        Events events(loader);
        PlayerConf conf;
        conf.initialUpdateDelay = 5000;
        loader.loadPlayer(TYPED, conf);
        // Two timers are under way here, the delayed start at 5 s and the reconnect at 6 s. Both
        // have to end with destroy(), and the one signal left is that of loadPlayer itself.
        loader.destroy();
        clock.advance(60000);
        QCOMPARE(pendingCalls(loader), 0);
        QCOMPARE(events.seen, QStringList{PlayerLoaderEvent::PLAYER_LOAD_FAULT});
    }

    void storedUnderLoadedAndTypedKey()
    {
        VirtualClock clock;
        useCache();
        PlayerLoader loader;
        Events events(loader);
        loadGoodList(loader, events);
        // The typed key is what a later offline start knows, while the loaded key comes from the
        // service, so the list has to be found under both.
        QVERIFY(CacheUtil::isCached(LOADED));
        QVERIFY(CacheUtil::isCached(TYPED));
        const auto stored = PlaylistItemVO::listFromStored(CacheUtil::loadObjectFromFile(TYPED));
        QVERIFY(stored && PlaylistItemVO::sameList(*stored, *loader.playlistItems()));
    }

    // A changed list is stored once more under both keys, as the same bytes.
    void changedListStoredUnderBothKeys()
    {
        VirtualClock clock;
        useCache();
        PlayerLoader loader;
        Events events(loader);
        loadGoodList(loader, events);
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(SWAPPED_ANSWER));
        loader.startPlaylistRefresh(true);
        QVERIFY(events.waitFor(3));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
        // Gives an empty array when the file cannot be opened. The check that LOADED is not empty
        // has to stand before the comparison, or two missing files would count as equal.
        const auto bytes = [](const QString &key) {
            QFile file(CacheUtil::filePathForKey(key));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QVERIFY(!bytes(LOADED).isEmpty());
        QCOMPARE(bytes(TYPED), bytes(LOADED));
        const auto stored = PlaylistItemVO::listFromStored(CacheUtil::loadObjectFromFile(TYPED));
        QVERIFY(stored && PlaylistItemVO::sameList(*stored, *loader.playlistItems()));
        QCOMPARE(stored->first()->creativeKey, loader.playlistItems()->first()->creativeKey);
    }

    // A full cache may evict the stored list; the next check that finds the
    // list unchanged stores it again, so the offline fallback keeps it.
    void lostStoredListIsStoredAgain()
    {
        VirtualClock clock;
        useCache();
        PlayerLoader loader;
        Events events(loader);
        loadGoodList(loader, events);
        const QString path = PLAYLIST + LOADED;
        loader.startPlaylistRefresh(true);
        // This check finds the files still in place. They are removed after it has ended, so the
        // one at 120 s is the first to meet an empty cache.
        QTRY_COMPARE(service.requestCount(path), 2);
        QTRY_COMPARE(pendingCalls(loader), 0);
        QVERIFY(QFile::remove(CacheUtil::filePathForKey(LOADED)));
        QVERIFY(QFile::remove(CacheUtil::filePathForKey(TYPED)));
        clock.advance(120000);
        QTRY_COMPARE(service.requestCount(path), 3);
        QTRY_COMPARE(pendingCalls(loader), 0);
        // Storing the list again is no change of the list, so no signal may come.
        QCOMPARE(events.seen.size(), 2);
        for (const QString &key : {LOADED, TYPED}) {
            const auto stored = PlaylistItemVO::listFromStored(CacheUtil::loadObjectFromFile(key));
            QVERIFY2(stored && PlaylistItemVO::sameList(*stored, *loader.playlistItems()), qPrintable(key));
        }
    }

    // The list a first run stored plays in a later run with the back end gone.
    void storedListReadsBackInAnotherProcess()
    {
        VirtualClock clock;
        useCache();
        {
            // The loader is gone before the child starts, so the child reads a list from a
            // finished run.
            PlayerLoader loader;
            Events events(loader);
            loadGoodList(loader, events);
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(CHILD_FOLDER_VAR, folder->path());
        child.setProcessEnvironment(env);
        // The same executable is started with one function name, which makes Qt Test run that
        // function alone, with its own init and its own service. The cache folder reaches it
        // through the environment.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childPlaysTheStoredList")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAllStandardOutput();
        QVERIFY2(child.exitCode() == 0, output.constData());
        // The exit code alone proves too little, as a skipped test also ends with 0. The PASS line
        // shows that the child found the variable and ran its checks.
        QVERIFY(output.contains("PASS   : TestPlayerLoader::childPlaysTheStoredList()"));
    }

    void childPlaysTheStoredList()
    {
        const QString path = qEnvironmentVariable(CHILD_FOLDER_VAR);
        if (path.isEmpty())
            QSKIP("runs in the child process of storedListReadsBackInAnotherProcess");
        VirtualClock clock;
        // The folder is chosen before the queue and the loader exist, so both work on the parent's
        // cache. It is set back at the end, as it holds for the whole process.
        tolmaren::platform::Platform::setUserFolder(path);
        LoaderManager cacheOn(true);
        service.setAnswer(SCREEN + TYPED, FakeService::Answer::withStatus(503));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(1));
        QCOMPARE(events.seen, QStringList{PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED});
        QCOMPARE(loader.playlistItems()->size(), 2);
        QCOMPARE(loader.playlistItems()->at(0)->creativeKey, QStringLiteral("101.png"));
        tolmaren::platform::Platform::setUserFolder(QString());
    }

    void screenFailureFallsBackToTheStoredList()
    {
        VirtualClock clock;
        useCache();
        // Stored by an earlier run, still marked to be served from the cache.
        PlaylistItemList stored = PlaylistItemVO::listFromAnswer(QJsonArray{QJsonObject{{"creativeKey", "101.png"}}});
        stored.first()->suspendContentUpdate = true;
        PlaylistItemVO::registerClassAlias();
        QVERIFY(CacheUtil::cacheObjectToFile(PlaylistItemVO::listToStored(stored), TYPED));

        service.setAnswer(SCREEN + TYPED, FakeService::Answer::withStatus(503));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(1));
        QCOMPARE(events.seen, QStringList{PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED});
        // The loader knows no other key here and stays with the typed one.
        // offlineStartChecksUnderTheScreensKey shows the other case, a list stored by a real load.
        QCOMPARE(loader.loadedPlayerKey(), TYPED);
        QCOMPARE(loader.playlistItems()->size(), 1);
        // The flag was stored as true and has to be cleared on reading, otherwise it would go on
        // working in a run it was not meant for.
        QVERIFY(!loader.playlistItems()->first()->suspendContentUpdate);
        QVERIFY(!loader.hasError());
        QVERIFY(popUps.isEmpty());
        // No reconnect; the change checks ask under the typed key.
        clock.advance(60000);
        // A stored list counts as a successful start after a failed screen request, so the single
        // request stays alone for a whole minute.
        QCOMPARE(service.requestCount(), 1);
        service.setAnswer(PLAYLIST + TYPED, FakeService::Answer::json(PLAYLIST_ANSWER));
        loader.startPlaylistRefresh(true);
        QVERIFY(events.waitFor(2));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
        QCOMPARE(service.requests().last().path, PLAYLIST + TYPED);
        QCOMPARE(loader.playlistItems()->size(), 2);
    }

    // An offline start from the list a typed key stored asks for changes
    // under the screen's own key, as an online start does.
    void offlineStartChecksUnderTheScreensKey()
    {
        VirtualClock clock;
        storeGoodList();
        service.setAnswer(SCREEN + TYPED, FakeService::Answer::withStatus(503));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(1));
        QCOMPARE(events.seen, QStringList{PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED});
        // The screen request failed, so LOADED cannot come from the service in this run. It has to
        // come from what the earlier load left in the cache.
        QCOMPARE(loader.loadedPlayerKey(), LOADED);
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(SWAPPED_ANSWER));
        loader.startPlaylistRefresh(true);
        QVERIFY(events.waitFor(2));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
        QCOMPARE(service.requests().last().path, PLAYLIST + LOADED);
        QCOMPARE(service.requests().last().formValue("screenKey"), LOADED);
    }

    // Unattended, a start that fails for want of the network is tried again,
    // 30 s then backing off to 5 min, each a fifth earlier at most, logged at
    // ERROR once and at WARN afterwards; nothing is announced until it plays.
    void unattendedStartRetriesUntilTheServiceAnswers_data()
    {
        QTest::addColumn<bool>("screenFails");
        QTest::newRow("screen request fails") << true;
        QTest::newRow("playlist request fails") << false;
    }

    void unattendedStartRetriesUntilTheServiceAnswers()
    {
        QFETCH(bool, screenFails);
        VirtualClock clock;
        LogCapture log;
        PlayerConf conf;
        conf.suppressNetworkErrors = true;
        if (screenFails) {
            service.setAnswer(SCREEN + TYPED, FakeService::Answer::withStatus(503));
        } else {
            serveScreen();
            service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::withStatus(503));
        }
        const QString failing = screenFails ? SCREEN + TYPED : PLAYLIST + LOADED;
        PlayerLoader loader;
        loader.setUnattended(true);
        Events events(loader);
        loader.loadPlayer(TYPED, conf);
        const QString retried = QStringLiteral("PlayerLoader.onReconnect] The screen did not start (");
        // Counts the retry messages of one level. The level text includes its brackets and
        // padding, so "[WARN ]" needs the blank.
        const auto logged = [&](const QString &level) {
            return std::count_if(log.lines().cbegin(), log.lines().cend(),
                                 [&](const QString &line) { return line.contains(level) && line.contains(retried); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(log.count(retried), 1, IO_WAIT);
        QCOMPARE(logged(QStringLiteral("[ERROR]")), 1);

        // Steps through the last fifth of the wait, where the attempt comes,
        // in steps far below the transfer timeout.
        const auto nextAttempt = [&](qint64 wait) {
            // Waits in real time until the last call has ended, as the next wait starts with its
            // failure. The return values let the caller name the attempt that went wrong.
            if (!QTest::qWaitFor([&] { return pendingCalls(loader) == 0; }, IO_WAIT))
                return false;
            // For a wait of 30000 this goes to 23999, where no call may be out yet. Steps of 1 s
            // follow until a call shows, at most seven of them, so an attempt is accepted up to
            // 30999.
            clock.advance(wait * 4 / 5 - 1);
            if (pendingCalls(loader) > 0)
                return false;
            for (qint64 stepped = 0; pendingCalls(loader) == 0 && stepped <= wait / 5; stepped += 1000)
                clock.advance(1000);
            return pendingCalls(loader) > 0;
        };
        // The wait doubles from 30 s to 240 s. The next doubling would give 480 s and is capped at
        // 300 s, where it stays.
        const qint64 waits[] = {30000, 60000, 120000, 240000, 300000, 300000};
        for (int attempt = 0; attempt < 6; ++attempt) {
            QVERIFY2(nextAttempt(waits[attempt]), qPrintable(QString::number(attempt)));
            // The first failure already logged one line, so attempt 0 makes it two. Waiting for
            // the line also ensures that the next timer is armed before the clock moves again.
            QTRY_COMPARE_WITH_TIMEOUT(log.count(retried), attempt + 2, IO_WAIT);
        }
        // One start and six retries. The first failure is the single ERROR line and the six others
        // are WARN lines.
        QCOMPARE(service.requestCount(failing), 7);
        QCOMPARE(logged(QStringLiteral("[WARN ]")), 6);
        QCOMPARE(logged(QStringLiteral("[ERROR]")), 1);
        QVERIFY(!events.seen.contains(PlayerLoaderEvent::PLAYER_LOAD_FAULT));

        // The service comes back: the screen plays without a touch.
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(PLAYLIST_ANSWER));
        QVERIFY(nextAttempt(300000));
        QTRY_VERIFY_WITH_TIMEOUT(events.seen.contains(PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED), IO_WAIT);
        QCOMPARE(loader.playlistItems()->size(), 2);
        QVERIFY(!events.seen.contains(PlayerLoaderEvent::PLAYER_LOAD_FAULT));
    }

    // A failed playlist request with a stored list: the list is announced
    // under the pop-up, and the screen is asked for every 6 s, whether or not
    // the screen request fails too, until a playlist answer closes the pop-up.
    void reconnectsWhileThePopUpIsOpen()
    {
        VirtualClock clock;
        storeGoodList();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::withStatus(502));
        PlayerLoader loader;
        Events events(loader);
        QList<bool> errorWhenLoaded;
        // Notes the error state at the moment of the signal. Asking after the wait could not show
        // whether the pop-up was closed before or after the list was announced.
        connect(&loader, &PlayerLoader::playlistItemsLoaded, this, [&] { errorWhenLoaded.append(loader.hasError()); });
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(2));
        QCOMPARE(events.seen, (QStringList{PlayerLoaderEvent::PLAYER_LOADED, PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED}));
        QCOMPARE(errorWhenLoaded, QList<bool>{true});
        QCOMPARE(popUps.first()->title, QStringLiteral("Network Error"));

        // The back end goes away altogether.
        service.setAnswer(SCREEN + TYPED, FakeService::Answer::withStatus(503));
        for (int round = 1; round <= 3; ++round) {
            // In each round the screen request fails and the stored list is announced again, so
            // the signals grow from 2 to 5. The open pop-up is what keeps the next reconnect
            // coming.
            clock.advance(5999);
            QCOMPARE(pendingCalls(loader), 0);
            clock.advance(1);
            QCOMPARE(pendingCalls(loader), 1);
            QVERIFY(events.waitFor(2 + round));
            QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED);
            QVERIFY(loader.hasError());
        }
        // One request at the start and three in the rounds. The requests made by storeGoodList are
        // not in it, as that helper clears them.
        QCOMPARE(service.requestCount(SCREEN + TYPED), 4);
        QCOMPARE(service.requests().last().formValue("screenKey"), TYPED);
        QCOMPARE(popUps.size(), 1);

        // It comes back: the first playlist answer closes the pop-up before
        // it announces the list.
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(SWAPPED_ANSWER));
        clock.advance(6000);
        QVERIFY(events.waitFor(7));
        // Entries 0 to 4 belong to the start and the three rounds. The new attempt adds
        // playerLoaded and the list, in this order.
        QCOMPARE(events.seen.mid(5), (QStringList{PlayerLoaderEvent::PLAYER_LOADED, PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED}));
        QCOMPARE(errorWhenLoaded.last(), false);
        QCOMPARE(popUps.first()->closedByOwner, 1);
        QCOMPARE(loader.playlistItems()->first()->creativeKey, QStringLiteral("102.png"));
        clock.advance(60000);
        // The fifth screen request was the successful one, and a minute later there is still no
        // sixth.
        QCOMPARE(service.requestCount(SCREEN + TYPED), 5);
    }

    // Once the user closed the pop-up, the stored list plays and no further
    // reconnect follows.
    void closedPopUpEndsTheReconnects()
    {
        VirtualClock clock;
        storeGoodList();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::withStatus(502));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(2));
        popUps.first()->pressOk();
        service.setAnswer(SCREEN + TYPED, FakeService::Answer::withStatus(503));
        // OK does not cancel the reconnect that is already armed, so the second screen request
        // still goes out. It fails and announces the stored list, and as no pop-up is open the
        // chain ends there.
        clock.advance(6000);
        QVERIFY(events.waitFor(3));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED);
        QVERIFY(!loader.hasError());
        clock.advance(60000);
        QCOMPARE(service.requestCount(SCREEN + TYPED), 2);
    }

    void contentChangeMarks()
    {
        VirtualClock clock;
        useCache();
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(contentAnswer(1, 1)));
        {
            PlayerLoader first;
            Events events(first);
            first.loadPlayer(TYPED);
            QVERIFY(events.waitFor(2));
            // Nothing stored before: no marks.
            QVERIFY(!first.playlistItems()->at(0)->contentChanged());
        }
        // The next run: 5.cnt changed on the service.
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(contentAnswer(2, 1)));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(2));
        // The stamp of 5.cnt went from 1 in the stored list to 2, which marks it. 6.cnt kept stamp
        // 1 and stays unmarked.
        QVERIFY(loader.playlistItems()->at(0)->contentChanged());
        QVERIFY(!loader.playlistItems()->at(1)->contentChanged());
        // Writes the marks out at once, so the next line can read them from the cache file.
        ContentChangeMarks::instance().flush();
        QVERIFY(CacheUtil::loadObjectFromFile(ContentChangeMarks::STORE_KEY).toMap().value("5.cnt").toBool());

        // The element downloads 5.cnt and clears the mark on the shared
        // record; a later change of the list keeps it cleared.
        loader.playlistItems()->at(0)->setContentChanged(false);
        // Against the held list 5.cnt keeps stamp 2 and 6.cnt goes from 1 to 3. The second gets a
        // mark, and the first must not get back the one just cleared.
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(contentAnswer(2, 3)));
        loader.startPlaylistRefresh(true);
        QVERIFY(events.waitFor(3));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
        QVERIFY(!loader.playlistItems()->at(0)->contentChanged());
        QVERIFY(loader.playlistItems()->at(1)->contentChanged());

        // Reordered, 5.cnt changed again: the marks follow the creative
        // keys, not the places.
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(contentAnswer(3, 4, true)));
        // A start while the refresh runs sends nothing, so it is stopped first to get an immediate
        // check without moving the clock.
        loader.stopPlaylistRefresh();
        loader.startPlaylistRefresh(true);
        QVERIFY(events.waitFor(4));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_CHANGED);
        QCOMPARE(loader.playlistItems()->at(0)->creativeKey, QStringLiteral("6.cnt"));
        QVERIFY(loader.playlistItems()->at(0)->contentChanged());
        QVERIFY(loader.playlistItems()->at(1)->contentChanged());
        // Now 5.cnt is at index 1. Its mark is cleared there, and after the next reordering it is
        // looked for at index 0.
        loader.playlistItems()->at(1)->setContentChanged(false);

        // Reordered back with the same stamps: 5.cnt keeps its cleared mark.
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(contentAnswer(3, 4)));
        loader.stopPlaylistRefresh();
        loader.startPlaylistRefresh(true);
        QVERIFY(events.waitFor(5));
        QVERIFY(!loader.playlistItems()->at(0)->contentChanged());
        QVERIFY(loader.playlistItems()->at(1)->contentChanged());
    }

    void unreadableStoredListCountsAsNone()
    {
        VirtualClock clock;
        useCache();
        // The literal holds a zero byte, which QByteArrayLiteral keeps, as it takes the length
        // from the array and not from the first zero.
        QVERIFY(CacheUtil::cacheBytesToFile(QByteArrayLiteral("TOLMOBJ\0\1 not a list"), TYPED));
        // Unlike the bytes above, this entry can be read back as a value. It is a list of numbers,
        // though, and no list of playlist records.
        QVERIFY(CacheUtil::cacheObjectToFile(QVariantList{1, 2}, LOADED));
        service.setAnswer(SCREEN + TYPED, FakeService::Answer::withStatus(503));
        PlayerLoader loader;
        Events events(loader);
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(1));
        QCOMPARE(events.seen, QStringList{PlayerLoaderEvent::PLAYER_LOAD_FAULT});
        QVERIFY(!loader.playlistItems());
        // The entry that could not be read is also removed, so it is not tried again at the next
        // start.
        QVERIFY(!CacheUtil::isCached(TYPED));

        // A stored value that is no list of records marks nothing.
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(PLAYLIST_ANSWER));
        clock.advance(6000);
        // One fault from the start, then playerLoaded and the list from the reconnect at 6 s. The
        // good list also replaces the useless entry under LOADED.
        QVERIFY(events.waitFor(3));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED);
        QVERIFY(PlaylistItemVO::listFromStored(CacheUtil::loadObjectFromFile(LOADED)));
    }

private:
    void useCache()
    {
        // The folder has to come first, since the queue is to work inside it. A test that does not
        // call this runs without a stored list.
        folder.emplace();
        queue = std::make_unique<LoaderManager>(true);
    }

    void serveScreen() { service.setAnswer(SCREEN + TYPED, FakeService::Answer::json(SCREEN_ANSWER)); }

    // Leaves a known state behind: two signals in events, one request each for screen and
    // playlist, and no call out. The clock has not moved. Callers count on from there, with
    // waitFor(3) for the next signal or a second playlist request.
    void loadGoodList(PlayerLoader &loader, Events &events)
    {
        serveScreen();
        service.setAnswer(PLAYLIST + LOADED, FakeService::Answer::json(PLAYLIST_ANSWER));
        loader.loadPlayer(TYPED);
        QVERIFY(events.waitFor(2));
        QCOMPARE(events.seen.last(), PlayerLoaderEvent::PLAYLIST_ITEMS_LOADED);
        QTRY_COMPARE(pendingCalls(loader), 0);
    }

    // The good list, loaded and stored in the cache by a loader that is gone;
    // the requests it made are forgotten.
    void storeGoodList()
    {
        // The good answers stay registered with the service afterwards, so a test that wants a
        // failure has to set it after this call. The cache stays on until cleanup.
        useCache();
        {
            PlayerLoader first;
            Events events(first);
            loadGoodList(first, events);
        }
        // Request counts start at zero for the loader under test, while the stored files remain.
        service.clearRequests();
    }

    FakeService service;
    QList<FakePopUp *> popUps;
    // Declared before the queue, so that it is also destroyed after it, the same order that
    // cleanup keeps by hand.
    std::optional<TempUserFolder> folder;
    std::unique_ptr<LoaderManager> queue;
};

TOLMAREN_TEST_MAIN(TestPlayerLoader)
#include "tst_playerloader.moc"
