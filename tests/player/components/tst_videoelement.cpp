/*
 * Checks a video element that streams a clip from its address while the same file is downloaded,
 * and that plays the cached file once there is one. Playback is scripted: the tests send stream
 * statuses and metadata by hand and read back the recorded calls, so no video is ever decoded. The
 * download is a real HTTP request to a fake service, awaited with waitFor(), while turn lengths
 * and the indicator delay follow a virtual clock. Each test makes its own loader queue, with true
 * and a temporary user folder where the cache takes part and with false elsewhere.
 */
#include "manager/LoaderManager.h"
#include "player/components/VideoElement.h"
#include "player/components/VideoLoader.h"
#include "player/model/PlaylistItemVO.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/ScriptedVideo.h"
#include "support/ScriptedVideoStream.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"
#include "utils/CacheUtil.h"

#include <QQmlEngine>
#include <QSignalSpy>

#include <cmath>
#include <memory>

using tolmaren::log::LogLevel;
using tolmaren::manager::LoaderManager;
using tolmaren::platform::SkinnableComponent;
using tolmaren::platform::video::StreamStatus;
using tolmaren::player::components::VideoElement;
using tolmaren::player::components::VideoLoader;
using tolmaren::player::model::PlaylistItemVO;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::ScriptedVideo;
using tolmaren::test::ScriptedVideoStream;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;
using tolmaren::utils::CacheUtil;
using Code = StreamStatus::Code;

namespace {
const QString VIDEO = QStringLiteral("/PlayerBackend/creative/get/v.mp4");
// Not a playable video, which does not matter as the stream is scripted. The cache tests compare
// the stored file with these bytes.
const QByteArray BYTES(4096, 'v');

// The key is the same for every item. The address is set separately by element(), so a test can
// use another path with it.
std::shared_ptr<PlaylistItemVO> itemWithProperties(const QString &properties)
{
    auto item = std::make_shared<PlaylistItemVO>();
    item->creativeKey = QStringLiteral("v.mp4");
    item->setCreativeProperties(properties);
    return item;
}
} // namespace

class TestVideoElement : public QObject
{
    Q_OBJECT

    FakeService service;

    // A selected element of the served video on the window's stage, as the
    // playlist component and the screen player set it up, with its events.
    struct Element {
        // Has to stay the first member: the spies below are initialised from it, and as members
        // are destroyed in reverse order they are gone before the element.
        std::unique_ptr<VideoElement> e = std::make_unique<VideoElement>();
        QSignalSpy started{e.get(), &VideoElement::startDurationPlay};
        QSignalSpy finished{e.get(), &VideoElement::finishDurationPlay};

        // The loader comes with the skin, so it is missing until the element joins a window or
        // createSkin() is called.
        VideoLoader *loader() const { return e->videoContainer(); }
        bool indicatorShown() const { return e->lbLoading()->isVisible(); }
    };

