/*
 * Runs the download queue against a local fake HTTP service and compares an item's address, its
 * content and the file in the cache folder after a load. Most tests switch the cache on, add an
 * item, attach signal spies, load it and wait for complete or error. The service counts the
 * requests it gets, and that count shows whether the bytes came over the network or from the
 * cache. The service object is shared by the whole class, while the user folder is replaced before
 * each test, so init() has to reset both.
 */
#include "manager/LoaderManager.h"
#include "support/LogCapture.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"
#include "utils/CacheUtil.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tolmaren::platform;
using tolmaren::manager::LoaderManager;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::TempUserFolder;
using tolmaren::utils::CacheUtil;

namespace {
// Milliseconds. This is only an upper limit: the waits end as soon as their condition holds, so a
// passing run does not take this long.
constexpr int IO_WAIT = 15000;
const QString PICTURE = QStringLiteral("/PlayerBackend/creative/get/1.jpg");
// Has no answer by default, unlike PICTURE, which init() sets up. A test that loads it sets the
// answer first.
const QString VIDEO = QStringLiteral("/PlayerBackend/creative/get/2.mp4");

// The pattern repeats every 97 bytes, which shares no factor with power-of-two block sizes. A
// block of 4096 bytes written twice or in the wrong place is therefore off by 22 steps in the
// pattern and compares unequal. Different seeds keep old and new bodies apart.
QByteArray bytesOf(int n, char seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(seed + i % 97);
    return b;
}

// A file that is missing or cannot be opened gives an empty array, so comparing it with a
// non-empty body fails as a normal mismatch.
QByteArray fileContent(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds, holds and loads one item as an element does; true when it completed.
bool fetch(LoaderManager &queue, const QString &url, DownloadOptions options = {}, DownloadItem **out = nullptr)
{
    DownloadItem *item = queue.add(url, options);
    item->stop();
    // The spies must exist before load(), otherwise a signal emitted during that call would be
    // missed.
    QSignalSpy complete(item, &DownloadItem::complete);
    QSignalSpy error(item, &DownloadItem::error);
    item->load();
    // Either signal ends the wait, so a failed download returns at once and does not use up the
    // timeout. On a timeout `out` is left untouched.
    if (!QTest::qWaitFor([&] { return complete.count() + error.count() > 0; }, IO_WAIT))
        return false;
    // Set after an error too, so the return value has to be checked before the item is used.
    if (out)
        *out = item;
    return complete.count() == 1;
}
} // namespace

class TestLoaderManager : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        folder = std::make_unique<TempUserFolder>();
        // The same service object is asked to listen before each test, so the call has to succeed
        // when repeated. Answers and counted requests would carry over from the previous test
        // without the two clears.
        QVERIFY(service.listen());
        service.clearAnswers();
        service.clearRequests();
        picture = bytesOf(5000, 'a');
        service.setAnswer(PICTURE, FakeService::Answer::ok(picture, "image/jpeg"));
    }
    // Runs after the test's locals are destroyed, so the queue is gone before its folder is.
    void cleanup() { folder.reset(); }

    void onlyOneInstance()
    {
        auto first = std::make_unique<LoaderManager>();
        QCOMPARE(LoaderManager::instance(), first.get());
        try {
            // A constructor that throws leaves no object behind and runs no destructor. The check
            // after the catch shows that the failed attempt did not replace or clear the
            // registered instance either.
            LoaderManager second;
            QFAIL("a second queue was made");
        } catch (const std::logic_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Only one LoaderManager instance should be instantiated"));
        }
        QCOMPARE(LoaderManager::instance(), first.get());
        // Copied now because the queue is destroyed two steps later, and its successor must get a
        // different name.
        const QString name = first->name();
        QVERIFY(name.startsWith(QStringLiteral("LoaderManager_")));
        first.reset();
        QCOMPARE(LoaderManager::instance(), nullptr);
        LoaderManager again;
        QVERIFY(again.name() != name);
    }

    void switchOffQueuesTheAddressAndWritesNothing()
    {
        LoaderManager queue(false);
        DownloadItem *item = nullptr;
        QVERIFY(fetch(queue, service.url(PICTURE), {}, &item));
        QCOMPARE(item->url(), service.url(PICTURE));
        QCOMPARE(item->content(), picture);
        // With the cache off not even the folder is created, which is stricter than finding it
        // empty.
        QVERIFY(!QDir(CacheUtil::cacheFolder()).exists());
    }

    void downloadedOnceIsServedFromTheCacheOnTheNextRun()
    {
        const QString url = service.url(PICTURE);
        {
            // The inner scope ends the first queue before the second is made; two at once would
            // throw. Only what is on disk passes from one run to the other.
            LoaderManager run1(true);
            DownloadItem *item = nullptr;
            QVERIFY(fetch(run1, url, {}, &item));
            // The run that downloads keeps the network address, even though the file is in the
            // cache by now. Only an item added later gets the file's address.
            QCOMPARE(item->url(), url);
            QCOMPARE(fileContent(CacheUtil::filePathForKey(url)), picture);
        }
        QCOMPARE(service.requestCount(), 1);

        LoaderManager run2(true);
        DownloadItem *item = nullptr;
        // Taken before the second load, so that a rewrite with identical bytes would still show as
        // a changed time.
        const QDateTime stamp = QFileInfo(CacheUtil::filePathForKey(url)).lastModified();
        QVERIFY(fetch(run2, url, {}, &item));
        QCOMPARE(item->url(), CacheUtil::getFilePath(url));
        QCOMPARE(item->content(), picture);
        QCOMPARE(service.requestCount(), 1);
        // A copy read from the cache is not written again.
        QCOMPARE(QFileInfo(CacheUtil::filePathForKey(url)).lastModified(), stamp);
        QCOMPARE(QDir(CacheUtil::cacheFolder()).entryList(QDir::Files).size(), 1);
    }

    void updateContentDownloadsAgain()
    {
        LoaderManager queue(true);
        const QString url = service.url(PICTURE);
        QVERIFY(fetch(queue, url));
        // Shorter than the 5000 bytes it replaces, so a file overwritten without being cut to
        // length would keep an old tail and fail the comparison.
        const QByteArray newer = bytesOf(300, 'z');
        service.setAnswer(PICTURE, FakeService::Answer::ok(newer));
        DownloadOptions options;
        options.updateContent = true;
        DownloadItem *item = nullptr;
        QVERIFY(fetch(queue, url, options, &item));
        QCOMPARE(item->url(), url);
        QCOMPARE(fileContent(CacheUtil::filePathForKey(url)), newer);
        QCOMPARE(service.requestCount(PICTURE), 2);
    }

    void failedDownloadsWriteNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("dropAfter");
        QTest::addColumn<bool>("unread");
        // Each way of failing runs once with the content kept in memory and once streamed. A
        // dropAfter of -1 leaves the status as the only cause of failure; 1000 and 100000 both lie
        // below the 400000 byte body.
        QTest::newRow("error answer") << 500 << qint64(-1) << false;
        QTest::newRow("dropped connection") << 200 << qint64(1000) << false;
        QTest::newRow("error answer, streamed") << 404 << qint64(-1) << true;
        QTest::newRow("dropped connection, streamed") << 200 << qint64(100000) << true;
    }

    void failedDownloadsWriteNothing()
    {
        QFETCH(int, status);
        QFETCH(qint64, dropAfter);
        QFETCH(bool, unread);
        LoaderManager queue(true);
        const QByteArray body = bytesOf(400000, 'v');
        FakeService::Answer broken = FakeService::Answer::withStatus(status, body);
        broken.dropAfter = dropAfter;
        service.setAnswer(VIDEO, broken);
        DownloadOptions options;
        options.contentUnread = unread;
        const QString url = service.url(VIDEO);

        DownloadItem *item = queue.add(url, options);
        QSignalSpy complete(item, &DownloadItem::complete);
        QSignalSpy error(item, &DownloadItem::error);
        item->load();
        QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, IO_WAIT);
        QVERIFY(!CacheUtil::isCached(url));
        // Hidden files are listed as well, so a temporary file with a leading dot would be found.
        // A folder that does not exist also gives an empty list.
        QCOMPARE(QDir(CacheUtil::cacheFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // The same item loads again, and this time the whole answer counts.
        // Only the second load's requests are counted: the network layer may
        // retry a dropped transfer on its own.
        service.setAnswer(VIDEO, FakeService::Answer::ok(body, "video/mp4"));
        const int before = service.requestCount(VIDEO);
        item->load();
        QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, IO_WAIT);
        QCOMPARE(fileContent(CacheUtil::filePathForKey(url)), body);
        // Holds in both directions: a streamed item has no content in memory, any other has some.
        QCOMPARE(item->content().isEmpty(), unread);
        const int after = service.requestCount(VIDEO);
        QVERIFY2(after - before == 1,
                 qPrintable(QStringLiteral("video requests: %1 before the second load, %2 after").arg(before).arg(after)));
    }

    void killedWriteLeavesNoEntry()
    {
        LoaderManager queue(true);
        const QString url = service.url(VIDEO);
        QDir().mkpath(CacheUtil::cacheFolder());
        // The child is a copy of this test process and must never return into the test framework,
        // so each path through its branch ends the process.
        const pid_t child = fork();
        if (child == 0) {
            // Half a video on its way to the cache, then the process dies.
            auto writer = CacheUtil::createFileWriter(url);
            if (writer->begin(QUrl(url)))
                writer->write(bytesOf(200000, 'k'));
            // SIGKILL cannot be caught, so no destructor runs and the writer gets no chance to
            // finish or tidy up. _exit() is reached only if raise() fails, and the parent's
            // WIFSIGNALED check would then report it.
            raise(SIGKILL);
            _exit(0);
        }
        QVERIFY(child > 0);
        int status = 0;
        // Blocks until the child is gone, so what it left on disk can no longer change when the
        // cache is examined.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));

        QVERIFY(!CacheUtil::isCached(url));
        const QByteArray body = bytesOf(300000, 'w');
        service.setAnswer(VIDEO, FakeService::Answer::ok(body, "video/mp4"));
        DownloadItem *item = nullptr;
        QVERIFY(fetch(queue, url, {}, &item));
        // The network address shows that the item was treated as not cached, despite the 200000
        // bytes handed to the writer earlier.
        QCOMPARE(item->url(), url);
        QCOMPARE(item->content(), body);
        QCOMPARE(fileContent(CacheUtil::filePathForKey(url)), body);
    }

    void missingCacheFileFallsBackToTheNetwork()
    {
        LoaderManager queue(true);
        const QString url = service.url(PICTURE);
        QVERIFY(fetch(queue, url));
        // Added while cached, then the file goes (eviction, a user) before
        // the element first plays.
        DownloadItem *item = queue.add(url);
        item->stop();
        QVERIFY(item->url().startsWith(QStringLiteral("file:")));
        // The order matters: add() has already chosen the file's address, and load() has yet to
        // discover that the file is gone.
        QVERIFY(QFile::remove(CacheUtil::filePathForKey(url)));
        QSignalSpy complete(item, &DownloadItem::complete);
        QSignalSpy error(item, &DownloadItem::error);
        item->load();
        QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, IO_WAIT);
        QCOMPARE(error.count(), 0);
        QCOMPARE(item->content(), picture);
        // One request filled the cache and one replaced the lost file. The element sees a plain
        // completion and no error.
        QCOMPARE(service.requestCount(PICTURE), 2);
        // Cached again under the address, and removable by its own text.
        QCOMPARE(fileContent(CacheUtil::filePathForKey(url)), picture);
        QVERIFY(queue.remove(item->url()));
    }

    void unreadContentStreamsToTheCacheFile()
    {
        LoaderManager queue(true);
        const QByteArray body = bytesOf(1500000, 'm');
        service.setAnswer(VIDEO, FakeService::Answer::ok(body, "video/mp4"));
        DownloadOptions options;
        options.contentUnread = true;
        const QString url = service.url(VIDEO);
        DownloadItem *item = nullptr;
        QVERIFY(fetch(queue, url, options, &item));
        QVERIFY(item->content().isEmpty());
        QCOMPARE(fileContent(CacheUtil::filePathForKey(url)), body);

        // Cached now: a new item points at the file, which is not written
        // again when it loads.
        DownloadItem *again = nullptr;
        QVERIFY(fetch(queue, url, options, &again));
        QCOMPARE(again->url(), CacheUtil::getFilePath(url));
        // Still the single request of the first load, although both items are in the queue for the
        // same address.
        QCOMPARE(service.requestCount(VIDEO), 1);
        QCOMPARE(fileContent(CacheUtil::filePathForKey(url)), body);
    }

    void completionHandlersSeeTheCacheWritten()
    {
        LoaderManager queue(true);
        const QString url = service.url(PICTURE);
        DownloadItem *item = queue.add(url);
        bool cachedInHandler = false;
        // Records the state at the moment of the signal. Checking after the wait would also pass
        // if the file were written just after the signal. The handler is connected before the spy
        // and so runs first, which means the flag is set once the count reaches 1.
        connect(item, &DownloadItem::complete, this, [&] { cachedInHandler = CacheUtil::isCached(url); });
        QSignalSpy complete(item, &DownloadItem::complete);
        item->load();
        QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, IO_WAIT);
        QVERIFY(cachedInHandler);
    }

private:
    // A pointer, so that init() can make a new folder for each test while the object itself lives
    // on.
    std::unique_ptr<TempUserFolder> folder;
    FakeService service;
    QByteArray picture;
};

TOLMAREN_TEST_MAIN(TestLoaderManager)
#include "tst_loadermanager.moc"
