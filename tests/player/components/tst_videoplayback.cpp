// Real playback of the video element through Qt Multimedia, in real time,
// with the pictures drawn by the skin's surface on OpenGL, so it runs under
// TOLMAREN_TEST_XVFB. The clips are 2 s, red for the first second
// and blue for the second, served by the fake service. Streamed over HTTP,
// GStreamer's WebM reader does not seek, so the WebM clip plays from the
// file cache (where seeks work) and the MP4 clip from the network.
#include "manager/LoaderManager.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/components/VideoElement.h"
#include "player/components/VideoLoader.h"
#include "player/model/PlaylistItemVO.h"
#include "support/EventLoopWait.h"
#include "support/FrameColour.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"
#include "utils/CacheUtil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

#include <dlfcn.h>

using tolmaren::manager::LoaderManager;
using tolmaren::platform::Scheduler;
using tolmaren::platform::SkinnableComponent;
using tolmaren::player::components::VideoElement;
using tolmaren::player::model::PlaylistItemVO;
using tolmaren::test::FakeService;
using tolmaren::test::FrameColour;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::TempUserFolder;
using tolmaren::utils::CacheUtil;
using tolmaren::test::frameColour;
using tolmaren::test::runFor;
using tolmaren::test::waitUntil;

namespace {
QByteArray fixture(const QString &name)
{
    QFile f(qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/video/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pictures that reach the element's surface, and the colours they had,
// in order of change.
struct Pictures {
    int frames = 0;
    QList<FrameColour> changes;

    void watch(VideoElement &e)
    {
        auto *sink = e.videoContainer()->videoObject()->property("videoSink").value<QVideoSink *>();
        QVERIFY(sink);
        QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [this](const QVideoFrame &f) {
            if (!f.isValid())
                return;
            ++frames;
            const FrameColour c = frameColour(f);
            if (changes.isEmpty() || changes.last() != c)
                changes << c;
        });
    }
};
} // namespace

class TestVideoPlayback : public QObject
{
    Q_OBJECT

    FakeService service;

    QString address(const QString &file) const { return service.url(QStringLiteral("/PlayerBackend/creative/get/") + file); }

private slots:
    void initTestCase()
    {
        Scheduler::useRealTime();
        // GStreamer's GL thread leaves state in Mesa's driver; the driver is
        // unloaded at exit before the leak check, which would then find that
        // state unreachable. Kept loaded, its globals still reach it.
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
        QVERIFY(service.listen());
        for (const QString &file : {QStringLiteral("redblue.mp4"), QStringLiteral("redblue.webm")}) {
            const QByteArray bytes = fixture(file);
            QVERIFY(!bytes.isEmpty());
            service.setAnswer(QStringLiteral("/PlayerBackend/creative/get/") + file,
                              FakeService::Answer::ok(bytes, file.endsWith(QLatin1String("mp4")) ? "video/mp4" : "video/webm"));
        }
    }

    // Two turns of a lone video of 3 s: the 2 s clip loops within a turn,
    // the second turn resumes it, and each ends on time.
    void playsTurnsOnTime_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("cached");
        QTest::newRow("mp4 streamed") << "redblue.mp4" << false;
        QTest::newRow("webm from the cache") << "redblue.webm" << true;
    }

