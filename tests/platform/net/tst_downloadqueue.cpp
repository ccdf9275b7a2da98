/*
 * These tests drive DownloadQueue and its DownloadItems against an in-process FakeService and
 * check what comes back through signals, state, content and the sink. A typical test sets an
 * answer on the service, adds an item, attaches Spies, calls load() and lets the event loop run
 * until complete or error arrives. Spies have to be attached before load() so that an outcome
 * given too early is counted as well. The service is one member shared by the tests, and init()
 * empties it before each of them. Where a test needs minutes to pass, it moves a VirtualClock by
 * hand while the bytes still travel in real time.
 */
#include "platform/net/DownloadQueue.h"
#include "support/TempUserFolder.h"
#include "support/VirtualClock.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QFile>
#include <QSignalSpy>

using namespace tolmaren::platform;
using tolmaren::test::FakeService;
using tolmaren::test::TempUserFolder;

namespace {
// Upper bound in real milliseconds for one wait. The waits poll and return as soon as their
// condition holds, so only a failing test spends it all.
constexpr int IO_WAIT = 15000;

// Counts both outcomes of one item, so that a test can check that exactly one came, or none at
// all.
struct Spies {
    explicit Spies(DownloadItem *item)
        : complete(item, &DownloadItem::complete)
        , error(item, &DownloadItem::error)
    {
    }
    int total() const { return int(complete.count() + error.count()); }
    // Returns at once if an outcome is already recorded, and false when none comes within IO_WAIT.
    // After a second load() on the same item it therefore proves nothing, because the first
    // outcome still counts.
    bool wait() { return total() > 0 || QTest::qWaitFor([&] { return total() > 0; }, IO_WAIT); }
    QSignalSpy complete;
    QSignalSpy error;
};

// Records what a download hands to its sink.
struct RecordingSink : DownloadSink {
    // Not owned: the list belongs to the test, which reads it after the sink has moved into the
    // item.
    QStringList *events;
    explicit RecordingSink(QStringList *e) : events(e) {}
    // Notes only the kind of source, since the port and the folder differ between runs. The answer
    // is false for a local file and true for anything else.
    bool begin(const QUrl &source) override
    {
        *events << QStringLiteral("begin ") + (source.isLocalFile() ? QStringLiteral("file") : QStringLiteral("network"));
        return !source.isLocalFile();
    }
    void write(const QByteArray &chunk) override { *events << QStringLiteral("write %1").arg(chunk.size()); bytes += chunk; }
    void commit() override { *events << QStringLiteral("commit"); }
    // Drops the collected bytes too, so bytes is only worth comparing after a commit.
    void discard() override { *events << QStringLiteral("discard"); bytes.clear(); }
    QByteArray bytes;
};
} // namespace

