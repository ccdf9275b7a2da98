/*
 * Drives a whole ScreenPlayer through lists of pictures and videos and checks which item is
 * selected, what is on screen, how often a file is requested and when the next turn begins. Tests
 * put answers into a local FakeService, play a list on a Stage and then alternate real waiting,
 * for downloads and decoding, with steps of the virtual clock, for fades, durations and pauses.
 * Virtual time stands still during the real waits, so boundaries can be checked to the
 * millisecond. Figures that recur are 1400 ms for a fade, 10 ms for skipping an item and 1000 ms
 * for the pause after a round without playback.
 */
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "platform/ui/FadeEffect.h"
#include "platform/ui/ImageControl.h"
#include "player/components/ImageElement.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/components/VideoElement.h"
#include "player/PlayFixture.h"
#include "player/view/ScreenPlayer.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/ScriptedVideo.h"
#include "support/ScriptedVideoStream.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QSignalSpy>

using namespace tolmaren;
using player::components::ImageElement;
using player::components::MediaElement;
using player::components::VideoElement;
using player::view::ScreenPlayer;
using test::FakeService;

namespace {
// Real milliseconds, for waits on the service and on decoding. Amounts given to clock.advance()
// are virtual and unrelated to this limit.
constexpr int IO_WAIT = 15000;
QString path(const QString &key)
{
    return QStringLiteral("/PlayerBackend/creative/get/") + key;
}
// A daily window that is closed at the virtual clock's noon.
constexpr qint32 NIGHT_START = 3600;
constexpr qint32 NIGHT_END = 7200;

// The tolerance holds for each channel separately, so rounding in blending or scaling does not
// fail a test, while the plain colours used here stay far apart.
bool near(const QColor &c, int r, int g, int b, int tolerance = 10)
{
    return qAbs(c.red() - r) <= tolerance && qAbs(c.green() - g) <= tolerance && qAbs(c.blue() - b) <= tolerance;
}
} // namespace

class TestScreenPlayer : public QObject
{
    Q_OBJECT
    FakeService service;
    test::VirtualClock clock;
    // Made before queue and reset after it, so the LoaderManager lives wholly within the life of
    // the temporary user folder.
    std::unique_ptr<test::TempUserFolder> home;
    std::unique_ptr<manager::LoaderManager> queue;

    // A screen player on a stage of 200 × 100.
    struct Stage {
        test::OffscreenWindow window{200, 100};
        ScreenPlayer player;
        // Needs player to be constructed already, so it has to stay below it.
        QSignalSpy started{player.screenPlayerPlaylist(), &player::components::ScreenPlayerPlaylist::startDurationPlay};

        Stage()
        {
            player.setSize(QSizeF(200, 100));
            window.add(&player);
        }
        void play(const QList<QJsonObject> &items)
        {
            player::model::PlaylistItemList list;
            for (const QJsonObject &o : items)
                list << test::item(o);
            player.setPlaylistItems(list);
            player.startPlay();
        }
        // The selected item is the one whose turn it is, which does not mean that it is on screen:
        // a skipped item is selected too, but has no parent item.
        MediaElement *selected() const { return player.screenPlayerPlaylist()->selectedItem(); }
        QString selectedKey() const
        {
            const auto item = player.selectedItem();
            return item ? item->creativeKey : QString();
        }
        // The count is cumulative since the Stage was built, not since the last call. The virtual
        // clock is not moved here, so this returns true only if the awaited start depends on
        // loading alone.
        bool waitForStarts(int count) const
        {
            return QTest::qWaitFor([&] { return started.count() >= count; }, IO_WAIT);
        }
        // During a cross-fade both the old and the new element are children; once the fade is over
        // only the new one is left.
        int containerChildren() const { return int(player.playlistElementConteiner()->childItems().size()); }
    };

