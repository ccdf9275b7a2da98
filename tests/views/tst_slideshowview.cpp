/*
 * Plays screens in the whole application against a fake back end and checks what plays, what is
 * requested and where a failure leads. The slide-show view's loader sends the entered key, gets
 * the screen with its own key, asks for that screen's playlist and then fetches the pictures. Two
 * kinds of time are at work: play and repeated checks follow the virtual clock, which moves only
 * by advance(), while answers arrive in real time. A test therefore waits for a request, an answer
 * or a start before it moves the clock.
 */
#include "app/MobilePlayer.h"
#include "components/popup/ErrorPopUp.h"
#include "log/LogsManager.h"
#include "mobile/player/ICSHandler.h"
#include "mobile/player/MobileClipboard.h"
#include "platform/net/HttpCall.h"
#include "platform/store/LocalStore.h"
#include "platform/core/Platform.h"
#include "player/PlayFixture.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/utils/PlayerLoader.h"
#include "player/view/ScreenPlayer.h"
#include "support/LogCapture.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"
#include "views/MobilePlayerHomeView.h"
#include "views/SlideShowView.h"

#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>

using namespace tolmaren;
using app::MobilePlayer;
using player::utils::PlayerLoader;
using player::view::ScreenPlayer;
using test::FakeService;
using views::MobilePlayerHomeView;
using views::SlideShowView;

namespace {
// An upper limit in real milliseconds; a wait ends as soon as its condition holds.
constexpr int IO_WAIT = 15000;
// The entered key and the key in the service's answer differ, and the playlist path below uses the
// second. A loader that mixed them up would ask for a path with no answer set.
const QString TYPED = QStringLiteral("8b1a9953-c461-4296-a6f6-2d2b8b4e8a77");
const QString LOADED = QStringLiteral("1c6f0e2a-5b0d-4c43-9d1e-7a0f8d3b2e11");
const QString SCREEN = QStringLiteral("/PlayerBackend/screen/screen/") + TYPED;
const QString PLAYLIST = QStringLiteral("/PlayerBackend/screen/screenPlaylist/") + LOADED;
QString picture(const QString &key)
{
    return QStringLiteral("/PlayerBackend/creative/get/") + key;
}
// Two turns of 2 s make a round of 4 s, and the times in the tests rest on that: 101 starts at 0
// s, 102 at 2 s, 101 again at 4 s.
const QList<QJsonObject> TWO = {test::itemObject(QStringLiteral("101.png"), 2), test::itemObject(QStringLiteral("102.png"), 2)};

// The application on a user folder of its own, pointed at the fake service.
class Launch
{
public:
    // The service's address is set before the application is built, so that even a slide show that
    // opens by itself during start() asks the fake service.
    explicit Launch(const QString &serviceUrl)
    {
        platform::Platform::settings().setValue(QStringLiteral("server/pageUrl"), serviceUrl);
        app = std::make_unique<MobilePlayer>();
        app->start(false);
        // Run automatically has opened the slide-show view by now.
        if (slideShow())
            countStarts();
        app->window()->resize(400, 300);
        if (!QTest::qWaitForWindowExposed(app->window()))
            qWarning("window not exposed");
    }
    ~Launch()
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Pushes the view directly, without the home view's field and button. Counting begins before
    // the event loop turns again, so a start that waits for network answers cannot be missed.
    SlideShowView *play(const QString &key = TYPED)
    {
        app->navigator()->pushView<SlideShowView>(QVariantMap{{QStringLiteral("screenId"), key}});
        countStarts();
        return slideShow();
    }
    // The player is the context of the connection, which therefore ends with it. Call this once
    // for each view: a second call on the same player would count every start twice.
    void countStarts()
    {
        startCount = 0;
        QObject::connect(player()->screenPlayerPlaylist(), &player::components::ScreenPlayerPlaylist::startDurationPlay,
                         player(), [this] { ++startCount; });
    }
    // Waits until the loader has the answers of all its requests.
    bool waitForAnswers() const
    {
        return QTest::qWaitFor(
            [this] {
                // With the view or its loader gone there is nothing left to wait for, which counts
                // as success. A test that needs the view has to check for it itself.
                if (!slideShow() || !slideShow()->playerLoader())
                    return true;
                for (const platform::HttpCall *call : slideShow()->playerLoader()->findChildren<platform::HttpCall *>())
                    if (call->pending())
                        return false;
                return true;
            },
            IO_WAIT);
    }
    SlideShowView *slideShow() const { return qobject_cast<SlideShowView *>(app->navigator()->activeView()); }
    bool atHome() const { return qobject_cast<MobilePlayerHomeView *>(app->navigator()->activeView()); }
    ScreenPlayer *player() const { return slideShow() ? slideShow()->screenPlayer() : nullptr; }
    // Gives an empty string when there is no player or no selected item, so it can be asked at any
    // time.
    QString playingKey() const
    {
        ScreenPlayer *p = player();
        const auto item = p ? p->selectedItem() : nullptr;
        return item ? item->creativeKey : QString();
    }
    // Elements that began to count since the view opened.
    int starts() const { return startCount; }
    // Hidden pop-ups are passed over, so null means that none is on show, not that none exists.
    components::popup::ErrorPopUp *popUp() const
    {
        const auto all = app->window()->contentItem()->findChildren<components::popup::ErrorPopUp *>();
        for (auto *p : all)
            if (p->isVisible())
                return p;
        return nullptr;
    }
    // Takes window coordinates. The pointer passes the half-way point before the end, so the
    // gesture sees a movement and not a single jump.
    void drag(QPoint from, QPoint to) const
    {
        QTest::mousePress(app->window(), Qt::LeftButton, {}, from);
        QTest::mouseMove(app->window(), (from + to) / 2);
        QTest::mouseMove(app->window(), to);
        QTest::mouseRelease(app->window(), Qt::LeftButton, {}, to);
    }

