/*
 * Runs a SwfElement against a local HTTP service that serves movies built in memory, with an
 * offscreen window as its stage. A turn goes from setSelected and startPlay through the download
 * to startDurationPlay, and after the media duration to finishDurationPlay. The cases wait for the
 * transfer with waitFor and move durations and time limits with a virtual clock. Answers, request
 * counts and the loader queue are made afresh for each case and row, so counts start from zero.
 */
#include "manager/LoaderManager.h"
#include "platform/system/SoundMixer.h"
#include "platform/movie/IMovieClip.h"
#include "platform/movie/MovieStage.h"
#include "player/components/SwfElement.h"
#include "player/model/PlaylistItemVO.h"
#include "support/LogCapture.h"
#include "support/MovieBuilder.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QQmlEngine>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

using tolmaren::manager::LoaderManager;
using tolmaren::platform::SkinnableComponent;
using tolmaren::platform::SoundMixer;
using tolmaren::player::components::SwfElement;
using tolmaren::player::model::PlaylistItemVO;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::MovieBuilder;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::VirtualClock;

namespace {
// Stands for no volume set. NaN is not equal to itself, so the cases test for it with std::isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The same path keys the service's answer, the element's address and the request count, so the
// three have to stay in step.
const QString MOVIE = QStringLiteral("/PlayerBackend/creative/get/7.swf");

// Builds a movie of empty frames on a plain green background, the colour the pixel check looks
// for. The frame count in the header has to agree with the number of showFrame calls, so both come
// from the one argument.
QByteArray movieOf(int frames)
{
    MovieBuilder m;
    m.version(6).stage(320, 240).frameRate(12).frameCount(frames).backgroundColor(0x00FF00);
    for (int i = 0; i < frames; ++i)
        m.showFrame();
    return m.end().buildCompressed();
}

std::shared_ptr<PlaylistItemVO> itemWithProperties(const QString &properties)
{
    auto item = std::make_shared<PlaylistItemVO>();
    item->creativeKey = QStringLiteral("7.swf");
    item->setCreativeProperties(properties);
    return item;
}
} // namespace

class TestSwfElement : public QObject
{
    Q_OBJECT

    FakeService service;
    // Each case gets its own queue, which lets the cases count its entries exactly. The elements
    // are locals of the cases, so they are gone before cleanup drops the queue.
    std::unique_ptr<LoaderManager> queue;

    // An element of the served movie on the window's stage, as the playlist
    // component sets it up.
    std::unique_ptr<SwfElement> element(OffscreenWindow &window, double durationMs = 2000)
    {
        auto e = std::make_unique<SwfElement>();
        e->setMediaDuration(durationMs);
        e->setUrl(service.url(MOVIE));
        e->setData(itemWithProperties(QString()));
        e->setShowLoadingProgress(true);
        // The window gets a plain pointer and the returned unique_ptr stays the owner. The cases
        // declare the window before the element, so the element is destroyed first.
        window.add(e.get());
        e->setWidth(320);
        e->setHeight(240);
        return e;
    }

private slots:
    void initTestCase()
    {
        // The engine is set once, before any element is made, since the elements take their skin
        // from QML. The test object owns it.
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
        QVERIFY(service.listen());
    }
    void init()
    {
        service.clearAnswers();
        service.clearRequests();
        // At the 60 frames a second seen in the first case, 600 frames last 10 s, longer than the
        // 2 s turn, so a turn ends by its duration and not with the movie.
        service.setAnswer(MOVIE, FakeService::Answer::ok(movieOf(600)));
        queue = std::make_unique<LoaderManager>(false);
    }
    void cleanup() { queue.reset(); }