    // Replaces any earlier answer for the key, so a test can let a download fail first and succeed
    // on its next request.
    void serve(const QString &key, const QColor &colour)
    {
        service.setAnswer(path(key), FakeService::Answer::ok(test::pictureBytes(colour), "image/png"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.listen());
        test::useSkinEngine(this);
        // The path has to agree with the prefix in path(), or the answers set and the requests
        // counted would not be those of the player.
        manager::ServerManager::PLAYER_SERVER = service.url(QStringLiteral("/PlayerBackend"));
    }
    void init()
    {
        home = std::make_unique<test::TempUserFolder>();
        // The argument switches the file cache; tests that need it replace this manager with one
        // made with true.
        queue = std::make_unique<manager::LoaderManager>(false);
        service.clearAnswers();
        service.clearRequests();
        serve(QStringLiteral("101.png"), Qt::red);
        serve(QStringLiteral("102.png"), Qt::blue);
        serve(QStringLiteral("103.png"), Qt::green);
    }
    void cleanup()
    {
        // Elements released with deleteLater() must go before the LoaderManager does, and the
        // manager before the folder.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        queue.reset();
        home.reset();
    }

    void twoPicturesAlternateWithFades()
    {
        Stage s;
        s.play({test::itemObject(QStringLiteral("101.png"), 2), test::itemObject(QStringLiteral("102.png"), 3)});
        QVERIFY(s.player.isPlaying());
        QCOMPARE(s.player.duration(), 5.0);
        QVERIFY(s.waitForStarts(1));
        QCOMPARE(service.requestCount(path(QStringLiteral("101.png"))), 1);
        MediaElement *first = s.selected();
        QCOMPARE(first->size(), QSizeF(200, 100));
        // The next element is fetched once the first has faded in.
        auto *second = qobject_cast<ImageElement *>(s.player.screenPlayerPlaylist()->playlist().at(1));
        // The fade-in takes 1400 ms. One millisecond before its end the second picture's download
        // has not been touched, and the last millisecond starts it.
        clock.advance(1399);
        QCOMPARE(second->downloadItem()->state(), platform::DownloadItem::State::Ready);
        clock.advance(1);
        QVERIFY(second->downloadItem()->loading());
        QTRY_VERIFY_WITH_TIMEOUT(second->isLoaded(), IO_WAIT);
        QCOMPARE(first->opacity(), 1.0);
        QVERIFY(near(s.window.pixel(100, 50), 255, 0, 0));
        // This is the length of the current item, not the time played: 1400 ms have passed, yet
        // the value is the full 2 s.
        QCOMPARE(s.player.currentDuration(), 2.0);

        // At its end the next one starts at once and fades in over the first.
        clock.advance(600);
        // 1400 + 600 ms complete the 2 s. The picture is already loaded, so its start is counted
        // within advance(), with no real wait.
        QCOMPARE(s.selectedKey(), QStringLiteral("102.png"));
        QCOMPARE(s.started.count(), 2);
        QCOMPARE(service.requestCount(path(QStringLiteral("102.png"))), 1);
        clock.advance(700);
        // 700 of 1400 ms is the middle of both fades, the old element going down while the new one
        // comes up.
        QVERIFY(qAbs(first->opacity() - 0.5) < 0.02);
        QVERIFY(qAbs(s.selected()->opacity() - 0.5) < 0.02);
        const QColor blend = s.window.pixel(100, 50);
        // Half-opaque red over black gives (128, 0, 0). Half-opaque blue above that gives (64, 0,
        // 128). The result depends on the stacking: with red on top it would be (128, 0, 64).
        QVERIFY2(near(blend, 64, 0, 128, 12), qPrintable(blend.name()));
        QCOMPARE(s.containerChildren(), 2);
        clock.advance(700);
        QCOMPARE(s.containerChildren(), 1);
        QVERIFY(!first->parentItem());
        QVERIFY(near(s.window.pixel(100, 50), 0, 0, 255));

        // The wrap: the first again, from the picture it holds.
        clock.advance(1600);
        // 700 + 700 + 1600 = 3000 ms, the second picture's whole duration, counted from its start
        // and not from the end of its fade.
        QCOMPARE(s.selectedKey(), QStringLiteral("101.png"));
        QCOMPARE(s.started.count(), 3);
        QCOMPARE(service.requestCount(path(QStringLiteral("101.png"))), 1);
        QVERIFY(s.player.playlistElementConteiner()->childItems().contains(first));
    }

    // Pictures off screen let go of their decoded pictures, and of their
    // bytes when the file cache holds them; each is decoded again ahead of its
    // next turn, which starts on time, and is downloaded only once.
    void manyPicturesHoldFewDecoded_data()
    {
        QTest::addColumn<bool>("fileCache");
        QTest::newRow("file cache") << true;
        QTest::newRow("no file cache") << false;
    }
    void manyPicturesHoldFewDecoded()
    {
        QFETCH(bool, fileCache);
        // The manager made by init() is destroyed before the new one is built, so two never exist
        // side by side. This also has to come before the Stage starts loading.
        queue.reset();
        queue = std::make_unique<manager::LoaderManager>(fileCache);
        constexpr int COUNT = 8;
        QList<QJsonObject> items;
        QList<QColor> colours;
        for (int i = 0; i < COUNT; ++i) {
            const QString key = QString::number(300 + i) + QStringLiteral(".png");
            // Hues run from 0 to 280 in steps of 40, so each picture can be told from the others
            // by one pixel.
            colours << QColor::fromHsv(i * 40, 255, 255);
            serve(key, colours.last());
            items << test::itemObject(key, 2);
        }
        Stage s;
        s.play(items);
        QVERIFY(s.waitForStarts(1));
        const QList<MediaElement *> elements = s.player.screenPlayerPlaylist()->playlist();
        // Counts the elements that still hold something: downloaded bytes when the argument is
        // true, a decoded picture when it is false. Elements without a download item or image
        // count as empty.
        const auto held = [&](bool bytes) {
            int n = 0;
            for (MediaElement *e : elements) {
                auto *picture = qobject_cast<ImageElement *>(e);
                const platform::ImageControl *image = picture->imageContainer();
                const platform::DownloadItem *item = picture->downloadItem();
                n += (bytes ? item && !item->content().isEmpty() : image && image->isReady()) ? 1 : 0;
            }
            return n;
        };
        // Turns 2 to 18 cover two full rounds of 8 and two turns more, so pictures that were
        // released have to come back. Each pass moves the clock by exactly one item, 1400 + 600
        // ms, hence one start for each turn.
        for (int turn = 2; turn <= 2 * COUNT + 2; ++turn) {
            // Ready after the fades, before its turn.
            auto *next = qobject_cast<ImageElement *>(s.player.screenPlayerPlaylist()->nextPlayableItem());
            clock.advance(1400);
            QTRY_VERIFY_WITH_TIMEOUT(next->isLoaded(), IO_WAIT);
            clock.advance(600);
            QCOMPARE(s.started.count(), turn);
            // The one shown, the one fading out and the next one.
            QVERIFY2(held(false) <= 3, qPrintable(QString::number(held(false))));
            // Without a file cache the bytes in memory are the only copy, so no limit applies to
            // them; dropping them would cost a second request.
            if (fileCache)
                QVERIFY2(held(true) <= 3, qPrintable(QString::number(held(true))));
        }
        clock.advance(1400);
        // Turn 18 shows index 17 % 8 = 1, the picture with hue 40. The sum is the number of steps
        // made since index 0.
        const QColor shown = colours.at((2 * COUNT + 1) % COUNT);
        QVERIFY(near(s.window.pixel(100, 50), shown.red(), shown.green(), shown.blue()));
        // Index 3 had its turn at 4 and again at 12, and was still requested only once.
        QCOMPARE(service.requestCount(path(QStringLiteral("303.png"))), 1);
    }

    // The second item of the same picture was added before the first one
    // loaded; by its turn the picture is cached, and it reads that copy.
    void aPictureListedTwiceIsFetchedOnce()
    {
        queue.reset();
        queue = std::make_unique<manager::LoaderManager>(true);
        Stage s;
        s.play({test::itemObject(QStringLiteral("101.png"), 2), test::itemObject(QStringLiteral("101.png"), 2),
                test::itemObject(QStringLiteral("102.png"), 2)});
        QVERIFY(s.waitForStarts(1));
        clock.advance(2000);
        // The copy may take real time to read, so the start is waited for instead of being
        // expected right after advance().
        QVERIFY(s.waitForStarts(2));
        clock.advance(1400);
        QVERIFY(near(s.window.pixel(100, 50), 255, 0, 0));
        clock.advance(600);
        QVERIFY(s.waitForStarts(3));
        QCOMPARE(service.requestCount(path(QStringLiteral("101.png"))), 1);
        QCOMPARE(service.requestCount(path(QStringLiteral("102.png"))), 1);
    }

    void outsideItsWindowIsSkipped()
    {
        Stage s;
        s.play({test::itemObject(QStringLiteral("101.png"), 2),
                test::itemObject(QStringLiteral("102.png"), 2, NIGHT_START, NIGHT_END),
                test::itemObject(QStringLiteral("103.png"), 2)});
        QVERIFY(s.waitForStarts(1));
        clock.advance(2000);
        QCOMPARE(s.selectedKey(), QStringLiteral("102.png"));
        // The item gets its turn and is selected, but is not put on screen; no request is made for
        // it either.
        QVERIFY(!s.selected()->parentItem());
        // The skip takes 10 ms: after 9 the item is still selected, after 1 more the loop has
        // moved on.
        clock.advance(9);
        QCOMPARE(s.selectedKey(), QStringLiteral("102.png"));
        // 2 + 2 s: an item outside its window adds nothing to the length of the list.
        QCOMPARE(s.player.duration(), 4.0);
        clock.advance(1);
        QCOMPARE(s.selectedKey(), QStringLiteral("103.png"));
        QVERIFY(s.waitForStarts(2));
        QCOMPARE(service.requestCount(path(QStringLiteral("102.png"))), 0);
    }

    void lonePlayableItem_data()
    {
        QTest::addColumn<QList<QJsonObject>>("items");
        QTest::addColumn<bool>("fades");
        const QJsonObject picture = test::itemObject(QStringLiteral("101.png"), 2);
        QTest::newRow("one picture") << QList<QJsonObject>{picture} << false;
        QTest::newRow("and one outside its window")
            << QList<QJsonObject>{picture, test::itemObject(QStringLiteral("102.png"), 2, NIGHT_START, NIGHT_END)} << false;
        // The third row's second item is in time but has no element to show. It still counts as
        // playable, so the picture is no longer alone and fades at each of its turns, even though
        // it only follows itself.
        QTest::newRow("and one playable without element")
            << QList<QJsonObject>{picture, test::itemObject(QStringLiteral("5.html"), 2)} << true;
    }
    void lonePlayableItem()
    {
        QFETCH(QList<QJsonObject>, items);
        QFETCH(bool, fades);
        Stage s;
        s.play(items);
        QVERIFY(s.waitForStarts(1));
        MediaElement *only = s.selected();
        // The spies are attached after the first start, so they see turns 2 to 4 only, which makes
        // 3 fades in the row that fades and none in the others.
        QSignalSpy fadeOuts(only->removedEffect(), &platform::FadeEffect::effectStart);
        QSignalSpy fadeIns(only->addedEffect(), &platform::FadeEffect::effectStart);
        for (int turn = 2; turn <= 4; ++turn) {
            // Its duration, and the skip of an item outside its window.
            clock.advance(2010);
            QCOMPARE(s.started.count(), turn);
            QCOMPARE(s.selected(), only);
        }
        // Lets the fade of the last turn end, so that just one element is shown and its opacity
        // can be judged.
        clock.advance(1400);
        QCOMPARE(fadeOuts.count(), fades ? 3 : 0);
        QCOMPARE(fadeIns.count(), fades ? 3 : 0);
        if (!fades)
            QCOMPARE(only->opacity(), 1.0);
        QCOMPARE(s.player.shownElements(), QList<MediaElement *>{only});
        QCOMPARE(service.requestCount(path(QStringLiteral("101.png"))), 1);
    }

    void failedDownloadFinishesAtOnceAndRetriesNextTurn()
    {
        service.setAnswer(path(QStringLiteral("101.png")), FakeService::Answer::withStatus(500));
        Stage s;
        s.play({test::itemObject(QStringLiteral("101.png"), 2), test::itemObject(QStringLiteral("102.png"), 2)});
        // The clock is not moved: the failure itself ends the turn, without waiting for the item's
        // 2 s.
        QTRY_COMPARE_WITH_TIMEOUT(s.selectedKey(), QStringLiteral("102.png"), IO_WAIT);
        // The failed picture counted no start, so the first one belongs to 102.png.
        QVERIFY(s.waitForStarts(1));
        serve(QStringLiteral("101.png"), Qt::red);
        clock.advance(2000);
        QCOMPARE(s.selectedKey(), QStringLiteral("101.png"));
        QVERIFY(s.waitForStarts(2));
        // One request failed and one was made at the next turn. A failure is not remembered beyond
        // the turn in which it happened.
        QCOMPARE(service.requestCount(path(QStringLiteral("101.png"))), 2);
    }

    // A picture that trickles is waited for at its first turn only. Later
    // turns go on without it, the first picture staying on screen without a
    // fade; its download, ended as too slow, is tried again at a turn it
    // sits out, and the picture plays once complete.
    void tricklingPictureIsSkippedAfterItsFirstTurn()
    {
        test::LogCapture capture;
        const QString slow = path(QStringLiteral("102.png"));
        FakeService::Answer trickled = FakeService::Answer::ok(test::pictureBytes(Qt::blue), "image/png");
        trickled.trickleAfter = 10;
        trickled.trickleEveryMs = 1000;
        service.setAnswer(slow, trickled);
        Stage s;
        s.play({test::itemObject(QStringLiteral("101.png"), 2), test::itemObject(QStringLiteral("102.png"), 2)});
        QVERIFY(s.waitForStarts(1));
        MediaElement *first = s.selected();
        auto *picture = qobject_cast<ImageElement *>(s.player.screenPlayerPlaylist()->playlist().at(1));
        // Fetched ahead; its own turn waits duration + 10 s for it.
        clock.advance(2000);
        QCOMPARE(s.selected(), picture);
        QTRY_COMPARE_WITH_TIMEOUT(service.requestCount(slow), 1, IO_WAIT);
        // The limit is the item's 2 s plus 10 s, 12000 ms from the start of its turn. It is still
        // waited for at 11999 and given up at 12000.
        clock.advance(11999);
        QCOMPARE(s.selected(), picture);
        clock.advance(1);
        QCOMPARE(s.selected(), first);
        QVERIFY(capture.contains(QStringLiteral("not loaded 12000 ms after its turn began")));
        QVERIFY(picture->sitsOutTurn());
        clock.advance(1400);
        QCOMPARE(s.containerChildren(), 1);

        // From now on the screen shows the first picture, started at each turn.
        const auto withoutIt = [&](const std::function<bool()> &until) {
            for (qint64 t = 0; t < 60000; t += 10) {
                clock.advance(10);
                if (until())
                    return true;
                if (picture->parentItem() || first->opacity() != 1.0)
                    return false;
                if (t % 1000 == 0 && !near(s.window.pixel(100, 50), 255, 0, 0))
                    return false;
            }
            return false;
        };
        const qsizetype starts = s.started.count();
        const qint64 from = clock.now();
        QVERIFY(withoutIt([&] { return clock.now() - from >= 15000; }));
        // At 2 s for each turn of the first picture, 15 s hold at least 7 more starts.
        QVERIFY(s.started.count() >= starts + 7);
        // Still the first download: turns that pass without the picture neither cancel it nor ask
        // for it again.
        QVERIFY(picture->downloadItem()->loading());
        QCOMPARE(service.requestCount(slow), 1);

        // Ended as too slow (bytes under 1 KB a minute, or none for 30 s),
        // then loaded again at the next turn it sits out.
        serve(QStringLiteral("102.png"), Qt::blue);
        QVERIFY(withoutIt([&] { return picture->downloadItem()->slow(); }));
        QVERIFY(picture->sitsOutTurn());
        QVERIFY(withoutIt([&] { return picture->downloadItem()->loading(); }));
        // Loading finishes in real time with the clock at rest, so the element is still in the
        // very turn it sits out when the next checks are made.
        QTRY_VERIFY_WITH_TIMEOUT(picture->isLoaded(), IO_WAIT);
        QCOMPARE(service.requestCount(slow), 2);
        QVERIFY(!picture->sitsOutTurn());
        // The turn it sat out stays so; its next one shows it.
        QVERIFY(!picture->durationRunning());
        QVERIFY(withoutIt([&] { return s.selected() == first; }));
        // Small steps stop the clock close to the change of turn, so the 1400 ms below are counted
        // from the start of the fade. 2100 ms leave room for the first picture's 2 s and the skip.
        for (int t = 0; t < 2100 && s.selected() != picture; t += 10)
            clock.advance(10);
        QCOMPARE(s.selected(), picture);
        QVERIFY(picture->durationRunning());
        clock.advance(1400);
        QVERIFY(near(s.window.pixel(100, 50), 0, 0, 255));
    }

    // Bytes that are no picture, met while fetching ahead, count for the
    // coming turn: one request and one ERROR line a round, and the item is
    // never put on screen.
    void undecodablePictureIsFetchedOnceARound()
    {
        test::LogCapture capture;
        const QString broken = path(QStringLiteral("102.png"));
        service.setAnswer(broken, FakeService::Answer::ok("no picture at all", "image/png"));
        Stage s;
        s.play({test::itemObject(QStringLiteral("101.png"), 2), test::itemObject(QStringLiteral("102.png"), 2)});
        QVERIFY(s.waitForStarts(1));
        MediaElement *picture = s.player.screenPlayerPlaylist()->playlist().at(1);
        for (int round = 1; round <= 3; ++round) {
            clock.advance(1400);
            // The decode error arrives after the first picture's fade, while that picture is still
            // on screen. Waiting here keeps the coming turn from beginning before the failure is
            // known.
            QTRY_COMPARE_WITH_TIMEOUT(capture.count(QStringLiteral(".onDecodeError] ")), round, IO_WAIT);
            clock.advance(600);
            // The broken item is selected for its turn, though not shown, and 10 ms later the loop
            // is back at the first picture. That is start round + 1, as the first start came
            // before the loop.
            QCOMPARE(s.selected(), picture);
            QVERIFY(!picture->parentItem());
            clock.advance(10);
            QVERIFY(s.waitForStarts(round + 1));
            QCOMPARE(service.requestCount(broken), round);
        }
        QCOMPARE(capture.count(QStringLiteral("[ERROR]")), 3);
    }

    void roundWithoutDurationPauses_data()
    {
        QTest::addColumn<bool>("downloadsFail");
        QTest::newRow("every download fails") << true;
        QTest::newRow("every item outside its window") << false;
    }
    void roundWithoutDurationPauses()
    {
        QFETCH(bool, downloadsFail);
        test::LogCapture capture;
        // With -1 at both ends the items do get requested, so in that row only the 503 answers
        // keep them from playing.
        const qint32 start = downloadsFail ? -1 : NIGHT_START;
        const qint32 end = downloadsFail ? -1 : NIGHT_END;
        if (downloadsFail) {
            service.setAnswer(path(QStringLiteral("101.png")), FakeService::Answer::withStatus(503));
            service.setAnswer(path(QStringLiteral("102.png")), FakeService::Answer::withStatus(503));
        }
        Stage s;
        // Attached before play(), so that the selection of the very first item is counted too.
        QSignalSpy selections(s.player.screenPlayerPlaylist(), &player::components::ScreenPlayerPlaylist::selectedItemChanged);
        s.play({test::itemObject(QStringLiteral("101.png"), 2, start, end), test::itemObject(QStringLiteral("102.png"), 2, start, end)});
        // The first round runs through; then the loop waits a second.
        if (downloadsFail) {
            // Selection alone is not enough: the last item is selected before its download has
            // failed, and the pause begins only with that failure.
            QTRY_VERIFY_WITH_TIMEOUT(s.selectedKey() == QStringLiteral("102.png")
                                         && qobject_cast<ImageElement *>(s.selected())->downloadItem()->state()
                                                == platform::DownloadItem::State::Failed,
                                     IO_WAIT);
        } else {
            // Two skips of 10 ms each make up the whole first round.
            clock.advance(20);
        }
        const int firstRound = int(selections.count());
        QCOMPARE(firstRound, 2);
        QCOMPARE(s.selectedKey(), QStringLiteral("102.png"));
        // The pause lasts 1000 ms from the end of the round, so 999 must change nothing and 1 more
        // begins the next round.
        clock.advance(999);
        QCOMPARE(selections.count(), firstRound);
        clock.advance(1);
        QCOMPARE(s.selectedKey(), QStringLiteral("101.png"));
        if (downloadsFail) {
            QTRY_COMPARE_WITH_TIMEOUT(service.requestCount(path(QStringLiteral("102.png"))), 2, IO_WAIT);
            QCOMPARE(service.requestCount(path(QStringLiteral("101.png"))), 2);
        } else {
            // The second round is over after 20 ms, so this ends 10 ms short of the end of the
            // second pause. Items outside their window are never requested.
            clock.advance(1010);
            QCOMPARE(service.requestCount(), 0);
            QCOMPARE(s.player.duration(), 0.0);
            QCOMPARE(s.containerChildren(), 0);
        }
        QCOMPARE(s.started.count(), 0);
        // The message is logged once although the second round, too, passes without a duration.
        QCOMPARE(capture.count(QStringLiteral("no item counted its duration in a whole round")), 1);
    }

    // A video counts from its set-up, before its download fails: with the
    // back end gone and nothing cached, such rounds pause all the same.
    void failingVideosPauseBetweenRounds()
    {
        test::ScriptedVideo video;
        service.setAnswer(path(QStringLiteral("201.mp4")), FakeService::Answer::withStatus(503));
        service.setAnswer(path(QStringLiteral("202.mp4")), FakeService::Answer::withStatus(503));
        Stage s;
        QSignalSpy selections(s.player.screenPlayerPlaylist(), &player::components::ScreenPlayerPlaylist::selectedItemChanged);
        s.play({test::itemObject(QStringLiteral("201.mp4"), 2), test::itemObject(QStringLiteral("202.mp4"), 2)});
        QTRY_VERIFY_WITH_TIMEOUT(s.selectedKey() == QStringLiteral("202.mp4")
                                     && qobject_cast<VideoElement *>(s.selected())->downloadItem()->state()
                                            == platform::DownloadItem::State::Failed,
                                 IO_WAIT);
        // Both videos count a start although neither could play, so a start alone must not be
        // taken as proof of playback; otherwise these rounds would follow each other without a
        // pause.
        QCOMPARE(s.started.count(), 2);
        QCOMPARE(selections.count(), 2);
        clock.advance(999);
        QCOMPARE(selections.count(), 2);
        clock.advance(1);
        QCOMPARE(s.selectedKey(), QStringLiteral("201.mp4"));
    }

    void stopEmptiesTheScreenAtOnce()
    {
        Stage s;
        s.play({test::itemObject(QStringLiteral("101.png"), 2), test::itemObject(QStringLiteral("102.png"), 2)});
        QVERIFY(s.waitForStarts(1));
        clock.advance(2000);
        QVERIFY(s.waitForStarts(2));
        // 500 ms is in the middle of the 1400 ms cross-fade, so stopPlay() has two elements to
        // remove and two fades to end.
        clock.advance(500);
        QCOMPARE(s.containerChildren(), 2);
        s.player.stopPlay();
        QCOMPARE(s.containerChildren(), 0);
        QVERIFY(!s.player.isPlaying());
        QCOMPARE(s.player.currentDuration(), 0.0);
        QVERIFY(s.window.pixelIs(100, 50, Qt::black));
        // Opened after the first stopPlay(), so the line found comes from the second call, which
        // has nothing left to stop. TRACE lets in messages of the lowest level.
        test::LogCapture capture(log::LogLevel::TRACE);
        s.player.stopPlay();
        QVERIFY(capture.contains(QStringLiteral("already not playing, skipped")));
    }

    void newListStartsFromItsFirstItem()
    {
        Stage s;
        s.play({test::itemObject(QStringLiteral("101.png"), 2),
                test::itemObject(QStringLiteral("102.png"), 2, NIGHT_START, NIGHT_END)});
        QVERIFY(s.waitForStarts(1));
        clock.advance(2000);
        // The skip of 102 is pending when the list changes.
        QCOMPARE(s.selectedKey(), QStringLiteral("102.png"));
        s.player.stopPlay();
        s.play({test::itemObject(QStringLiteral("103.png"), 2), test::itemObject(QStringLiteral("101.png"), 2)});
        QCOMPARE(s.selectedKey(), QStringLiteral("103.png"));
        // Longer than the 10 ms of the old skip: had it survived stopPlay(), it would now move the
        // new list on to its second item.
        clock.advance(100);
        QCOMPARE(s.selectedKey(), QStringLiteral("103.png"));
        // The count goes on across lists: one start from the old list and one from the new.
        QVERIFY(s.waitForStarts(2));
        clock.advance(1400);
        QVERIFY(near(s.window.pixel(100, 50), 0, 255, 0));
        QCOMPARE(s.containerChildren(), 1);
    }

    void destroyReleasesEverything()
    {
        // Held by pointer so that the Stage can be deleted at the end of the test, which runs its
        // destructor after destroy().
        auto s = std::make_unique<Stage>();
        s->play({test::itemObject(QStringLiteral("101.png"), 2), test::itemObject(QStringLiteral("102.png"), 2)});
        QVERIFY(s->waitForStarts(1));
        // A QPointer turns null when its object is deleted, which makes the release visible
        // without touching freed memory.
        QPointer<player::components::ScreenPlayerPlaylist> playlist = s->player.screenPlayerPlaylist();
        QPointer<MediaElement> element = s->selected();
        s->player.destroy();
        QVERIFY(!s->player.screenPlayerPlaylist());
        QVERIFY(!s->player.playlistItems());
        QCOMPARE(s->containerChildren(), 0);
        QVERIFY(queue->items().isEmpty());
        // The playlist and the element are deleted by way of the event queue, so their pointers
        // are checked only after it has been flushed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!playlist && !element);
        // After destroy() there is no playlist any more; both calls, and then the destructor, have
        // to cope with that.
        s->player.startPlay();
        s->player.stopPlay();
        s.reset();
    }
};

TOLMAREN_TEST_MAIN(TestScreenPlayer)
#include "tst_screenplayer.moc"