    std::unique_ptr<MobilePlayer> app;
    int startCount = 0;
};
} // namespace

class TestSlideShowView : public QObject
{
    Q_OBJECT
    FakeService service;
    // One clock for all tests: its time runs on from one to the next, so the tests only ever
    // advance it by an amount and never rely on an absolute time.
    test::VirtualClock clock;
    std::unique_ptr<test::TempUserFolder> home;

    // Sets both answers a start needs. Calling it again changes what later requests get, which is
    // how a test lets the service recover or assigns new items.
    void serveScreen(const QList<QJsonObject> &items)
    {
        service.setAnswer(SCREEN, FakeService::Answer::json(test::screenAnswer(LOADED)));
        service.setAnswer(PLAYLIST, FakeService::Answer::json(test::playlistAnswer(items)));
    }
    // Shows only that the requests have arrived. Use waitForAnswers() where the loader must also
    // have their results.
    bool waitForRequests(const QString &path, int count) const
    {
        return QTest::qWaitFor([&] { return service.requestCount(path) >= count; }, IO_WAIT);
    }

private slots:
    void initTestCase() { QVERIFY(service.listen()); }
    // Sets only the pictures; each test decides on the screen and playlist answers. 103 is in no
    // list at first and serves the changed one.
    void init()
    {
        home = std::make_unique<test::TempUserFolder>();
        service.clearAnswers();
        service.clearRequests();
        service.setAnswer(picture(QStringLiteral("101.png")), FakeService::Answer::ok(test::pictureBytes(Qt::red), "image/png"));
        service.setAnswer(picture(QStringLiteral("102.png")), FakeService::Answer::ok(test::pictureBytes(Qt::blue), "image/png"));
        service.setAnswer(picture(QStringLiteral("103.png")), FakeService::Answer::ok(test::pictureBytes(Qt::green), "image/png"));
    }
    // The handlers and the log are process-wide and would otherwise be carried into the next test.
    // The user folder, with the stored lists and pictures in it, goes last.
    void cleanup()
    {
        log::LogsManager::resetForTests();
        mobile::player::MobileClipboard::setClipboard(nullptr);
        mobile::player::ICSHandler::setHandler(nullptr);
        home.reset();
    }

