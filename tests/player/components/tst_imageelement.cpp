/*
 * Takes an image element through its turns: it registers a download, waits for the first start,
 * shows the picture, then counts its duration and signals the end. Downloads are real requests to
 * a fake service and are polled in real time, while durations and deadlines run on a virtual clock
 * that the tests advance by hand. Both queue and user folder are made anew for each test. The
 * elements are not handed the queue; they reach the current one themselves, so it must exist
 * before an address is set.
 */
#include "manager/LoaderManager.h"
#include "platform/net/DownloadItem.h"
#include "platform/ui/ImageControl.h"
#include "player/components/ImageElement.h"
#include "player/PlayFixture.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"
#include "utils/CacheUtil.h"

#include <QSignalSpy>

using namespace tolmaren;
using manager::LoaderManager;
using platform::DownloadItem;
using player::components::ImageElement;
using test::FakeService;

namespace {
// Upper bound in real milliseconds for steps that wait on the network or on decoding. It has no
// part in the virtual durations.
constexpr int IO_WAIT = 15000;
const QString PICTURE = QStringLiteral("/PlayerBackend/creative/get/101.png");

// Two frames of one pixel: red, then blue.
const QByteArray TWO_FRAME_GIF = QByteArray::fromHex(
    "474946383961" "01000100" "800000" "ff0000" "0000ff"
    "21f90400" "0a000000" "2c00000000" "01000100" "00" "02" "024401" "00"
    "21f90400" "0a000000" "2c00000000" "01000100" "00" "02" "024c01" "00"
    "3b");

// One element on the stage, listened to.
struct Shown {
    // Order matters: the spies are built on a finished element, and at the end they go first, then
    // the element, then the window it was shown in.
    test::OffscreenWindow window;
    ImageElement element;
    QSignalSpy started{&element, &ImageElement::startDurationPlay};
    QSignalSpy finished{&element, &ImageElement::finishDurationPlay};

    explicit Shown(int width = 200, int height = 100)
        : window(width, height)
    {
        element.setSize(QSizeF(width, height));
        element.setShowLoadingProgress(true);
    }
    // Kept apart from the constructor, so that a test can set address and duration before the
    // element enters the window.
    void show() { window.add(&element); }
    // The label can be null, which counts as not shown.
    bool indicatorShown() const { return element.lbLoading() && element.lbLoading()->isVisible(); }
};
} // namespace

class TestImageElement : public QObject
{
    Q_OBJECT
    FakeService service;
    std::unique_ptr<test::TempUserFolder> home;
    std::unique_ptr<LoaderManager> queue;
    // One clock serves all tests and is not set back between them, so tests advance it by steps
    // and do not rely on its reading.
    test::VirtualClock clock;

    void makeQueue(bool cache)
    {
        // The old queue is destroyed before the new one is built. With the assignment alone both
        // would exist for a moment.
        queue.reset();
        queue = std::make_unique<LoaderManager>(cache);
    }
    QString address(const QString &path = PICTURE) const { return service.url(path); }

private slots:
    void initTestCase()
    {
        QVERIFY(service.listen());
        test::useSkinEngine(this);
    }
    void init()
    {
        home = std::make_unique<test::TempUserFolder>();
        service.clearAnswers();
        service.clearRequests();
        // Starts without the cache; a test that wants it calls makeQueue(true) before it sets an
        // address.
        makeQueue(false);
    }
    void cleanup()
    {
        // The queue goes first. Then the deletions that were put off are carried out while the
        // user folder still exists, and the folder goes last.
        queue.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        home.reset();
    }