    void playsEachTurnFromFrameOneForItsDuration()
    {
        VirtualClock clock;
        OffscreenWindow window(320, 240);
        auto swf = element(window);
        QSignalSpy started(swf.get(), &SwfElement::startDurationPlay);
        QSignalSpy finished(swf.get(), &SwfElement::finishDurationPlay);
        // The mixer is one object for the whole program; the spy is made within the case and
        // counts only what happens from here on.
        QSignalSpy silenced(&SoundMixer::instance(), &SoundMixer::allSoundsStopped);
        // Registered and held: nothing is fetched before the first start.
        QTest::qWait(20);
        QCOMPARE(service.requestCount(MOVIE), 0);
        // The skin shows the indicator as soon as it exists.
        QVERIFY(swf->lbLoading()->isVisible());

        swf->setSelected(true);
        swf->startPlay();
        QVERIFY(swf->lbLoading()->isVisible());
        QVERIFY(waitFor(clock, [&] { return started.count() == 1; }));
        QVERIFY(!swf->lbLoading()->isVisible());
        QCOMPARE(swf->movie()->currentFrame(), 1);
        QVERIFY(swf->durationRunning());
        QVERIFY(window.pixelIs(160, 120, QColor(0, 255, 0)));

        for (int turn = 0; turn < 3; ++turn) {
            clock.advance(1000);
            // 1000 ms carry the movie 60 frames on, from 1 to 61, although movieOf writes a rate
            // of 12 into the header.
            QCOMPARE(swf->movie()->currentFrame(), 61);
            QCOMPARE(finished.count(), turn);
            clock.advance(1000);
            QCOMPARE(finished.count(), turn + 1);
            QCOMPARE(swf->movie()->currentFrame(), 1);
            QVERIFY(!swf->movie()->isPlaying());
            // Each end of a turn silences the mixer once and rewinds the movie, so the next turn
            // has nothing to undo.
            QCOMPARE(silenced.count(), turn + 1);
            QVERIFY(!swf->durationRunning());

            // The next turn starts counting at once, from frame 1.
            swf->setSelected(false);
            swf->setSelected(true);
            swf->startPlay();
            // The first start plus one for each pass, announced within startPlay because the movie
            // is already loaded: after the first pass that makes two.
            QCOMPARE(started.count(), turn + 2);
            QVERIFY(swf->movie()->isPlaying());
            QCOMPARE(swf->movie()->currentFrame(), 1);
        }
        // Four starts share one download.
        QCOMPARE(service.requestCount(MOVIE), 1);
    }

    void aMovieReadyWhileNotSelectedWaitsForTheNextStart()
    {
        VirtualClock clock;
        OffscreenWindow window;
        auto swf = element(window);
        QSignalSpy started(swf.get(), &SwfElement::startDurationPlay);
        QSignalSpy finished(swf.get(), &SwfElement::finishDurationPlay);
        swf->setSelected(true);
        swf->startPlay();
        swf->stopPlay();
        swf->setSelected(false);
        QVERIFY(!swf->lbLoading()->isVisible());
        // The download and the loading go on; nothing is announced.
        QVERIFY(waitFor(clock, [&] { return swf->isLoaded(); }));
        QCOMPARE(swf->movie()->currentFrame(), 1);
        QVERIFY(!swf->movie()->isPlaying());
        QVERIFY(!swf->durationRunning());
        // 5000 ms is longer than the 2000 ms duration, so a count started by mistake would have
        // finished by now. The sum is zero only if both counts are.
        clock.advance(5000);
        QCOMPARE(started.count() + finished.count(), 0);

        swf->setSelected(true);
        swf->startPlay();
        QCOMPARE(started.count(), 1);
        QVERIFY(swf->durationRunning());
        QCOMPARE(service.requestCount(MOVIE), 1);
    }

    void stopPlayRewindsSilencesAndAnnouncesNothing()
    {
        VirtualClock clock;
        OffscreenWindow window;
        auto swf = element(window);
        swf->setSelected(true);
        swf->startPlay();
        QVERIFY(waitFor(clock, [&] { return swf->durationRunning(); }));
        clock.advance(500);
        // Both spies are made in the middle of the turn, 500 ms in, so they see only what stopPlay
        // causes.
        QSignalSpy finished(swf.get(), &SwfElement::finishDurationPlay);
        QSignalSpy silenced(&SoundMixer::instance(), &SoundMixer::allSoundsStopped);
        swf->stopPlay();
        QVERIFY(!swf->durationRunning());
        QCOMPARE(swf->movie()->currentFrame(), 1);
        QVERIFY(!swf->movie()->isPlaying());
        QCOMPARE(silenced.count(), 1);
        // This goes past the point where the stopped turn would have ended, to show that no late
        // finish comes.
        clock.advance(5000);
        QCOMPARE(finished.count(), 0);
    }