    void playsTurnsOnTime()
    {
        QFETCH(QString, file);
        QFETCH(bool, cached);
        TempUserFolder folder;
        LoaderManager queue(cached);
        if (cached)
            QVERIFY(CacheUtil::cacheBytesToFile(fixture(file), address(file)));
        service.clearRequests();
        OffscreenWindow window(320, 240);
        VideoElement e;
        e.setMediaDuration(3000);
        e.setUrl(address(file));
        e.setData(std::make_shared<PlaylistItemVO>());
        e.setShowLoadingProgress(true);
        window.add(&e);
        e.setWidth(320);
        e.setHeight(240);
        e.setSelected(true);
        Pictures pictures;
        pictures.watch(e);
        QSignalSpy started(&e, &VideoElement::startDurationPlay);
        QSignalSpy finished(&e, &VideoElement::finishDurationPlay);

        for (int turn = 1; turn <= 2; ++turn) {
            QElapsedTimer elapsed;
            elapsed.start();
            e.startPlay();
            QCOMPARE(started.count(), turn);
            if (turn == 1) {
                // The pictures show, fitted in the clip's proportions: 320 x 213.
                QVERIFY(waitUntil([&] { return window.pixelIs(160, 120, Qt::red, 40); }));
                QVERIFY(window.pixelIs(160, 10, Qt::black, 40));
                QVERIFY(waitUntil([&] { return window.pixelIs(160, 120, Qt::blue, 40); }));
            }
            QVERIFY(waitUntil([&] { return finished.count() == turn; }, 15000));
            QVERIFY2(elapsed.elapsed() >= 3000, qPrintable(QString::number(elapsed.elapsed())));
            QVERIFY2(elapsed.elapsed() < 9000, qPrintable(QString::number(elapsed.elapsed())));
        }
        QVERIFY(e.isLoaded());
        QVERIFY(qAbs(e.videoContainer()->duration() - 2.0) < 0.1);
        QCOMPARE(e.videoContainer()->videoWidth(), 96.0);
        QVERIFY(pictures.frames > 10);
        // Red, blue, and red again: the clip went back to its start.
        const int firstBlue = int(pictures.changes.indexOf(FrameColour::Blue));
        QVERIFY2(firstBlue >= 0 && pictures.changes.indexOf(FrameColour::Red, firstBlue) > firstBlue,
                 qPrintable(QString::number(pictures.changes.size())));
        QVERIFY(!e.lbLoading()->isVisible());
        QCOMPARE(e.videoContainer()->source(), cached ? CacheUtil::getFilePath(address(file)) : address(file));
        QCOMPARE(service.requestCount(QStringLiteral("/PlayerBackend/creative/get/") + file) > 0, !cached);
    }

    // A clip streamed at its first turn while its file fills the cache plays
    // that file from its second turn on: the stream it leaves is let go
    // without asking the server again (Qt's stop() would seek it back to
    // its start over the network), and the turn sends no request.
    void secondTurnFromTheCacheAsksNothing()
    {
        TempUserFolder folder;
        LoaderManager queue(true);
        const QString file = QStringLiteral("redblue.mp4");
        service.clearRequests();
        OffscreenWindow window(320, 240);
        VideoElement e;
        // Shorter than the clip: its loop seeks no more data in the turn.
        e.setMediaDuration(1500);
        e.setUrl(address(file));
        window.add(&e);
        e.setSelected(true);
        Pictures pictures;
        pictures.watch(e);
        QSignalSpy finished(&e, &VideoElement::finishDurationPlay);
        e.startPlay();
        QVERIFY(waitUntil([&] { return finished.count() == 1; }, 15000));
        QVERIFY(waitUntil([&] { return CacheUtil::isCached(address(file)); }));
        QCOMPARE(e.videoContainer()->source(), address(file));
        // What the paused stream still asks for before its next turn counts
        // for this one.
        runFor(1000);
        const int streamed = service.requestCount(QStringLiteral("/PlayerBackend/creative/get/") + file);
        QVERIFY(streamed > 0);

        pictures.changes.clear();
        e.startPlay();
        QCOMPARE(e.videoContainer()->source(), CacheUtil::getFilePath(address(file)));
        QVERIFY(waitUntil([&] { return pictures.changes.contains(FrameColour::Red); }));
        QVERIFY(waitUntil([&] { return finished.count() == 2; }, 15000));
        QCOMPARE(service.requestCount(QStringLiteral("/PlayerBackend/creative/get/") + file), streamed);
    }