    void heldUntilFirstStartThenCounts()
    {
        service.setAnswer(PICTURE, FakeService::Answer::ok(test::pictureBytes(Qt::green), "image/png"));
        Shown s;
        s.element.setMediaDuration(3000);
        s.element.setUrl(address());
        // Setting the address registers a download that is ready but not started; the service sees
        // no request until startPlay().
        QCOMPARE(queue->items().size(), 1);
        QCOMPARE(s.element.downloadItem()->state(), DownloadItem::State::Ready);
        // Shown while it has not loaded.
        s.show();
        QVERIFY(s.indicatorShown());
        QCOMPARE(service.requestCount(), 0);

        s.element.setSelected(true);
        s.element.startPlay();
        QVERIFY(s.indicatorShown());
        QTRY_VERIFY_WITH_TIMEOUT(s.element.isLoaded(), IO_WAIT);
        QCOMPARE(s.started.count(), 1);
        QVERIFY(!s.indicatorShown());
        QVERIFY(s.element.durationRunning());
        // The two steps meet the bound exactly: nothing at 2999 ms, the end at 3000 ms. The clock
        // stands still while the picture loads, so the count starts from zero.
        clock.advance(2999);
        QCOMPARE(s.finished.count(), 0);
        clock.advance(1);
        QCOMPARE(s.finished.count(), 1);

        // Later turns count at once from the picture it holds.
        s.element.startPlay();
        QCOMPARE(s.started.count(), 2);
        clock.advance(3000);
        QCOMPARE(s.finished.count(), 2);
        // Two turns were played from a single request.
        QCOMPARE(service.requestCount(PICTURE), 1);
    }

    void failedLoadFinishesAndRetries_data()
    {
        QTest::addColumn<bool>("undecodable");
        QTest::addColumn<bool>("cache");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("logged");
        // The columns say how the load fails and whether the element is selected. Both kinds of
        // failure must leave an error in the log, but an unselected element must not report that
        // its turn is over.
        QTest::newRow("download fails, selected") << false << false << true << "[ImageElement#";
        QTest::newRow("download fails, not selected") << false << false << false << "onIOError";
        QTest::newRow("bytes do not decode, selected") << true << false << true << "onDecodeError";
        QTest::newRow("cached bytes do not decode") << true << true << true << "onDecodeError";
        QTest::newRow("bytes do not decode, not selected") << true << false << false << "onDecodeError";
    }
    void failedLoadFinishesAndRetries()
    {
        QFETCH(bool, undecodable);
        QFETCH(bool, cache);
        QFETCH(bool, selected);
        QFETCH(QString, logged);
        // Replaces the queue from init(), and must do so before setUrl() registers the download in
        // it.
        makeQueue(cache);
        test::LogCapture capture;
        // In the first case the download succeeds with a picture's content type and the failure
        // comes in decoding; in the second the download itself fails.
        service.setAnswer(PICTURE, undecodable ? FakeService::Answer::ok("<html>not a picture</html>", "image/png")
                                               : FakeService::Answer::withStatus(404));
        Shown s;
        s.element.setUrl(address());
        s.show();
        s.element.setSelected(selected);
        s.element.startPlay();
        QTRY_VERIFY_WITH_TIMEOUT(!s.indicatorShown(), IO_WAIT);
        QVERIFY(capture.contains(logged));
        QVERIFY(capture.contains(QStringLiteral("[ERROR]")));
        QVERIFY(!s.element.isLoaded());
        QCOMPARE(s.started.count(), 0);
        // A selected element ends its turn at once, so a broken picture does not hold up what
        // follows. An unselected one has no turn to end.
        QCOMPARE(s.finished.count(), selected ? 1 : 0);
        QVERIFY(!s.element.durationRunning());

        // The next turn downloads again, from the network even when a bad
        // copy sits in the cache.
        if (cache)
            QVERIFY(utils::CacheUtil::isCached(address()));
        service.setAnswer(PICTURE, FakeService::Answer::ok(test::pictureBytes(Qt::blue), "image/png"));
        s.element.setSelected(true);
        s.element.startPlay();
        QVERIFY(s.indicatorShown());
        QTRY_VERIFY_WITH_TIMEOUT(s.element.isLoaded(), IO_WAIT);
        // One request for the failure and one for the good picture. In the cached case a count of
        // 1 would mean that the bad copy had been read again.
        QCOMPARE(service.requestCount(PICTURE), 2);
        QCOMPARE(s.started.count(), 1);
    }