    // A failed download, bytes the patcher refuses and a movie the runtime
    // refuses all end the turn at once when selected and are fetched again
    // at the next start.
    void aFailedMovieFinishesAtOnceAndIsFetchedAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("selected");
        // Bytes that are no movie and a movie the runtime rejects lead to the same log line; only
        // a failed transfer logs under onIOError.
        const QString refused = QStringLiteral(".onComplete] movie can not be run: ");
        QTest::newRow("error answer") << 500 << QByteArray() << QStringLiteral(".onIOError] ") << true;
        QTest::newRow("error answer, not selected") << 404 << QByteArray() << QStringLiteral(".onIOError] ") << false;
        QTest::newRow("not a movie") << 200 << QByteArray("<html>oops</html>") << refused << true;
        QTest::newRow("corrupt compressed body") << 200 << movieOf(10).left(30) << refused << true;
        // The bytes form a complete, uncompressed movie, but its stage is 0 by 0, so it is the
        // runtime that refuses it.
        QTest::newRow("refused by the runtime") << 200 << MovieBuilder().stage(0, 0).showFrame().end().build() << refused << true;
        // The bytes open like a compressed movie, but no valid compressed data follows. The space
        // after \x0a ends the escape, which would otherwise take in any hex digit that came next.
        QTest::newRow("refused, not selected") << 200 << QByteArray("CWS\x0a garbage") << refused << false;
    }
    void aFailedMovieFinishesAtOnceAndIsFetchedAgain()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        QFETCH(bool, selected);
        FakeService::Answer answer = FakeService::Answer::withStatus(status, body);
        LogCapture log;
        VirtualClock clock;
        OffscreenWindow window;
        service.setAnswer(MOVIE, answer);
        auto swf = element(window);
        QSignalSpy started(swf.get(), &SwfElement::startDurationPlay);
        QSignalSpy finished(swf.get(), &SwfElement::finishDurationPlay);
        swf->setSelected(selected);
        swf->startPlay();
        // With a debugId of 5, say, the text begins [ERROR] [SwfElement#5 and goes on with the
        // row's line, which ties the error to this element.
        const QString error = QStringLiteral("[ERROR] [SwfElement#") + QString::number(swf->debugId) + line;
        QVERIFY(waitFor(clock, [&] { return log.contains(error); }));
        QCOMPARE(log.count(QStringLiteral("[ERROR] ")), 1);
        // Only a selected element ends its turn on failure; one that is not selected stays quiet,
        // so it can't cut short the turn of another.
        QCOMPARE(finished.count(), selected ? 1 : 0);
        QCOMPARE(started.count(), 0);
        QVERIFY(!swf->lbLoading()->isVisible());
        QVERIFY(!swf->isLoaded());

        service.setAnswer(MOVIE, FakeService::Answer::ok(movieOf(60)));
        swf->setSelected(true);
        swf->startPlay();
        // The failed movie is not kept: a new startPlay sends the second request, and this time
        // the turn starts.
        QVERIFY(waitFor(clock, [&] { return started.count() == 1; }));
        QCOMPARE(service.requestCount(MOVIE), 2);
    }

    // A movie that does not come in its turn ends the turn at duration +
    // 10 s and sits out later turns; the transfer, timed out, is started
    // again at a turn sat out, and the movie that arrives then waits for the
    // next turn, which counts at once.
    void aHangingMovieSitsOutItsLaterTurns()
    {
        LogCapture log;
        VirtualClock clock;
        OffscreenWindow window;
        FakeService::Answer hung = FakeService::Answer::ok(movieOf(60));
        hung.hold = true;
        service.setAnswer(MOVIE, hung);
        auto swf = element(window);
        QSignalSpy started(swf.get(), &SwfElement::startDurationPlay);
        QSignalSpy finished(swf.get(), &SwfElement::finishDurationPlay);
        swf->setSelected(true);
        swf->startPlay();
        // The request has to arrive, in real time, before the clock jumps, or the time limits
        // would run out before the transfer had begun.
        QTRY_COMPARE_WITH_TIMEOUT(service.requestCount(MOVIE), 1, 15000);
        // The limit is the 2000 ms duration plus 10000 ms: at 11999 the turn still waits, and 1 ms
        // later it ends.
        clock.advance(11999);
        QCOMPARE(finished.count(), 0);
        clock.advance(1);
        QCOMPARE(finished.count(), 1);
        swf->setSelected(false);
        QVERIFY(swf->sitsOutTurn());

        // Its download still runs: a turn sat out leaves it alone.
        swf->setSelected(true);
        swf->turnSatOut();
        swf->setSelected(false);
        // 12000 ms have passed already, and 18000 more reach the transfer's limit of 30000 ms with
        // nothing received. The turn was finished before, so this failure adds no second finish.
        clock.advance(18000);
        QVERIFY(log.contains(QStringLiteral(".onIOError] Transfer timed out: nothing received for 30000 ms")));
        QCOMPARE(finished.count(), 1);
        QVERIFY(swf->sitsOutTurn());

        service.setAnswer(MOVIE, FakeService::Answer::ok(movieOf(60)));
        swf->setSelected(true);
        // The earlier transfer has ended by now, so this turn sat out starts a new one, the second
        // request. The movie arrives while the element is selected, yet no start is announced.
        swf->turnSatOut();
        QVERIFY(waitFor(clock, [&] { return swf->isLoaded(); }));
        QCOMPARE(service.requestCount(MOVIE), 2);
        QVERIFY(!swf->sitsOutTurn());
        QCOMPARE(started.count(), 0);
        QCOMPARE(finished.count(), 1);
        swf->setSelected(false);
        swf->setSelected(true);
        swf->startPlay();
        QCOMPARE(started.count(), 1);
    }

    void soundVolumeFromTheItem_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<double>("volume");
        QTest::newRow("50") << QStringLiteral("soundVolume=50") << 0.5;
        // The property is a percentage and the volume a fraction, so 150 gives 1.5. The rows after
        // it skip a leading space, stop at the percent sign and read 0x14 as 20, which gives 0.2.
        QTest::newRow("150 is not clamped") << QStringLiteral("a=1,soundVolume=150") << 1.5;
        QTest::newRow("read as parseInt") << QStringLiteral("soundVolume= 30%") << 0.3;
        QTest::newRow("hexadecimal") << QStringLiteral("soundVolume=0x14") << 0.2;
        QTest::newRow("missing") << QStringLiteral("a=1") << NaN;
        QTest::newRow("no digits") << QStringLiteral("soundVolume=loud") << NaN;
        QTest::newRow("no properties") << QString() << NaN;
    }
    void soundVolumeFromTheItem()
    {
        QFETCH(QString, properties);
        QFETCH(double, volume);
        VirtualClock clock;
        OffscreenWindow window;
        auto swf = element(window);
        // A volume set beforehand must not survive the item: where the item has no usable
        // soundVolume, the result is NaN and not 0.7.
        swf->setSoundVolume(70);
        swf->setData(itemWithProperties(properties));
        if (std::isnan(volume))
            QVERIFY(std::isnan(swf->soundVolume()));
        else
            QCOMPARE(swf->soundVolume(), volume);

        swf->setSelected(true);
        swf->startPlay();
        QVERIFY(waitFor(clock, [&] { return swf->durationRunning(); }));
        // Without a setting the movie keeps its own volume.
        QCOMPARE(swf->movie()->volume(), std::isnan(volume) ? 1.0 : volume);
        swf->setSoundVolume(25);
        QCOMPARE(swf->movie()->volume(), 0.25);
        // NaN clears the element's setting but leaves the running movie at its last volume, 0.25.
        swf->setSoundVolume(NaN);
        QVERIFY(std::isnan(swf->soundVolume()));
        QCOMPARE(swf->movie()->volume(), 0.25);
    }

    void addressesAndDurations()
    {
        VirtualClock clock;
        OffscreenWindow window;
        auto swf = element(window);
        QCOMPARE(queue->items().size(), 1);
        // Repeating the address or passing an empty one must neither add a second queue entry nor
        // replace the address already set.
        swf->setUrl(service.url(MOVIE));
        swf->setUrl(QString());
        QCOMPARE(queue->items().size(), 1);
        QCOMPARE(swf->url(), service.url(MOVIE));

        for (double bad : {NaN, -1.0, std::numeric_limits<double>::infinity()}) {
            swf->setMediaDuration(bad);
            QCOMPARE(swf->mediaDuration(), SwfElement::DEFAULT_MEDIA_DURATION);
        }
        // Zero is a valid duration, unlike the values above, which fall back to the default.
        swf->setMediaDuration(0);
        QCOMPARE(swf->mediaDuration(), 0.0);
    }

    void canPlayIsTheItemsSchedule()
    {
        SwfElement swf;
        // Without an item there is no schedule to keep, so the element may play.
        QVERIFY(swf.canPlay());
        auto item = itemWithProperties(QString());
        item->startDate = QStringLiteral("2024-01-01 00:00:00");
        item->expireDate = QStringLiteral("2099-01-01 00:00:00");
        swf.setData(item);
        QVERIFY(swf.canPlay());
        // The item is changed after setData and the answer changes with it, so the element reads
        // the shared item at each call. An empty expiry date counts as not playable, not as
        // open-ended.
        item->expireDate = QStringLiteral("2024-02-01 00:00:00");
        QVERIFY(!swf.canPlay());
        item->expireDate = QString();
        QVERIFY(!swf.canPlay());
    }

    void finalizeReleasesEverything()
    {
        VirtualClock clock;
        OffscreenWindow window;
        auto swf = element(window);
        swf->setSelected(true);
        swf->startPlay();
        QVERIFY(waitFor(clock, [&] { return swf->durationRunning(); }));
        QCOMPARE(queue->items().size(), 1);
        // Called in the middle of a counting turn, so it has to stop the duration, let go of the
        // movie and leave the queue.
        swf->finalize();
        QCOMPARE(queue->items().size(), 0);
        QVERIFY(!swf->durationRunning());
        QVERIFY(!swf->movie());
        QVERIFY(!swf->swfContainer()->isLoaded());
        QSignalSpy started(swf.get(), &SwfElement::startDurationPlay);
        // After finalize both calls must do nothing: 3000 ms, more than the duration, bring no
        // start, and the request count stays at the one download made before.
        swf->startPlay();
        swf->stopPlay();
        clock.advance(3000);
        QCOMPARE(started.count(), 0);
        QCOMPARE(service.requestCount(MOVIE), 1);
    }
};

TOLMAREN_TEST_MAIN(TestSwfElement)
#include "tst_swfelement.moc"