    // A video answered 404: each turn asks twice (its download and its
    // stream, neither again) and logs one ERROR line, the stream's failure
    // of the same opening coming as a DEBUG one.
    void missingVideoAsksOnceForEachUse()
    {
        const QString path = QStringLiteral("/PlayerBackend/creative/get/missing.mp4");
        service.setAnswer(path, FakeService::Answer::withStatus(404));
        service.clearRequests();
        TempUserFolder folder;
        LoaderManager queue(true);
        tolmaren::test::LogCapture logs;
        OffscreenWindow window(320, 240);
        VideoElement e;
        e.setMediaDuration(3000);
        e.setUrl(service.url(path));
        window.add(&e);
        e.setSelected(true);
        QSignalSpy finished(&e, &VideoElement::finishDurationPlay);
        for (int turn = 1; turn <= 2; ++turn) {
            logs.clear();
            // Each failure ends the turn of an element that stays selected.
            const int before = int(finished.count());
            e.startPlay();
            QVERIFY(waitUntil([&] { return finished.count() > before; }, 15000));
            // Both failures have come.
            QVERIFY(waitUntil([&] { return logs.contains("onIOError") && logs.contains("onVideoStateChanged"); }, 15000));
            runFor(300);
            QCOMPARE(service.requestCount(path), 2 * turn);
            QVERIFY2(logs.count("[ERROR]") == 1, qPrintable(logs.lines().join(u'\n')));
        }
    }

    // The video of a creative cut to start at 5 s shows no earlier picture,
    // on its first turn, streamed while its file fills the cache, and on
    // its second, from the cached file.
    void creativeVideoStartsAtItsStartPoint()
    {
        const QString path = QStringLiteral("/PlayerBackend/creative/get/cut.mp4");
        service.setAnswer(path, FakeService::Answer::ok(fixture("fullhd-h264.mp4"), "video/mp4"));
        TempUserFolder folder;
        LoaderManager queue(true);
        OffscreenWindow window(320, 240);
        VideoElement e;
        e.setDisableDuration(true);
        e.setStart(5);
        e.setEnd(8);
        e.setUrl(service.url(path));
        window.add(&e);
        e.setSelected(true);
        auto *sink = e.videoContainer()->videoObject()->property("videoSink").value<QVideoSink *>();
        QList<qint64> shown;
        connect(sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame &f) {
            if (f.isValid())
                shown << f.startTime();
        });
        for (int turn = 1; turn <= 2; ++turn) {
            shown.clear();
            e.startPlay();
            QVERIFY(waitUntil([&] { return shown.size() >= 10; }, 15000));
            e.stopPlay();
            QVERIFY2(shown.first() >= 4900000, qPrintable(QStringLiteral("turn %1: %2 us").arg(turn).arg(shown.first())));
            QVERIFY(waitUntil([&] { return CacheUtil::isCached(service.url(path)); }));
        }
        QCOMPARE(e.videoContainer()->source(), CacheUtil::getFilePath(service.url(path)));
    }

    // GStreamer fails now and then at start or seek: a row of short turns of
    // two videos, each opened afresh with a start point, must all play.
    void manyOpeningsInARow()
    {
        TempUserFolder folder;
        LoaderManager queue(true);
        QVERIFY(CacheUtil::cacheBytesToFile(fixture("redblue.webm"), address("redblue.webm")));
        OffscreenWindow window(320, 240);
        VideoElement e;
        e.setMediaDuration(700);
        e.setStart(1.2);
        window.add(&e);
        e.setSelected(true);
        Pictures pictures;
        pictures.watch(e);
        QSignalSpy finished(&e, &VideoElement::finishDurationPlay);
        for (int turn = 0; turn < 8; ++turn) {
            e.setUrl(address(turn % 2 ? "redblue.webm" : "redblue.mp4"));
            pictures.changes.clear();
            e.startPlay();
            QVERIFY(waitUntil([&] { return finished.count() == turn + 1; }));
            QVERIFY2(pictures.changes.contains(FrameColour::Blue), qPrintable(QString::number(turn)));
        }
    }
};

TOLMAREN_TEST_MAIN(TestVideoPlayback)
#include "tst_videoplayback.moc"