    void playsTheLoadedList()
    {
        serveScreen(TWO);
        Launch launch(service.url());
        SlideShowView *view = launch.play();
        QVERIFY(view);
        QCOMPARE(view->objectName(), QStringLiteral("SlideShowView"));
        QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 1, IO_WAIT);
        // The request carries the entered key, while the player below ends up with the one from
        // the answer.
        QCOMPARE(service.requests(SCREEN).first().formValue(QStringLiteral("screenKey")), TYPED);
        QCOMPARE(launch.player()->screenKey(), LOADED);
        QCOMPARE(launch.player()->size(), QSizeF(400, 300));
        QCOMPARE(launch.playingKey(), QStringLiteral("101.png"));
        // The first change check goes out at once.
        QVERIFY(waitForRequests(PLAYLIST, 2));
        // The next picture is fetched ahead of its turn, once the first has
        // faded in, and once only.
        clock.advance(1400);
        QVERIFY(waitForRequests(picture(QStringLiteral("102.png")), 1));
        // 1,400 + 600 = 2,000 ms, the end of the first turn. The count below is still 1, so the
        // picture fetched early is the one used.
        clock.advance(600);
        QCOMPARE(launch.playingKey(), QStringLiteral("102.png"));
        QCOMPARE(service.requestCount(picture(QStringLiteral("102.png"))), 1);
    }

    void changedList_data()
    {
        QTest::addColumn<QList<QJsonObject>>("changed");
        QTest::addColumn<QString>("first"); // of the list played after the change
        QTest::newRow("restarts from its first item")
            << QList<QJsonObject>{test::itemObject(QStringLiteral("103.png"), 2), test::itemObject(QStringLiteral("101.png"), 2)}
            << "103.png";
        // The loader's signal is expected here as well; the old list has to stay in the player all
        // the same.
        QTest::newRow("an empty list is ignored") << QList<QJsonObject>{} << "101.png";
    }
    void changedList()
    {
        QFETCH(QList<QJsonObject>, changed);
        QFETCH(QString, first);
        serveScreen(TWO);
        Launch launch(service.url());
        launch.play();
        QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 1, IO_WAIT);
        // The check that follows the load must be answered before the new list is served.
        // Otherwise it could already bring the change, and the spy made afterwards would wait in
        // vain.
        QVERIFY(waitForRequests(PLAYLIST, 2));
        QVERIFY(launch.waitForAnswers());
        QSignalSpy changes(launch.slideShow()->playerLoader(), &PlayerLoader::playlistItemsChanged);
        service.setAnswer(PLAYLIST, FakeService::Answer::json(test::playlistAnswer(changed)));
        // 101 plays from 120 s on (turns of 2 s each, the first at 0).
        clock.advance(120000);
        // The clock has moved at once, but the answer to the check still needs real time.
        QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 1, IO_WAIT);
        QVERIFY(launch.player()->isPlaying());
        QCOMPARE(launch.player()->playlistItems()->first()->creativeKey, first);
        if (!changed.isEmpty())
            QCOMPARE(launch.playingKey(), QStringLiteral("103.png"));
    }

    void storedListPlaysWithTheBackEndGone()
    {
        serveScreen(TWO);
        {
            // This launch exists only to fill the user folder. Waiting for both starts makes sure
            // that both pictures were fetched before it ends, and the second launch then uses the
            // same folder.
            Launch launch(service.url());
            launch.play();
            QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 1, IO_WAIT);
            clock.advance(2000);
            QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 2, IO_WAIT);
        }
        service.clearAnswers();
        service.clearRequests();
        // From here on the service fails each request, so whatever plays has to come from the
        // folder.
        service.setDefaultAnswer(FakeService::Answer::withStatus(503));
        Launch launch(service.url());
        launch.play();
        QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 1, IO_WAIT);
        clock.advance(2000);
        QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 2, IO_WAIT);
        // Pictures too come from the file cache.
        QCOMPARE(service.requestCount(picture(QStringLiteral("101.png"))) + service.requestCount(picture(QStringLiteral("102.png"))), 0);
        QVERIFY(!launch.popUp());
    }

    void failedLoadsGoHome_data()
    {
        QTest::addColumn<QByteArray>("screenAnswer"); // empty: a 500
        QTest::addColumn<QByteArray>("playlistAnswer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("playlist request fails") << test::screenAnswer(LOADED) << QByteArray() << "Network Error"
                                                << "Please check network connectivity";
        // A well-formed answer that lacks the playlist gets a message of its own, different from
        // that of a failed request.
        QTest::newRow("answer without a playlist") << test::screenAnswer(LOADED) << QByteArray("{}") << "Error"
                                                   << "Can't load screen playlist";
        // With no screen there is no message either: the view just goes home, and the empty title
        // stands for "no pop-up".
        QTest::newRow("screen request fails, nothing stored") << QByteArray() << QByteArray() << "" << "";
    }
    void failedLoadsGoHome()
    {
        QFETCH(QByteArray, screenAnswer);
        QFETCH(QByteArray, playlistAnswer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        service.setAnswer(SCREEN, screenAnswer.isEmpty() ? FakeService::Answer::withStatus(500) : FakeService::Answer::json(screenAnswer));
        service.setAnswer(PLAYLIST,
                          playlistAnswer.isEmpty() ? FakeService::Answer::withStatus(500) : FakeService::Answer::json(playlistAnswer));
        Launch launch(service.url());
        // Becomes null when the view is deleted, which shows that it was destroyed and not merely
        // hidden.
        QPointer<SlideShowView> view = launch.play();
        QTRY_VERIFY_WITH_TIMEOUT(launch.atHome(), IO_WAIT);
        // Delivers the pending deletion at once, so the next check does not depend on when the
        // event loop gets to it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!view);
        if (title.isEmpty()) {
            QVERIFY(!launch.popUp());
        } else {
            QVERIFY(launch.popUp());
            QCOMPARE(launch.popUp()->title(), title);
            QCOMPARE(launch.popUp()->message(), message);
        }
    }

    void nothingToPlay_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("empty key") << QString();
    }
    // An empty key leaves the view open without playing. The 240 s cover two of the 120 s spans
    // after which the other tests see a check.
    void nothingToPlay()
    {
        QFETCH(QString, key);
        serveScreen({});
        Launch launch(service.url());
        launch.play(key);
        if (!key.isEmpty())
            QVERIFY(launch.waitForAnswers());
        clock.advance(240000);
        QVERIFY(launch.waitForAnswers());
        QVERIFY(launch.slideShow());
        QVERIFY(!launch.player()->isPlaying());
        // No change checks, and no request at all for an empty key.
        QCOMPARE(service.requestCount(PLAYLIST), key.isEmpty() ? 0 : 1);
        QCOMPARE(service.requestCount(), key.isEmpty() ? 0 : 2);
    }

    // An empty list plays nothing but keeps its change checks: items
    // assigned later play without a restart.
    void emptyListPlaysItemsAssignedLater()
    {
        serveScreen({});
        Launch launch(service.url());
        launch.play();
        QVERIFY(waitForRequests(PLAYLIST, 1));
        // The empty answer must have been taken in before the new list is served, or the first
        // load could already bring the items and nothing would be assigned later.
        QVERIFY(launch.waitForAnswers());
        QVERIFY(!launch.player()->isPlaying());
        serveScreen(TWO);
        clock.advance(120000);
        QVERIFY(waitForRequests(PLAYLIST, 2));
        QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 1, IO_WAIT);
        QCOMPARE(launch.playingKey(), QStringLiteral("101.png"));
    }

    // A screen that starts by itself before its network is up stays on its
    // view and plays once the service answers; no one touches it.
    void unattendedStartWaitsForTheService()
    {
        test::LogCapture log;
        // Unlike a view pushed by play(), which goes home when this request fails, one opened by
        // run-automatically must stay and try again, without a pop-up.
        service.setAnswer(SCREEN, FakeService::Answer::withStatus(503));
        auto store = platform::LocalStore::getLocal(QStringLiteral("runAutomatically"));
        store->setValue(QStringLiteral("runAutomatically"), true);
        store->setValue(QStringLiteral("screenKey"), TYPED);
        // Lets go of this handle before the application opens the same store.
        store.reset();

        Launch launch(service.url());
        QVERIFY(launch.slideShow());
        QVERIFY(waitForRequests(SCREEN, 1));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("The screen did not start")), IO_WAIT);
        QVERIFY(launch.slideShow());
        QVERIFY(!launch.popUp());

        serveScreen(TWO);
        // The clock moves in steps of a second, and the short real wait lets a request go out and
        // be counted. The loop stops at the second screen request, so the exact delay is left open
        // and only has to lie within 30 s.
        for (int s = 0; s < 30 && service.requestCount(SCREEN) < 2; ++s) {
            clock.advance(1000);
            QTest::qWait(1);
        }
        QVERIFY(waitForRequests(SCREEN, 2));
        QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 1, IO_WAIT);
        QCOMPARE(launch.playingKey(), QStringLiteral("101.png"));
    }

    // The run command's set-up: the sample folder served, the sample key
    // stored with run-automatically on.
    void sampleScreenPlaysWithoutAClick()
    {
        FakeService samples;
        // QFINDTESTDATA also looks relative to this source file, so the samples are found from a
        // build folder elsewhere.
        samples.setFolder(QFINDTESTDATA("../../tools/fakeservice/samples"));
        QVERIFY(samples.listen());
        auto store = platform::LocalStore::getLocal(QStringLiteral("runAutomatically"));
        store->setValue(QStringLiteral("runAutomatically"), true);
        store->setValue(QStringLiteral("screenKey"), QStringLiteral("5a1d3c0e-7b2f-4e8a-9c61-0d4f2b8e7a10"));
        store.reset();
        // As the run command sets it: the weather comes from the samples too.
        platform::Platform::settings().setValue(QStringLiteral("webapis/yahoo/weatherHost"), samples.url());

        Launch launch(samples.url());
        QVERIFY(launch.slideShow());
        QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 1, IO_WAIT);
        QStringList played{launch.playingKey()};
        // The turn lengths in seconds, one for each item played. They add up to 73 s, a full
        // round, so seven steps give eight keys and the last is the first one again.
        for (const int seconds : {10, 8, 5, 15, 15, 5, 15}) {
            clock.advance(seconds * 1000);
            // The night picture is skipped at noon.
            clock.advance(10);
            // played.size() + 1 is the next start's number: with one key noted, the second start
            // is awaited. Waiting at each step matters, as the clock must not run on while the
            // next item is still loading.
            QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), int(played.size()) + 1, IO_WAIT);
            played << launch.playingKey();
        }
        QCOMPARE(played, QStringList({"sample1.png", "sample-clip.mp4", "sample-brand.png", "sample2.cnt", "sample-web.cnt", "sample-welcome.png",
                                       "sample3.cnt", "sample1.png"}));
        // The skipped picture is not even fetched.
        QCOMPARE(samples.requestCount(picture(QStringLiteral("sample-night.png"))), 0);
        // The weather and the gallery of the last creative ask the samples too.
        QTRY_COMPARE_WITH_TIMEOUT(samples.requestCount(QStringLiteral("/forecastrss")), 1, IO_WAIT);
        QTRY_COMPARE_WITH_TIMEOUT(samples.requestCount(QStringLiteral("/Server/media/ftpList")), 1, IO_WAIT);
    }

    void gesturesAndTheBackKey()
    {
        serveScreen(TWO);
        Launch launch(service.url());
        launch.play();
        QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 1, IO_WAIT);
        // Left, up and short drags do nothing.
        launch.drag(QPoint(300, 150), QPoint(100, 150));
        // 200 up with only 10 to the right: a drag that is mainly vertical does not count as a
        // swipe.
        launch.drag(QPoint(200, 250), QPoint(210, 50));
        // The right direction, but 20 long; the drag further down, 200 to the right and 10 down,
        // is the one that closes the view.
        launch.drag(QPoint(100, 150), QPoint(120, 150));
        QVERIFY(launch.slideShow());
        QVERIFY(launch.player()->isPlaying());

        // Tracks player and loader, so that the check after the swipe shows both destroyed along
        // with the view.
        QPointer<ScreenPlayer> player = launch.player();
        QPointer<PlayerLoader> loader = launch.slideShow()->playerLoader();
        launch.drag(QPoint(100, 150), QPoint(300, 160));
        QVERIFY(launch.atHome());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!player && !loader);

        // The back key stops play before the view closes.
        launch.play();
        QTRY_COMPARE_WITH_TIMEOUT(launch.starts(), 1, IO_WAIT);
        QStringList order;
        // Both signals write to one list, so their order can be read from it. Play has to stop
        // first, while the view is still active.
        connect(launch.player(), &ScreenPlayer::isPlayingChanged, this, [&] { order << QStringLiteral("stopped"); });
        connect(launch.slideShow(), &SlideShowView::viewDeactivate, this, [&] { order << QStringLiteral("deactivated"); });
        QTest::keyClick(launch.app->window(), Qt::Key_Escape);
        QVERIFY(launch.atHome());
        QCOMPARE(order.first(), QStringLiteral("stopped"));
        QVERIFY(order.contains(QStringLiteral("deactivated")));
    }
};

TOLMAREN_TEST_MAIN(TestSlideShowView)
#include "tst_slideshowview.moc"