    // Without a window the element has neither stage nor loader, which some tests need in order to
    // check what it does before it is shown. The element comes back already selected, so
    // startPlay() is all that is left to begin a turn.
    std::unique_ptr<Element> element(OffscreenWindow *window, double durationMs = 3000, const QString &properties = QString(),
                                     const QString &path = VIDEO)
    {
        auto el = std::make_unique<Element>();
        el->e->setMediaDuration(durationMs);
        el->e->setUrl(service.url(path));
        el->e->setData(itemWithProperties(properties));
        el->e->setShowLoadingProgress(true);
        if (window) {
            window->add(el->e.get());
            el->e->setWidth(320);
            el->e->setHeight(240);
        }
        el->e->setSelected(true);
        return el;
    }

private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
        QVERIFY(service.listen());
    }
    // Resets only the service. The queue is made inside each test, because the tests differ in
    // whether it uses the cache.
    void init()
    {
        service.clearAnswers();
        service.clearRequests();
        service.setAnswer(VIDEO, FakeService::Answer::ok(BYTES, "video/mp4"));
    }

    void theFirstTurnCountsFromTheSetUp()
    {
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        OffscreenWindow window;
        auto v = element(&window, 3000, QStringLiteral("soundVolume=50"));
        QVERIFY(v->loader());
        // Registered and held.
        QVERIFY(v->e->downloadItem());
        QVERIFY(!v->e->downloadItem()->loading());

        // Unlike a Flash movie, a video does not wait for its download: the turn is announced and
        // counted inside this call, before any data has arrived.
        v->e->startPlay();
        // Inside the call: set up, counting, the stream opened at the address
        // while the same file downloads.
        QCOMPARE(v->started.count(), 1);
        QVERIFY(v->e->durationRunning());
        QCOMPARE(v->loader()->source(), service.url(VIDEO));
        QCOMPARE(video.connectionCount(), 1);
        ScriptedVideoStream *s = video.stream();
        QCOMPARE(s->count("play " + service.url(VIDEO)), 1);
        // The item's 50 percent reaches the stream as the fraction 0.5.
        QVERIFY(s->calls.contains("volume 0.5"));
        QVERIFY(v->e->downloadItem()->loading());
        QVERIFY(waitFor(clock, [&] { return service.requestCount(VIDEO) == 1; }));

        s->notify(Code::PlayStart);
        // A stream that has started is not enough: the element counts as loaded only after the
        // metadata has arrived and the work it left pending has run.
        QVERIFY(!v->e->isLoaded());
        s->sendMetadata(10, 320, 240);
        // Runs what is already due without moving the time, so the 3000 ms of the turn are not
        // touched.
        clock.runDue();
        QVERIFY(v->e->isLoaded());

        // The turn is measured from startPlay() and not from the metadata: nothing after 2999 ms,
        // the finish at 3000.
        clock.advance(2999);
        QCOMPARE(v->finished.count(), 0);
        s->clearCalls();
        clock.advance(1);
        QCOMPARE(v->finished.count(), 1);
        QVERIFY(s->calls.contains("pause"));
        QVERIFY(!v->e->durationRunning());

        // A lone video: every later turn restarts the timer and resumes the
        // clip from its start point, without a new stream or download.
        for (int turn = 2; turn <= 3; ++turn) {
            v->e->setSelected(false);
            v->e->setSelected(true);
            s->clearCalls();
            v->e->startPlay();
            QCOMPARE(v->started.count(), turn);
            // The whole list of calls is compared, so a second play or volume call would fail the
            // test as well.
            QCOMPARE(s->calls, (QStringList{"resume", "seek 0"}));
            clock.advance(3000);
            QCOMPARE(v->finished.count(), turn);
        }
        QCOMPARE(video.connectionCount(), 1);
        // Real time again, so that a second request would have a chance to arrive before the count
        // is read.
        QTest::qWait(20);
        QCOMPARE(service.requestCount(VIDEO), 1);
    }

    void theIndicatorWaitsASecond_data()
    {
        // The indicator is asked for at the start but appears only after 1000 ms, so a clip that
        // begins quickly never flashes it. The first row plays after 999 ms and stays without it;
        // the second plays after 1500 ms, when it has been visible for 500.
        QTest::addColumn<int>("playsAfter");
        QTest::addColumn<bool>("shown");
        QTest::newRow("plays within the second") << 999 << false;
        QTest::newRow("plays later") << 1500 << true;
    }

    void theIndicatorWaitsASecond()
    {
        QFETCH(int, playsAfter);
        QFETCH(bool, shown);
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        OffscreenWindow window;
        auto v = element(&window);
        v->e->startPlay();
        QVERIFY(!v->indicatorShown());
        clock.advance(999);
        QVERIFY(!v->indicatorShown());
        clock.advance(playsAfter - 999);
        QCOMPARE(v->indicatorShown(), shown);
        video.stream()->notify(Code::PlayStart);
        QVERIFY(!v->indicatorShown());
        // The start of playback must also cancel an indicator that is still pending, or it would
        // appear later over the running picture.
        clock.advance(2000);
        QVERIFY(!v->indicatorShown());

        // Waiting for data before the clip is loaded asks for it again.
        video.stream()->setTime(0.5);
        video.stream()->notify(Code::BufferEmpty);
        // No metadata was sent in this test, so the clip is not loaded yet, and running out of
        // data starts the delay of one second again.
        clock.advance(1000);
        QVERIFY(v->indicatorShown());
        video.stream()->notify(Code::BufferFull);
        QVERIFY(!v->indicatorShown());
    }

    void aCachedVideoPlaysFromItsFile()
    {
        TempUserFolder folder;
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(true);
        const QString path = QStringLiteral("/PlayerBackend/creative/get/cached.mp4");
        // The file is stored under the address it stands for, so the element finds it by that
        // address alone.
        QVERIFY(CacheUtil::cacheBytesToFile(BYTES, service.url(path)));
        OffscreenWindow window;
        auto v = element(&window, 3000, QString(), path);
        v->e->startPlay();
        QCOMPARE(v->started.count(), 1);
        QCOMPARE(v->loader()->source(), CacheUtil::getFilePath(service.url(path)));
        QCOMPARE(video.stream()->count("play " + CacheUtil::getFilePath(service.url(path))), 1);
        // No download runs, so none can end the turn.
        QVERIFY(!v->e->downloadItem()->loading());
        QTest::qWait(50);
        clock.runDue();
        QCOMPARE(service.requestCount(path), 0);
        // The turn is still running. No time has passed on the virtual clock, so a finish here
        // could only have come from a download.
        QCOMPARE(v->finished.count(), 0);
    }

    // A cache file that does not play (an error page served as the video)
    // is not played at every turn for good: the next turn streams the
    // network address and downloads the file into the cache again.
    void aCacheFileThatFailsIsFetchedAgain()
    {
        TempUserFolder folder;
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(true);
        QVERIFY(CacheUtil::cacheBytesToFile("<html>busy</html>", service.url(VIDEO)));
        const QString cacheFile = CacheUtil::getFilePath(service.url(VIDEO));
        OffscreenWindow window;
        auto v = element(&window);
        v->e->startPlay();
        // At first the element can not tell that the file is unusable: it is cached, so it is
        // played.
        QCOMPARE(v->loader()->source(), cacheFile);
        video.stream()->notify(Code::PlayFailed);
        // The error ends the turn only once the pending work has run.
        clock.runDue();
        QCOMPARE(v->finished.count(), 1);

        v->e->setSelected(false);
        v->e->setSelected(true);
        v->e->startPlay();
        // The cache file is passed over now, although nothing has replaced it yet.
        QCOMPARE(v->loader()->source(), service.url(VIDEO));
        QVERIFY(waitFor(clock, [&] { return service.requestCount(VIDEO) == 1 && !v->e->downloadItem()->loading(); }));
        // getFilePath() returns a URL, while QFile needs the plain local path.
        QFile cached(QUrl(cacheFile).toLocalFile());
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), BYTES);

        // The turn after plays the fresh cache file.
        video.stream()->notify(Code::PlayFailed);
        clock.runDue();
        v->e->startPlay();
        QCOMPARE(v->loader()->source(), cacheFile);
    }

    void theStreamedFileFillsTheCache()
    {
        TempUserFolder folder;
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(true);
        OffscreenWindow window;
        auto v = element(&window);
        v->e->startPlay();
        QCOMPARE(v->loader()->source(), service.url(VIDEO));
        QVERIFY(waitFor(clock, [&] { return CacheUtil::isCached(service.url(VIDEO)); }));
        QFile cached(QUrl(CacheUtil::getFilePath(service.url(VIDEO))).toLocalFile());
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), BYTES);

        // The next element of the address plays the cache file.
        auto next = element(&window);
        next->e->startPlay();
        QCOMPARE(next->loader()->source(), CacheUtil::getFilePath(service.url(VIDEO)));
    }

    // Streamed while its file filled the cache: the later turns play that
    // file, so neither the network nor an outage of it touches them.
    void laterTurnsPlayTheFileTheStreamCached()
    {
        TempUserFolder folder;
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(true);
        OffscreenWindow window;
        auto v = element(&window);
        v->e->startPlay();
        QCOMPARE(v->loader()->source(), service.url(VIDEO));
        video.stream()->notify(Code::PlayStart);
        video.stream()->sendMetadata(10, 320, 240);
        QVERIFY(waitFor(clock, [&] { return CacheUtil::isCached(service.url(VIDEO)); }));
        const QString cacheFile = CacheUtil::getFilePath(service.url(VIDEO));
        clock.advance(3000);
        QCOMPARE(v->finished.count(), 1);
        // From here on a further request would be answered with an error, so the later turns can
        // succeed only from the file.
        service.setAnswer(VIDEO, FakeService::Answer::withStatus(503));

        for (int turn = 2; turn <= 3; ++turn) {
            v->e->setSelected(false);
            v->e->setSelected(true);
            video.stream()->clearCalls();
            v->e->startPlay();
            QCOMPARE(v->loader()->source(), cacheFile);
            // The second turn changes from the network address to the file and has to open it, so
            // start and metadata are sent once more. From the third turn on the source stays the
            // same and the loaded clip is merely resumed.
            if (turn == 2) {
                QCOMPARE(video.stream()->count("play " + cacheFile), 1);
                video.stream()->notify(Code::PlayStart);
                video.stream()->sendMetadata(10, 320, 240);
            } else {
                QCOMPARE(video.stream()->calls, (QStringList{"resume", "seek 0"}));
            }
            clock.advance(3000);
            QCOMPARE(v->finished.count(), turn);
            QVERIFY(v->e->isLoaded());
        }
        QTest::qWait(20);
        // The one download made while the first turn was streaming.
        QCOMPARE(service.requestCount(VIDEO), 1);
    }

    // The playlist steps on when a turn finishes, so a failed download has to end the turn of a
    // selected element and must stay silent for one that is not selected. The second column tells
    // whether the clip was already known from its metadata when the failure came.
    void aFailedDownloadEndsTheTurn_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("metadataFirst");
        QTest::newRow("selected, clip unknown") << true << false;
        QTest::newRow("selected, clip known") << true << true;
        QTest::newRow("not selected") << false << false;
    }

    void aFailedDownloadEndsTheTurn()
    {
        QFETCH(bool, selected);
        QFETCH(bool, metadataFirst);
        LogCapture logs;
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        service.setAnswer(VIDEO, FakeService::Answer::withStatus(404));
        OffscreenWindow window;
        auto v = element(&window);
        v->e->setSelected(selected);
        v->e->startPlay();
        if (metadataFirst) {
            video.stream()->notify(Code::PlayStart);
            video.stream()->sendMetadata(10, 320, 240);
        }
        // Reaches the second after which the indicator is due. It shows only where no start of
        // playback was reported. The turn lasts 3000 ms, so the finish expected below comes from
        // the failure and not from the timer.
        clock.advance(1000);
        QCOMPARE(v->indicatorShown(), !metadataFirst);
        QVERIFY(waitFor(clock, [&] { return logs.contains("onIOError"); }));
        QVERIFY(!v->indicatorShown());
        QCOMPARE(v->finished.count(), selected ? 1 : 0);
        // The start is not announced for an element that is not selected, so a listener never sees
        // a start without its finish here.
        QCOMPARE(v->started.count(), selected ? 1 : 0);
        // The stop checks loaded again: a known clip resumes at the next
        // start, an unknown one opens stream and download again.
        QCOMPARE(v->e->isLoaded(), selected && metadataFirst);
        v->e->setSelected(true);
        v->e->startPlay();
        // Resuming a known clip keeps the one connection. In the other rows the start opens a
        // second one.
        QCOMPARE(video.connectionCount(), selected && metadataFirst ? 1 : 2);
        // The inequality says that exactly one of the two holds: either the clip is resumed or its
        // download runs again.
        QVERIFY(v->e->downloadItem()->loading() != (selected && metadataFirst));
    }

    // After a playback error the broken stream is not resumed: the next
    // turn opens it afresh.
    void aPlaybackErrorEndsTheTurnAndTheNextOneOpensAgain()
    {
        LogCapture logs;
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        OffscreenWindow window;
        auto v = element(&window);
        v->e->startPlay();
        ScriptedVideoStream *first = video.stream();
        first->notify(Code::PlayStart);
        first->sendMetadata(10, 320, 240);
        clock.runDue();
        QVERIFY(v->e->isLoaded());

        first->notify(Code::StreamNotFound);
        // The finish does not come from inside the stream's own notification but with the next due
        // work, so the stream is not stopped while it is still reporting.
        QCOMPARE(v->finished.count(), 0);
        clock.runDue();
        QCOMPARE(v->finished.count(), 1);
        // Dropping the loaded state is what makes the next start open a stream. If it stayed set,
        // the element would resume the broken one.
        QVERIFY(!v->e->isLoaded());
        QVERIFY(logs.contains("ERROR] [VideoElement#" + QString::number(v->e->debugId) + ".onVideoStateChanged] playbackError " + service.url(VIDEO)));
        QVERIFY(logs.contains("no longer loaded " + service.url(VIDEO)));

        v->e->setSelected(false);
        v->e->setSelected(true);
        v->e->startPlay();
        QCOMPARE(v->started.count(), 2);
        QCOMPARE(video.connectionCount(), 2);
        QVERIFY(video.stream() != first);
        QCOMPARE(video.stream()->count("play " + service.url(VIDEO)), 1);
        // Opening the source again has also cleared the error of the first stream.
        QVERIFY(!v->loader()->hasError());
    }

    // With the duration disabled the clip plays, but no turn exists: neither a stream error nor 10
    // s of playing announces anything. Stopping still pauses the stream.
    void withoutDurationNothingIsCounted()
    {
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        OffscreenWindow window;
        auto v = element(&window);
        v->e->setDisableDuration(true);
        // An unusable start point becomes 0 and does not reach the loader as NaN.
        v->e->setStart(qQNaN());
        QCOMPARE(v->e->start(), 0.0);
        v->e->startPlay();
        ScriptedVideoStream *s = video.stream();
        QVERIFY(!v->e->durationRunning());
        QCOMPARE(s->count("play " + service.url(VIDEO)), 1);
        QCOMPARE(v->loader()->startFrom(), 0.0);
        // NaN means that no end point is set.
        QVERIFY(std::isnan(v->loader()->endAt()));
        s->sendMetadata(10, 320, 240);
        s->notify(Code::StreamNotFound);
        clock.advance(10000);
        v->e->stopPlay();
        QVERIFY(s->calls.contains("pause"));
        QCOMPARE(v->started.count(), 0);
        QCOMPARE(v->finished.count(), 0);
    }

    // The setting is a percentage of which the leading number is read, so 80% gives 0.8. Values
    // above 100 are not clamped: 150 gives 1.5.
    void theVolumeComesFromTheItem_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<double>("volume");
        QTest::newRow("half") << "soundVolume=50" << 0.5;
        QTest::newRow("leading number") << "soundVolume=80%" << 0.8;
        QTest::newRow("above full") << "soundVolume=150" << 1.5;
        QTest::newRow("not a number") << "soundVolume=loud" << qQNaN();
        QTest::newRow("missing") << "other=1" << qQNaN();
    }

    void theVolumeComesFromTheItem()
    {
        QFETCH(QString, properties);
        QFETCH(double, volume);
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        OffscreenWindow window;
        // Built without a window on purpose, since what soundVolume() returns depends on the
        // loader. For a setting of 50 it is 50 as long as there is none, and 0.5 once the element
        // has its loader and has started.
        auto v = element(nullptr, 3000, properties);
        // Without its loader the element reads back the percentage.
        if (std::isnan(volume))
            QVERIFY(std::isnan(v->e->soundVolume()));
        else
            QCOMPARE(v->e->soundVolume(), volume * 100);
        window.add(v->e.get());
        v->e->startPlay();
        if (std::isnan(volume)) {
            QVERIFY(std::isnan(v->e->soundVolume()));
            // Without a setting the stream is not given any volume and keeps its own.
            QVERIFY(!video.stream()->calls.join(' ').contains("volume"));
        } else {
            QCOMPARE(v->e->soundVolume(), volume);
            QVERIFY(video.stream()->calls.contains("volume " + QString::number(volume)));
        }
        // Removing the item also removes the volume that came from it.
        v->e->setData(nullptr);
        QVERIFY(std::isnan(v->e->soundVolume()));
    }

    // None of these can drive a timer, so the turn lasts the default of 5000 ms: still running at
    // 4999, finished at 5000.
    void unusableDurationsKeepTheDefault_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<qint64>("delay");
        QTest::newRow("not a number") << qQNaN() << qint64(5000);
        QTest::newRow("negative") << -1000.0 << qint64(5000);
        QTest::newRow("infinite") << qInf() << qint64(5000);
    }

    void unusableDurationsKeepTheDefault()
    {
        QFETCH(double, duration);
        QFETCH(qint64, delay);
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        OffscreenWindow window;
        auto v = element(&window, duration);
        v->e->startPlay();
        clock.advance(delay - 1);
        QCOMPARE(v->finished.count(), 0);
        clock.advance(1);
        QCOMPARE(v->finished.count(), 1);
    }

    // 1e300 is finite and therefore accepted, but far beyond what an integer number of
    // milliseconds can hold. The conversion must not wrap round to a short or negative delay,
    // which would end the turn at once.
    void aHugeDurationRunsOn()
    {
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        OffscreenWindow window;
        auto v = element(&window, 1e300);
        v->e->startPlay();
        QVERIFY(v->e->durationRunning());
        clock.advance(20000);
        QCOMPARE(v->finished.count(), 0);
        QVERIFY(v->e->durationRunning());
    }

    void addresses()
    {
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        LogCapture logs(LogLevel::INFO);
        auto v = element(nullptr);
        QVERIFY(logs.contains("set url] new value " + service.url(VIDEO)));
        // Kept only to be compared with later, to see whether the download was registered anew.
        auto *held = v->e->downloadItem();
        // The same address again changes nothing until the loader exists ...
        v->e->setUrl(service.url(VIDEO));
        QCOMPARE(v->e->downloadItem(), held);
        // ... and, while it has no source, registers the download again.
        OffscreenWindow window;
        window.add(v->e.get());
        v->e->setUrl(service.url(VIDEO));
        QVERIFY(v->e->downloadItem() != held);
        // The new registration has replaced the old one and not joined it.
        QCOMPARE(queue.items().size(), 1);

        v->e->startPlay();
        // The loader has a source by now, so repeating the address changes nothing and is not
        // logged either. The two logged lines are the first address and the repeated one before
        // the start.
        v->e->setUrl(service.url(VIDEO));
        QCOMPARE(queue.items().size(), 1);
        QCOMPARE(logs.count("set url] new value"), 2);

        // A new address makes the next start open it.
        video.stream()->sendMetadata(10, 320, 240);
        clock.runDue();
        QVERIFY(v->e->isLoaded());
        // The clip was loaded, but for the old address. Without resetting that state the next
        // start would resume the wrong clip.
        v->e->setUrl(service.url("/PlayerBackend/creative/get/w.mp4"));
        QVERIFY(!v->e->isLoaded());
        v->e->startPlay();
        QCOMPARE(v->loader()->source(), service.url("/PlayerBackend/creative/get/w.mp4"));

        // An empty one stops the element and forgets the address.
        video.stream()->clearCalls();
        // A Flash element ignores an empty address, whereas a video element gives up its address,
        // its turn and the playing stream.
        v->e->setUrl(QString());
        QVERIFY(v->e->url().isEmpty());
        QVERIFY(!v->e->durationRunning());
        QVERIFY(video.stream()->calls.contains("pause"));
    }

    void aLoaderOffTheStageStartsPlayingWhenItJoins()
    {
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        auto v = element(nullptr);
        // Creates the loader without a stage, which normally comes together with the window.
        QVERIFY(v->e->createSkin());
        v->e->startPlay();
        ScriptedVideoStream *s = video.stream();
        s->sendMetadata(10, 320, 240);
        clock.advance(3000);
        QCOMPARE(v->finished.count(), 1);

        s->clearCalls();
        v->e->startPlay();
        QCOMPARE(v->started.count(), 2);
        // The turn is counted, but the stream is left alone as long as there is no stage to play
        // on.
        QVERIFY(s->calls.isEmpty());
        OffscreenWindow window;
        // Joining the stage makes up for the held start: the clip is resumed and set to its start
        // point, and then the surface is attached.
        window.add(v->e.get());
        // Its own skin comes with the stage, and the picture's surface.
        QCOMPARE(s->calls, (QStringList{"resume", "seek 0", "attach"}));
    }

    void finalizeReleasesDownloadAndTimer()
    {
        VirtualClock clock;
        ScriptedVideo video;
        LoaderManager queue(false);
        OffscreenWindow window;
        auto v = element(&window);
        v->e->startPlay();
        // Stops before finalizing, so the stream is already paused and the calls compared below
        // can only come from what follows.
        v->e->stopPlay();
        QCOMPARE(queue.items().size(), 1);
        v->e->finalize();
        QCOMPARE(queue.items().size(), 0);
        QVERIFY(!v->e->durationRunning());
        ScriptedVideoStream *s = video.stream();
        s->clearCalls();
        // A finalized element must neither count a turn nor touch the stream, even if the playlist
        // still calls it.
        v->e->startPlay();
        v->e->stopPlay();
        clock.advance(5000);
        // The stream stays as the last stop left it.
        QVERIFY(s->calls.isEmpty());
        QCOMPARE(v->finished.count(), 0);
    }
};

TOLMAREN_TEST_MAIN(TestVideoElement)
#include "tst_videoelement.moc"