    void deselectedWhileLoadingAnnouncesNothing()
    {
        FakeService::Answer held = FakeService::Answer::ok(test::pictureBytes(Qt::red), "image/png");
        held.hold = true;
        service.setAnswer(PICTURE, held);
        Shown s;
        s.element.setUrl(address());
        s.show();
        s.element.setSelected(true);
        s.element.startPlay();
        // Waits until the service holds the request, so that the element is deselected in the
        // middle of a load.
        QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 1, IO_WAIT);
        // A second start while it loads starts the same download: no new request.
        s.element.startPlay();
        s.element.setSelected(false);
        s.element.stopPlay();
        QVERIFY(!s.indicatorShown());
        service.releaseAll();
        // Stopping does not cancel the download: the picture still arrives and is kept, but its
        // turn is over, so neither signal comes.
        QTRY_VERIFY_WITH_TIMEOUT(s.element.isLoaded(), IO_WAIT);
        QCOMPARE(s.started.count(), 0);
        clock.advance(10000);
        QCOMPARE(s.finished.count(), 0);

        s.element.setSelected(true);
        s.element.startPlay();
        // The count rises at once, without a wait, as the picture is already held.
        QCOMPARE(s.started.count(), 1);
        QCOMPARE(service.requestCount(PICTURE), 1);
    }

    void tricklingPictureEndsItsTurnAndLoadsForTheNext()
    {
        test::LogCapture capture;
        const QByteArray picture = test::pictureBytes(Qt::red);
        FakeService::Answer trickled = FakeService::Answer::ok(picture, "image/png");
        // All but the last 20 bytes come at once and the rest slowly, so the download keeps moving
        // but is unfinished when the deadline passes.
        trickled.trickleAfter = picture.size() - 20;
        trickled.trickleEveryMs = 40;
        service.setAnswer(PICTURE, trickled);
        Shown s;
        s.element.setMediaDuration(5000);
        s.element.setUrl(address());
        s.show();
        s.element.setSelected(true);
        s.element.startPlay();
        QTRY_COMPARE_WITH_TIMEOUT(service.requestCount(PICTURE), 1, IO_WAIT);
        // The virtual clock jumps ahead while the bytes trickle in real time. The turn ends at
        // 15000 ms, with 14999 ms still too early.
        clock.advance(14999);
        QCOMPARE(s.finished.count(), 0);
        clock.advance(1);
        QCOMPARE(s.finished.count(), 1);
        QVERIFY(capture.contains(QStringLiteral("not loaded 15000 ms after its turn began")));
        QVERIFY(!s.indicatorShown());
        s.element.stopPlay();
        s.element.setSelected(false);
        // Even with the display released the download stays with the element.
        s.element.releaseDisplay();

        // The download goes on; the next turn waits on the same one.
        QVERIFY(s.element.downloadItem()->loading());
        s.element.setSelected(true);
        s.element.startPlay();
        QTRY_VERIFY_WITH_TIMEOUT(s.element.isLoaded(), IO_WAIT);
        QCOMPARE(s.started.count(), 1);
        QCOMPARE(service.requestCount(PICTURE), 1);
        // 15000 ms covers the picture's own 5000 ms and a full deadline. The count goes from 1 to
        // 2 and not to 3, so a loaded picture ends its turn once and leaves no deadline behind.
        clock.advance(15000);
        QCOMPARE(s.finished.count(), 2);
        QVERIFY(!s.element.turnDeadlinePending());
    }

    void disabledDurationOnlyShows()
    {
        service.setAnswer(PICTURE, FakeService::Answer::ok(test::pictureBytes(Qt::red), "image/png"));
        Shown s;
        s.element.setDisableDuration(true);
        s.element.setUrl(address());
        s.show();
        s.element.setSelected(true);
        s.element.startPlay();
        QTRY_VERIFY_WITH_TIMEOUT(s.element.isLoaded(), IO_WAIT);
        // With the duration enabled, a start on a loaded picture would begin counting at once;
        // here it must not.
        s.element.startPlay();
        QVERIFY(!s.element.durationRunning());
        clock.advance(10000);
        s.element.stopPlay();
        // Neither signal came, yet the picture stays on the stage after stopPlay().
        QCOMPARE(s.started.count() + s.finished.count(), 0);
        QVERIFY(s.window.pixelIs(100, 50, Qt::red));
    }

    void addressChanges()
    {
        Shown s;
        s.element.setUrl(address());
        DownloadItem *first = s.element.downloadItem();
        // The same address, or none, registers nothing.
        s.element.setUrl(address());
        s.element.setUrl(QString());
        QCOMPARE(s.element.downloadItem(), first);
        QCOMPARE(queue->items().size(), 1);

        // Two elements of one address: dropping one keeps the other's download.
        ImageElement twin;
        twin.setUrl(address());
        QCOMPARE(queue->items().size(), 2);
        s.element.setUrl(address(QStringLiteral("/PlayerBackend/creative/get/102.png")));
        // The count stays at 2: the element's old download left the queue as the new one entered,
        // and the twin's is untouched.
        QCOMPARE(queue->items().size(), 2);
        QVERIFY(queue->items().contains(twin.downloadItem()));
        // The old download may be gone by now, so just its pointer is compared and nothing is read
        // through it.
        QVERIFY(!queue->items().contains(first));

        s.element.finalize();
        twin.finalize();
        QVERIFY(queue->items().isEmpty());
        // A finalized element ignores a start: no request goes out and no signal comes.
        s.element.setSelected(true);
        s.element.startPlay();
        QCOMPARE(service.requestCount(), 0);
        QCOMPARE(s.started.count(), 0);
    }

    void picturesAreLetterboxed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QList<QPoint>>("inside");
        QTest::addColumn<QList<QPoint>>("bars");
        // In the 200 by 100 window a square picture becomes 100 by 100 and covers x from 50 to
        // 150, leaving bars that hold 25 and 175. The points at 55 and 145 are just inside its
        // edges.
        const QList<QPoint> pillar{QPoint(25, 50), QPoint(175, 50)};
        const QList<QPoint> middle{QPoint(100, 50), QPoint(55, 10), QPoint(145, 90)};
        QTest::newRow("png, square") << test::pictureBytes(Qt::green, QSize(64, 64)) << QColor(Qt::green) << middle << pillar;
        QTest::newRow("jpeg, square") << test::pictureBytes(Qt::blue, QSize(64, 64), "jpg") << QColor(Qt::blue) << middle << pillar;
        QTest::newRow("gif, first frame") << TWO_FRAME_GIF << QColor(Qt::red) << middle << pillar;
        // 80 by 20 grows 2.5 times to 200 by 50 and covers y from 25 to 75, so here the bars are
        // above and below.
        QTest::newRow("png, wide") << test::pictureBytes(Qt::yellow, QSize(80, 20)) << QColor(Qt::yellow)
                                   << QList<QPoint>{QPoint(5, 50), QPoint(195, 30), QPoint(100, 70)}
                                   << QList<QPoint>{QPoint(100, 10), QPoint(100, 90)};
    }
    void picturesAreLetterboxed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QColor, colour);
        QFETCH(QList<QPoint>, inside);
        QFETCH(QList<QPoint>, bars);
        // The content type says nothing of a picture, so the format has to be told from the bytes.
        service.setAnswer(PICTURE, FakeService::Answer::ok(bytes, "application/octet-stream"));
        Shown s;
        s.element.setUrl(address());
        s.show();
        s.element.setSelected(true);
        s.element.startPlay();
        QTRY_VERIFY_WITH_TIMEOUT(s.element.isLoaded(), IO_WAIT);
        const QImage grab = s.window.grab();
        // The tolerance leaves room for JPEG's losses; the bars hold no picture and must be
        // exactly black.
        for (const QPoint &p : inside)
            QVERIFY2(qAbs(grab.pixelColor(p).red() - colour.red()) < 12 && qAbs(grab.pixelColor(p).blue() - colour.blue()) < 12
                         && qAbs(grab.pixelColor(p).green() - colour.green()) < 12,
                     qPrintable(QStringLiteral("%1,%2 is %3").arg(p.x()).arg(p.y()).arg(grab.pixelColor(p).name())));
        for (const QPoint &p : bars)
            QVERIFY2(grab.pixelColor(p) == QColor(Qt::black), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }
};

TOLMAREN_TEST_MAIN(TestImageElement)
#include "tst_imageelement.moc"