class TestDownloadQueue : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. The service object stays
    // the same throughout, so listen() has to succeed again when it is already listening.
    void init()
    {
        QVERIFY(service.listen());
        service.clearAnswers();
        service.clearRequests();
    }

    // Rows that begin with a slash become addresses on the service, the others are used as they
    // stand. Nothing is set for /missing, so the service's reply to an unknown path is the failure
    // there.
    void outcomesComeLaterFromTheEventLoop_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("completes");
        QTest::newRow("answer") << "/ok" << true;
        QTest::newRow("error answer") << "/missing" << false;
        QTest::newRow("bad address") << "::" << false;
        QTest::newRow("unknown scheme") << "nope://host/x" << false;
    }

    void outcomesComeLaterFromTheEventLoop()
    {
        QFETCH(QString, path);
        QFETCH(bool, completes);
        service.setAnswer("/ok", FakeService::Answer::ok("bytes"));
        DownloadQueue queue(QStringLiteral("q"));
        DownloadItem *item = queue.add(path.startsWith(QLatin1Char('/')) ? service.url(path) : path);
        Spies spies(item);
        item->load();
        // The event loop has not run since load(), so an outcome here would have been emitted from
        // inside load() itself. Even an address that can never work must first show as loading and
        // fail later.
        QCOMPARE(spies.total(), 0);
        QVERIFY(item->loading());
        QVERIFY(spies.wait());
        QCOMPARE(spies.complete.count(), completes ? 1 : 0);
        QCOMPARE(spies.error.count(), completes ? 0 : 1);
        if (completes) {
            QCOMPARE(item->content(), QByteArray("bytes"));
            QCOMPARE(item->state(), DownloadItem::State::Completed);
        } else {
            QCOMPARE(item->fault().kind, HttpFault::Kind::InputOutput);
            QCOMPARE(item->state(), DownloadItem::State::Failed);
        }
    }

    // A failed item is not used up: load() on the same object sends a new request, and its success
    // replaces the failure.
    void loadAgainAfterAFailure()
    {
        service.setAnswer("/flaky", FakeService::Answer::withStatus(503));
        DownloadQueue queue(QStringLiteral("q"));
        DownloadItem *item = queue.add(service.url("/flaky"));
        Spies spies(item);
        item->load();
        QVERIFY(spies.wait());
        QCOMPARE(spies.error.count(), 1);
        QVERIFY(item->fault().text().contains(QStringLiteral("503")));

        service.setAnswer("/flaky", FakeService::Answer::ok("now"));
        item->load();
        // wait() would return at once here, because the 503 is already counted, so the test waits
        // for the complete signal itself.
        QTRY_COMPARE_WITH_TIMEOUT(spies.complete.count(), 1, IO_WAIT);
        QCOMPARE(item->content(), QByteArray("now"));
        // Still the one error of the first attempt; the second load() added none.
        QCOMPARE(spies.error.count(), 1);
    }

    // A TLS failure has to arrive as a security fault and not be folded into the InputOutput kind
    // that the other failures here carry.
    void securityErrorKeepsItsKind()
    {
        QVERIFY(service.listenTls());
        DownloadQueue queue(QStringLiteral("q"));
        DownloadItem *item = queue.add(service.tlsUrl("/x"));
        Spies spies(item);
        item->load();
        QVERIFY(spies.wait());
        QCOMPARE(spies.error.count(), 1);
        QVERIFY(item->fault().isSecurity());
    }

    void stopHoldsAndLoadStartsAgain()
    {
        FakeService::Answer held = FakeService::Answer::ok("held");
        // A held answer is kept back until releaseAll(), which leaves the transfer open for as
        // long as the test needs.
        held.hold = true;
        service.setAnswer("/held", held);
        DownloadQueue queue(QStringLiteral("q"));
        DownloadItem *item = queue.add(service.url("/held"));
        Spies spies(item);
        item->stop(); // what every element does right after add
        QCOMPARE(item->state(), DownloadItem::State::Ready);
        QCOMPARE(service.requestCount(), 0);

        item->load();
        // Waits until the request has reached the service, so that stop() meets a transfer under
        // way and not one still to be sent.
        QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 1, IO_WAIT);
        item->stop();
        service.releaseAll();
        // A signal that must not come cannot be waited for, so the event loop gets 50 ms in which
        // a late outcome would show.
        QTest::qWait(50);
        QCOMPARE(spies.total(), 0);

        // The new body differs from the held one, so "free" below proves that the content comes
        // from the second request.
        service.setAnswer("/held", FakeService::Answer::ok("free"));
        item->load();
        QVERIFY(spies.wait());
        QCOMPARE(item->content(), QByteArray("free"));
    }

    // Two items share one address, so removal has to go by the item and not by its address. get()
    // returns the one added first.
    void removeDropsExactlyThatItem()
    {
        FakeService::Answer held = FakeService::Answer::ok("same");
        held.hold = true;
        service.setAnswer("/same.jpg", held);
        DownloadQueue queue(QStringLiteral("q"));
        const QString url = service.url("/same.jpg");
        DownloadItem *first = queue.add(url);
        // A QPointer turns null when the object is deleted, which is how the end of the removed
        // item is seen below.
        QPointer<DownloadItem> second = queue.add(url);
        QCOMPARE(queue.get(url), first);
        Spies a(first);
        Spies b(second);
        first->load();
        second->load();
        // Two waiting requests show that items with equal addresses are not merged into one
        // transfer.
        QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 2, IO_WAIT);

        QVERIFY(queue.remove(second));
        // A second removal reports false. The item must outlive remove() until the event loop runs
        // again, since it is still used here and in the load() below; only later does the pointer
        // turn null.
        QVERIFY(!queue.remove(second));
        QCOMPARE(queue.items(), QList<DownloadItem *>{first});
        second->load(); // a removed item starts nothing
        service.releaseAll();
        QVERIFY(a.wait());
        QCOMPARE(a.complete.count(), 1);
        QTRY_VERIFY(second.isNull());
        QCOMPARE(b.total(), 0);
        // One request for each load() made before the removal; a third would mean that the removed
        // item had started again.
        QCOMPARE(service.requestCount("/same.jpg"), 2);
    }

    // A copy of the application's own takes the same road as the network;
    // any other file address is refused.
    void fileAddressLoadsOnlyAsALocalCopy()
    {
        TempUserFolder folder;
        QFile f(folder.filePath("copy.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("from file");
        f.close();
        DownloadQueue queue(QStringLiteral("q"));
        DownloadItem *item = queue.add(QUrl::fromLocalFile(f.fileName()).toString());
        // Same address as the item above, so the only difference between loading and being refused
        // is setLocalCopy().
        DownloadItem *foreign = queue.add(QUrl::fromLocalFile(f.fileName()).toString());
        item->setLocalCopy(true);
        Spies spies(item);
        Spies refused(foreign);
        item->load();
        foreign->load();
        // The refusal is held to the same rule as a success: neither may come from inside load().
        QCOMPARE(spies.total() + refused.total(), 0);
        QVERIFY(spies.wait());
        QCOMPARE(spies.complete.count(), 1);
        QCOMPARE(item->content(), QByteArray("from file"));
        QVERIFY(item->loadedUrl().isLocalFile());
        QVERIFY(refused.wait());
        QCOMPARE(refused.error.count(), 1);
        QVERIFY(foreign->content().isEmpty());
        QVERIFY(foreign->fault().message.contains(QStringLiteral("not allowed")));
    }

    // Both items name a file that does not exist. Without a fallback that is an error; with one,
    // the item goes on to the network and the failed read is never reported.
    void unreadableFileFallsBackToItsAddress()
    {
        TempUserFolder folder;
        service.setAnswer("/pic.png", FakeService::Answer::ok("network copy"));
        DownloadQueue queue(QStringLiteral("q"));
        DownloadItem *lone = queue.add(QUrl::fromLocalFile(folder.filePath("gone")).toString());
        DownloadItem *backed = queue.add(QUrl::fromLocalFile(folder.filePath("gone")).toString());
        lone->setLocalCopy(true);
        backed->setLocalCopy(true);
        backed->setFallbackUrl(service.url("/pic.png"));
        Spies lonely(lone);
        Spies spies(backed);
        lone->load();
        backed->load();
        QVERIFY(lonely.wait());
        QCOMPARE(lonely.error.count(), 1);
        QVERIFY(spies.wait());
        QCOMPARE(spies.complete.count(), 1);
        QCOMPARE(spies.error.count(), 0);
        QCOMPARE(backed->content(), QByteArray("network copy"));
        // loadedUrl() names the address that really supplied the bytes, here the fallback and not
        // the file address given to add().
        QCOMPARE(backed->loadedUrl(), QUrl(service.url("/pic.png")));
    }

    // The body is 300000 bytes, and a dropAfter of -1 sends it whole. The first row passes with a
    // bound of 1000, so maxBytes does not limit content that is marked unread. For content that is
    // read the bound is inclusive: 300000 completes and 299999 fails by one byte.
    void bytesStreamToTheSink_data()
    {
        QTest::addColumn<bool>("unread");
        QTest::addColumn<qint64>("dropAfter");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<bool>("completes");
        QTest::newRow("unread, whole answer") << true << qint64(-1) << qint64(1000) << true;
        QTest::newRow("unread, dropped mid-body") << true << qint64(70000) << qint64(0) << false;
        QTest::newRow("read, whole answer") << false << qint64(-1) << qint64(300000) << true;
        QTest::newRow("read, dropped mid-body") << false << qint64(70000) << qint64(0) << false;
        QTest::newRow("read, past its bound") << false << qint64(-1) << qint64(299999) << false;
    }

    void bytesStreamToTheSink()
    {
        QFETCH(bool, unread);
        QFETCH(qint64, dropAfter);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, completes);
        FakeService::Answer a = FakeService::Answer::ok(QByteArray(300000, 'v'), "video/mp4");
        a.dropAfter = dropAfter;
        service.setAnswer("/clip.mp4", a);
        DownloadQueue queue(QStringLiteral("q"));
        DownloadOptions options;
        options.contentUnread = unread;
        options.maxBytes = maxBytes;
        DownloadItem *item = queue.add(service.url("/clip.mp4"), options);
        QStringList events;
        auto sink = std::make_unique<RecordingSink>(&events);
        // Kept because ownership moves to the item in the next line; it is valid only as long as
        // the item holds its sink.
        RecordingSink *s = sink.get();
        item->setSink(std::move(sink));
        Spies spies(item);
        item->load();
        QVERIFY(spies.wait());
        QCOMPARE(events.first(), QStringLiteral("begin network"));
        QCOMPARE(spies.complete.count(), completes ? 1 : 0);
        if (completes) {
            QCOMPARE(events.last(), QStringLiteral("commit"));
            // The sink gets the whole body in both modes. The item keeps its own copy only when
            // the content is to be read.
            QCOMPARE(s->bytes, a.body);
            QCOMPARE(item->content(), unread ? QByteArray() : a.body);
        } else {
            // A sink that has begun must end in exactly one way: a broken or oversized transfer
            // discards, and no commit may appear anywhere in the list.
            QCOMPARE(events.last(), QStringLiteral("discard"));
            QVERIFY(!events.contains(QStringLiteral("commit")));
            QVERIFY(item->content().isEmpty());
        }
    }

    // A transfer that brings under 1 KB in a minute is ended as too slow,
    // minute after minute from its start, when its options ask for it; by
    // default it goes on.
    void slowTransferIsEnded_data()
    {
        QTest::addColumn<bool>("guarded");
        QTest::newRow("ended when slow") << true;
        QTest::newRow("by default") << false;
    }

    void slowTransferIsEnded()
    {
        QFETCH(bool, guarded);
        tolmaren::test::VirtualClock clock;
        FakeService::Answer a = FakeService::Answer::ok(QByteArray(5000, 'x'));
        // The first 2000 bytes come at once and the rest trickles, so the first minute is above 1
        // KB and the second far below it.
        a.trickleAfter = 2000;
        a.trickleEveryMs = 20;
        service.setAnswer("/slow", a);
        // Declared before the queue and so destroyed after it; in the default row the transfer is
        // still running when the test ends.
        QStringList events;
        DownloadQueue queue(QStringLiteral("q"));
        DownloadOptions options;
        if (guarded)
            options.endWhenSlow();
        DownloadItem *item = queue.add(service.url("/slow"), options);
        item->setSink(std::make_unique<RecordingSink>(&events));
        Spies spies(item);
        item->load();
        // The clock must not move before these bytes are in, or they would not count for the first
        // minute.
        QTRY_VERIFY_WITH_TIMEOUT(item->content().size() >= 2000, IO_WAIT);
        // A byte in every 20 s, so that the transfer's own timeout stays off.
        const auto trickleFor = [&](qint64 ms) {
            // Steps of at most 20 s, each after a new byte has come. 60000 gives three full steps;
            // 59999 gives 20000, 20000 and 19999, which stops 1 ms short of the second minute's
            // end.
            for (; ms > 0; ms -= 20000) {
                const qsizetype before = item->content().size();
                QTRY_VERIFY_WITH_TIMEOUT(item->content().size() > before, IO_WAIT);
                clock.advance(std::min<qint64>(ms, 20000));
            }
        };
        // The first minute brought 2000 bytes, the second a few.
        trickleFor(60000);
        QCOMPARE(spies.total(), 0);
        trickleFor(59999);
        QCOMPARE(spies.total(), 0);
        QVERIFY(item->loading());
        clock.advance(1);
        // Checked with no event loop in between, so the verdict has to fall inside advance(), at
        // exactly 120000 ms.
        QCOMPARE(spies.error.count(), guarded ? 1 : 0);
        QCOMPARE(item->slow(), guarded);
        if (guarded) {
            QVERIFY2(item->fault().message.startsWith(QStringLiteral("Transfer too slow: ")), qPrintable(item->fault().message));
            // The byte count in the middle of the message is left open, because the trickle runs
            // in real time and its number varies.
            QVERIFY(item->fault().message.endsWith(QStringLiteral(" bytes in 60000 ms")));
            QCOMPARE(events.last(), QStringLiteral("discard"));
            QVERIFY(item->content().isEmpty());
            // Leaves time for further bytes or a second verdict; the error must stay a single one.
            QTest::qWait(50);
            QCOMPARE(spies.error.count(), 1);
        } else {
            QVERIFY(item->loading());
        }
    }

private:
    FakeService service;
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output has to be included below
// it.
TOLMAREN_TEST_MAIN(TestDownloadQueue)
#include "tst_downloadqueue.moc"
