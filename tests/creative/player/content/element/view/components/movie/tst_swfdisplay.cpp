/*
 * Plays served movies in a SwfDisplay and checks download, start and end positions, seeking,
 * looping, restarts and failures. A FakeService answers the requests over a real event loop, while
 * a VirtualClock decides when frames and deferred calls fall due, so frame numbers can be compared
 * exactly. A LoaderManager is rebuilt around every test and shows which downloads a display has
 * queued. Positions in seconds turn into frames at the 60 frames a second of the stage, not at the
 * 24 that the movies state.
 */
#include "creative/player/content/element/view/components/movie/SwfDisplay.h"
#include "manager/LoaderManager.h"
#include "platform/movie/IMovieClip.h"
#include "support/LogCapture.h"
#include "support/MovieBuilder.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"
#include "utils/CacheUtil.h"

#include <QFile>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

using tolmaren::creative::player::content::element::view::components::SwfDisplay;
using tolmaren::manager::LoaderManager;
using tolmaren::platform::movie::IMovieClip;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::MovieBuilder;
using tolmaren::test::VirtualClock;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Serves both as the key of the answer and request count in the service and as the path that
// service.url() turns into the display's address.
const QString MOVIE = QStringLiteral("/PlayerBackend/media/download/movie-1");

// A movie of that many frames at its own rate, compressed as served.
QByteArray movieOf(int frames, double fps = 24)
{
    // The header's frame count and the number of showFrame tags come from the same argument, so
    // the stated length and the real one agree. The same arguments are expected to give the same
    // bytes, which the cache test relies on when it compares a stored file.
    MovieBuilder m;
    m.version(8).stage(100, 50).frameRate(fps).frameCount(frames).backgroundColor(0xFF0000);
    for (int i = 0; i < frames; ++i)
        m.showFrame();
    return m.end().buildCompressed();
}

// Frames of the stage in that many milliseconds of virtual time.
void frames(VirtualClock &clock, int count)
{
    // The division cuts off part of a millisecond, so one more is added to reach the last frame:
    // 10 frames take 166.67 ms, the division gives 166 and the clock moves 167. The cast widens
    // the product before it is multiplied by 1000.
    clock.advance(qint64(count) * 1000 / 60 + 1);
}
} // namespace

// Qt runs the private slots as tests, and a slot ending in _data supplies the rows for the one it
// is named after. The service lives as long as the test object; answers, requests and the queue
// start afresh for each row.
class TestSwfDisplay : public QObject
{
    Q_OBJECT

    FakeService service;
    // No display is handed this queue, yet its downloads turn up in items(). init() therefore
    // builds it before a test creates a display, and it goes after the test's local displays have
    // been destroyed.
    std::unique_ptr<LoaderManager> queue;

    // Runs the event loop and what the virtual clock has due until done.
    // A display of the served movie, loaded and past its deferred start.
    std::unique_ptr<SwfDisplay> loadedDisplay(VirtualClock &clock, double start = NaN, double end = NaN)
    {
        // Size and play range are set before the address, since setting the address is what starts
        // the download.
        auto display = std::make_unique<SwfDisplay>();
        display->setSize(QSizeF(200, 100));
        display->setKeepAspectRatio(true);
        display->setPlayStart(start);
        display->setPlayEnd(end);
        display->setUrl(service.url(MOVIE));
        // A timeout is reported as a warning rather than a failure, because a helper that returns
        // a value can not use QVERIFY.
        if (!waitFor(clock, [&] { return display->isLoaded(); }))
            qWarning("the movie did not load");
        // isLoaded() turns true before playback has begun; the start is still waiting on the
        // clock. Without this step the tests would look at a display that does not play yet.
        clock.runDue();
        return display;
    }

private slots:
    // If the service can not listen, Qt skips the remaining tests instead of letting each one time
    // out.
    void initTestCase() { QVERIFY(service.listen()); }
    void init()
    {
        // The service outlives a test, so request counts of one row would otherwise add to those
        // of the next.
        service.clearAnswers();
        service.clearRequests();
        // At 60 frames a second 600 frames last 10 seconds, the duration the tests expect unless
        // they serve another movie.
        service.setAnswer(MOVIE, FakeService::Answer::ok(movieOf(600)));
        queue = std::make_unique<LoaderManager>(false);
    }
    // Runs after failed tests too, so a queue never carries over into the next row.
    void cleanup() { queue.reset(); }

    void downloadsAtOnceAndPlaysFromItsStart_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("frame");
        QTest::newRow("no start") << NaN << 1;
        QTest::newRow("start 0") << 0.0 << 1;
        QTest::newRow("negative start") << -3.0 << 1;
        // 2.5 s times 60 is frame 150. Zero, negative and missing starts end up on frame 1, as
        // movie frames count from 1.
        QTest::newRow("start 2.5 s") << 2.5 << 150;
    }
    void downloadsAtOnceAndPlaysFromItsStart()
    {
        QFETCH(double, start);
        QFETCH(int, frame);
        VirtualClock clock;
        auto display = loadedDisplay(clock, start);
        // The display has fetched the movie without any call to startPlay().
        QCOMPARE(service.requestCount(MOVIE), 1);
        // Time counts stage frames, whatever the movie's own rate.
        QCOMPARE(display->swfFrameRate(), 24.0);
        QCOMPARE(display->playFrameRate(), 60.0);
        // 600 frames divided by 60; at the movie's own 24 it would be 25 seconds.
        QCOMPARE(display->duration(), 10.0);
        QVERIFY(display->isPlaying());
        QCOMPARE(display->movie()->currentFrame(), frame);
        frames(clock, 60);
        QCOMPARE(display->movie()->currentFrame(), frame + 60);
        // The time is the current frame over 60, so frame 1 already stands for 1/60 s. From frame
        // 150 a second of playing leads to 210, which is 3.5 s.
        QCOMPARE(display->currentTime(), (frame + 60) / 60.0);
    }

    void seeksToTheFrameOfATime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("frame");
        QTest::newRow("2.5 s") << 2.5 << 150;
        // 0.025 s times 60 is 1.5, which rounds to frame 2.
        QTest::newRow("a half frame rounds up") << 0.025 << 2;
        QTest::newRow("0") << 0.0 << 1;
        QTest::newRow("negative") << -1.0 << 1;
        // 20 s would be frame 1200; it is held to the last frame, 600.
        QTest::newRow("beyond the end") << 20.0 << 600;
        QTest::newRow("not a number") << NaN << 1;
    }
    void seeksToTheFrameOfATime()
    {
        QFETCH(double, seconds);
        QFETCH(int, frame);
        VirtualClock clock;
        auto display = loadedDisplay(clock);
        // Playback is halted first so that a change of frame can come from the seek alone. The spy
        // is attached after loading and pausing, which keeps their notices out of the count.
        display->pause();
        QSignalSpy time(display.get(), &SwfDisplay::currentTimeChange);
        display->seek(seconds);
        // The movie moves within the call to seek(), before the clock runs; the signal alone is
        // deferred.
        QCOMPARE(display->movie()->currentFrame(), frame);
        // Holding: the notice comes once the current step has ended.
        QCOMPARE(time.count(), 0);
        clock.runDue();
        QCOMPARE(time.count(), 1);
        // Ten more frames show that seeking does not set a paused display going again.
        frames(clock, 10);
        QCOMPARE(display->movie()->currentFrame(), frame);
    }

    void endPositionAsAFrame_data()
    {
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("endFrame");
        QTest::newRow("none") << NaN << 600;
        // An end of 0 counts as no end, so the movie plays to its last frame. 4 s gives 4 * 60 =
        // 240, and 20 s is cut from 1200 to 600.
        QTest::newRow("0") << 0.0 << 600;
        QTest::newRow("4 s") << 4.0 << 240;
        QTest::newRow("20 s") << 20.0 << 600;
    }
    void endPositionAsAFrame()
    {
        QFETCH(double, end);
        QFETCH(int, endFrame);
        VirtualClock clock;
        auto display = loadedDisplay(clock, NaN, end);
        QCOMPARE(display->playEndFrame(), endFrame);
    }

    // The movie comes to rest on a frame by itself (as its own script would
    // stop it): at its end the display loops from the start position.
    void aMovieAtRestAtItsEndLoops_data()
    {
        QTest::addColumn<int>("movieFrames");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("restsAt");
        QTest::addColumn<int>("loopsTo"); // 0: stays where it rests
        QTest::newRow("last frame") << 600 << NaN << NaN << 600 << 1;
        QTest::newRow("last frame, start 2 s") << 600 << 2.0 << NaN << 600 << 120;
        QTest::newRow("frame 300 without an end") << 600 << NaN << NaN << 300 << 0;
        QTest::newRow("frame 300, end 5 s") << 600 << NaN << 5.0 << 300 << 1;
        // The end of 5 s is frame 300. Resting up to two frames short of it, at 298, counts as
        // having reached the end; 297 does not.
        QTest::newRow("two frames before an end of 5 s") << 600 << NaN << 5.0 << 298 << 1;
        QTest::newRow("three frames before an end of 5 s") << 600 << NaN << 5.0 << 297 << 0;
        // A movie of five frames stays on its last frame although that is its end: very short
        // movies are not looped.
        QTest::newRow("last of 5 frames") << 5 << NaN << NaN << 5 << 0;
    }
    void aMovieAtRestAtItsEndLoops()
    {
        QFETCH(int, movieFrames);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(int, restsAt);
        QFETCH(int, loopsTo);
        // Replaces the answer from init() before the display asks for it, since loading begins as
        // soon as the address is set.
        service.setAnswer(MOVIE, FakeService::Answer::ok(movieOf(movieFrames)));
        VirtualClock clock;
        auto display = loadedDisplay(clock, start, end);
        frames(clock, 3);
        // The movie is stopped directly and not through the display, so the display still takes
        // itself to be playing and has to notice the rest by itself during the next frames.
        display->movie()->gotoAndStop(restsAt);
        frames(clock, 3);
        if (loopsTo == 0) {
            QCOMPARE(display->movie()->currentFrame(), restsAt);
            QVERIFY(!display->movie()->isPlaying());
            // Resting away from the end is left alone: the movie stands still, but the display
            // keeps its playing state.
            QVERIFY(display->isPlaying());
        } else {
            QVERIFY(display->movie()->isPlaying());
            // The jump back happens somewhere within the three frames just run, so the movie may
            // already have moved on. A loop to 120 is accepted on frames 120 to 123.
            QVERIFY(display->movie()->currentFrame() >= loopsTo);
            QVERIFY(display->movie()->currentFrame() < loopsTo + 4);
        }
    }

    void stopRewindsAndStartPlaysFromTheFirstFrame()
    {
        VirtualClock clock;
        auto display = loadedDisplay(clock, 2.0);
        frames(clock, 30);
        QSignalSpy complete(display.get(), &SwfDisplay::complete);
        display->stopPlay();
        // The signal has been sent by the time stopPlay() returns; no clock step is needed.
        QCOMPARE(complete.count(), 1);
        QVERIFY(!display->isPlaying());
        // The rewind goes to frame 1, not to the start position of 2 s, which is frame 120.
        QCOMPARE(display->movie()->currentFrame(), 1);
        frames(clock, 30);
        QCOMPARE(display->movie()->currentFrame(), 1);

        display->startPlay();
        frames(clock, 30);
        // Thirty frames on from frame 1. Had the start position applied again, this would be about
        // 150.
        QCOMPARE(display->movie()->currentFrame(), 31);
        // Played again from memory: one download in all.
        display->stopPlay();
        display->startPlay();
        QCOMPARE(service.requestCount(MOVIE), 1);
    }

    void theSameAddressQueuesOneDownload()
    {
        VirtualClock clock;
        auto display = loadedDisplay(clock);
        display->setUrl(service.url(MOVIE));
        // Setting the address already in use neither queues a second item nor unloads the movie.
        QCOMPARE(queue->items().size(), 1);
        QVERIFY(display->isLoaded());
        QCOMPARE(service.requestCount(MOVIE), 1);

        // A new address replaces the old download in the queue.
        const QString other = QStringLiteral("/PlayerBackend/media/download/movie-2");
        service.setAnswer(other, FakeService::Answer::ok(movieOf(30)));
        display->setUrl(service.url(other));
        QVERIFY(waitFor(clock, [&] { return display->isLoaded(); }));
        // 30 frames at 60 a second. The old movie lasts 10 s, so this also proves that the wait
        // ended on the new one.
        QCOMPARE(display->duration(), 0.5);
        QCOMPARE(queue->items().size(), 1);
        QCOMPARE(queue->items().first()->url(), service.url(other));
    }

    void aFailedDownloadIsTriedAgainAtTheNextStart_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("error answer") << 500;
        QTest::newRow("missing") << 404;
    }
    void aFailedDownloadIsTriedAgainAtTheNextStart()
    {
        QFETCH(int, status);
        LogCapture log;
        VirtualClock clock;
        service.setAnswer(MOVIE, FakeService::Answer::withStatus(status));
        SwfDisplay display;
        QSignalSpy error(&display, &SwfDisplay::error);
        display.setUrl(service.url(MOVIE));
        // Waits for the error signal, as isLoaded() would never turn true here.
        QVERIFY(waitFor(clock, [&] { return error.count() == 1; }));
        QVERIFY(!display.isLoaded());
        // With the loading state cleared, the next start is free to ask again; compare the broken
        // movie below, which stays loading.
        QVERIFY(!display.isLoading());
        QCOMPARE(log.count(QStringLiteral("[ERROR] [SwfDisplay#")), 1);
        QVERIFY(log.contains(QStringLiteral(".ioErrorHandler] ")));

        service.setAnswer(MOVIE, FakeService::Answer::ok(movieOf(60)));
        // The service now answers properly, and this start is what sends the second request. Its
        // playback is deferred as on a first load, hence runDue() before isPlaying() is checked.
        display.startPlay();
        QVERIFY(waitFor(clock, [&] { return display.isLoaded(); }));
        QCOMPARE(service.requestCount(MOVIE), 2);
        clock.runDue();
        QVERIFY(display.isPlaying());
    }

    void aBrokenMovieIsLoggedAndNotFetchedAgain_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("not a movie") << QByteArray("<html>gone</html>") << QStringLiteral("movie can not be prepared: ");
        QTest::newRow("compressed body cut short") << movieOf(10).left(20) << QStringLiteral("movie can not be prepared: ");
        // This one can be read but has a stage without area, so it fails a step later and with
        // another message than the two rows above.
        QTest::newRow("empty stage") << MovieBuilder().stage(0, 0).showFrame().end().build()
                                     << QStringLiteral("movie can not be run: ");
    }
    void aBrokenMovieIsLoggedAndNotFetchedAgain()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        LogCapture log;
        VirtualClock clock;
        service.setAnswer(MOVIE, FakeService::Answer::ok(bytes));
        SwfDisplay display;
        display.setUrl(service.url(MOVIE));
        QVERIFY(waitFor(clock, [&] { return log.contains(text); }));
        QCOMPARE(log.count(QStringLiteral("[ERROR] [SwfDisplay#")), 1);
        // The download itself succeeded, so the display stays in its loading state, and the starts
        // below do not ask for the same bad bytes again.
        QVERIFY(display.isLoading());
        display.startPlay();
        display.stopPlay();
        display.startPlay();
        // Real time, not the virtual clock: a request sent by mistake would need the event loop to
        // reach the service and be counted.
        QTest::qWait(50);
        QCOMPARE(service.requestCount(MOVIE), 1);
        QVERIFY(!display.isLoaded());
    }

    // A bad copy in the file cache is fetched once more from the network;
    // the good copy then replaces it.
    void aBrokenCachedCopyFallsBackToTheNetwork()
    {
        LogCapture log;
        VirtualClock clock;
        tolmaren::test::TempUserFolder folder;
        // The old manager goes before the new one is built. Assigning alone would construct the
        // second while the first still exists.
        queue.reset();
        queue = std::make_unique<LoaderManager>(true);
        const QString url = service.url(MOVIE);
        // A plain FWS signature and a version byte, followed by text that is no movie. The space
        // ends the hex escape, which would otherwise take in a following hex digit.
        QVERIFY(tolmaren::utils::CacheUtil::cacheBytesToFile("FWS\x08 broken", url));
        SwfDisplay display;
        display.setUrl(url);
        QVERIFY(waitFor(clock, [&] { return display.isLoaded(); }));
        QCOMPARE(log.count(QStringLiteral("[ERROR] [SwfDisplay#")), 1);
        // The first attempt came from the file and cost one logged error; the single request is
        // the second attempt.
        QCOMPARE(service.requestCount(MOVIE), 1);
        QFile cached(tolmaren::utils::CacheUtil::filePathForKey(url));
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), movieOf(600));
        // The queue goes while the temporary folder still exists, because the folder is a local of
        // this test. The reset in cleanup() then finds nothing left.
        queue.reset();
    }

    void onlyAddressesAreShown()
    {
        LogCapture log;
        VirtualClock clock;
        SwfDisplay display;
        display.setSource(QVariant(QByteArray("FWS")));
        QVERIFY(log.contains(QStringLiteral("[ERROR] [SwfDisplay#")));
        QVERIFY(log.contains(QStringLiteral(".reload] source QByteArray is not supported")));
        // A refused source leaves no address behind, so nothing reaches the queue either.
        QVERIFY(display.url().isNull());
        QCOMPARE(queue->items().size(), 0);
        // No source: a start only clears.
        display.setSource(QVariant());
        // Drops the error logged above, so the count below covers startPlay() alone.
        log.clear();
        display.startPlay();
        QCOMPARE(log.lines().size(), 0);
        QVERIFY(!display.isPlaying());
    }

    void finalizeDropsTheDownloadAndTheMovie()
    {
        VirtualClock clock;
        auto display = loadedDisplay(clock);
        QCOMPARE(queue->items().size(), 1);
        display->finalize();
        QCOMPARE(queue->items().size(), 0);
        QVERIFY(!display->movieStage());
        QVERIFY(!display->movie());
        // Start and stop must do nothing after finalize(): no crash on the missing movie, and no
        // second request.
        display->startPlay();
        display->stopPlay();
        frames(clock, 10);
        QCOMPARE(service.requestCount(MOVIE), 1);
    }

    void isAMediaElementThatCountsNothing()
    {
        SwfDisplay display;
        QVERIFY(display.selected());
        QVERIFY(display.canPlay());
        QCOMPARE(display.getMediaElement(), &display);
        display.setWidth(120);
        display.setHeight(80);
        QCOMPARE(display.size(), QSizeF(120, 80));
        // The stage follows the display's size even though no source has been set.
        QCOMPARE(display.movieStage()->size(), QSizeF(120, 80));
    }
};

TOLMAREN_TEST_MAIN(TestSwfDisplay)
#include "tst_swfdisplay.moc"
