/*
 * Checks the on-disk cache through its public calls, then looks into the cache folder to see which
 * files are really there. init() gives every test function and data row a fresh user folder and a
 * live LoaderManager, which has to exist for caching to be switched on. Tests store through
 * CacheUtil or use plant() to put files of chosen size and age beside its entries, then compare
 * entries(), folderSize() and the captured log. Expected sizes are worked out against a cap of 100
 * MB.
 */
#include "manager/LoaderManager.h"
#include "platform/net/DownloadSink.h"
#include "support/LogCapture.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "utils/CacheUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using tolmaren::manager::LoaderManager;
using tolmaren::test::LogCapture;
using tolmaren::test::TempUserFolder;
using tolmaren::utils::CacheUtil;

namespace {
constexpr qint64 MB = 1024 * 1024;

// An entry of the given logical size (sparse, so it costs no disk) and age.
void plant(const QString &name, qint64 size, const QDateTime &modified)
{
    QDir().mkpath(CacheUtil::cacheFolder());
    QFile f(QDir(CacheUtil::cacheFolder()).filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size));
    // The time is set last because resizing would move it to now, and setFileTime() needs the file
    // to be open. Eviction goes by this time, so it decides which file counts as older.
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

QStringList entries()
{
    // Hidden files are listed too, so a stray dot file would show up in the comparisons.
    QStringList l = QDir(CacheUtil::cacheFolder()).entryList(QDir::Files | QDir::Hidden);
    l.sort();
    return l;
}

qint64 folderSize()
{
    qint64 total = 0;
    for (const QFileInfo &f : QDir(CacheUtil::cacheFolder()).entryInfoList(QDir::Files | QDir::Hidden))
        total += f.size();
    return total;
}

const QDateTime LONG_AGO(QDate(2020, 1, 1), QTime(0, 0));
} // namespace

class TestCacheUtil : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Folder first, queue second; cleanup() takes them down the other way round, so the folder
        // outlives the queue.
        folder = std::make_unique<TempUserFolder>();
        queue = std::make_unique<LoaderManager>(true);
    }
    void cleanup()
    {
        queue.reset();
        folder.reset();
        CacheUtil::setSwitchSource(nullptr);
    }

    void entriesAreNamedByTheDigestOfTheKey_data()
    {
        // The second and third keys differ from the first only in one letter's case or in the
        // query, yet have names of their own: keys are digested as they stand, without
        // normalising.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("address") << "http://127.0.0.1/PlayerBackend/creative/get/a.jpg" << "5fa333fea21e519a7f4cecd8e46f4bea";
        QTest::newRow("letter case differs") << "http://127.0.0.1/PlayerBackend/creative/get/A.jpg" << "fef96dfaa755673c69d302b9bed82504";
        QTest::newRow("query differs") << "http://127.0.0.1/PlayerBackend/creative/get/a.jpg?v=2" << "2c9631f772a46f4a52d898bfe02f10bf";
        QTest::newRow("screen key") << "5a1d3c0e-7b2f-4e8a-9c61-0d4f2b8e7a10" << "1b2d1cac2952cf8e0ae2d5bb9500e37d";
    }

    void entriesAreNamedByTheDigestOfTheKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QVERIFY(!CacheUtil::isCached(key));
        QVERIFY(CacheUtil::getFilePath(key).isNull());
        QVERIFY(CacheUtil::cacheBytesToFile("abc", key));
        QCOMPARE(entries(), QStringList{name});
        QVERIFY(CacheUtil::isCached(key));
        const QString path = folder->filePath(QStringLiteral("Tolmaren/Cache/") + name);
        // The result is a file URL as text, not a plain path.
        QCOMPARE(CacheUtil::getFilePath(key), QUrl::fromLocalFile(path).toString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("abc"));
    }

    void folderIsReadableByTheUserOnly()
    {
        QDir().mkpath(CacheUtil::cacheFolder());
        // The folder starts out open to group and others, so the write has to tighten an existing
        // folder, not just create a private one.
        QFile::setPermissions(CacheUtil::cacheFolder(), QFileDevice::Permissions(0x7755));
        QVERIFY(CacheUtil::cacheBytesToFile("abc", "k"));
        // Qt reports the current user's rights in the User bits, next to the Owner bits, so they
        // are masked out. A folder at 0x7700 leaves 0x7000.
        const auto userBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        QCOMPARE(QFile::permissions(CacheUtil::cacheFolder()) & ~userBits,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(QFile::permissions(CacheUtil::filePathForKey("k")) & ~userBits,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void switchOffDoesNothing()
    {
        // Stored while the switch is on. The checks in the loop show that it is neither found nor
        // served once the switch is off, and the count of 1 that it is not deleted either.
        QVERIFY(CacheUtil::cacheBytesToFile("abc", "k"));
        for (int off = 0; off < 2; ++off) {
            if (off == 0) {
                // Assignment alone would build the new queue before destroying the old one; the
                // reset keeps the two from overlapping.
                queue.reset();
                queue = std::make_unique<LoaderManager>(false);
            } else {
                // A switch set after the queue's own decides.
                queue.reset();
                queue = std::make_unique<LoaderManager>(true);
                CacheUtil::setSwitchSource([] { return false; });
            }
            QVERIFY(!CacheUtil::canCacheToFile());
            QVERIFY(!CacheUtil::isCached("k"));
            QVERIFY(CacheUtil::getFilePath("k").isNull());
            QVERIFY(!CacheUtil::loadObjectFromFile("k").isValid());
            QVERIFY(!CacheUtil::cacheBytesToFile("x", "other"));
            QVERIFY(!CacheUtil::cacheObjectToFile(true, "flag"));
            QCOMPARE(entries().size(), 1);
        }
        // With neither a queue nor a switch source, the cache counts as off.
        queue.reset();
        CacheUtil::setSwitchSource(nullptr);
        QVERIFY(!CacheUtil::canCacheToFile());
    }

    void objectsReadBack()
    {
        // The invalid QVariant at the end must survive as an element; the lists would differ in
        // length if it were dropped.
        const QVariantList list{QVariantMap{{"creativeKey", "1.cnt"}, {"duration", 10.0}}, QVariant()};
        QVERIFY(CacheUtil::cacheObjectToFile(list, "5a1d3c0e-7b2f-4e8a-9c61-0d4f2b8e7a10"));
        QVERIFY(CacheUtil::cacheObjectToFile(true, "1.cnt.contentChanged"));
        QCOMPARE(CacheUtil::loadObjectFromFile("5a1d3c0e-7b2f-4e8a-9c61-0d4f2b8e7a10").toList(), list);
        const QVariant flag = CacheUtil::loadObjectFromFile("1.cnt.contentChanged");
        // The type has to come back as well: a bool, not text or a number that merely converts to
        // true.
        QCOMPARE(flag.metaType(), QMetaType::fromType<bool>());
        QCOMPARE(flag.toBool(), true);
        QVERIFY(CacheUtil::cacheObjectToFile(false, "1.cnt.contentChanged"));
        QCOMPARE(CacheUtil::loadObjectFromFile("1.cnt.contentChanged").toBool(), false);
        QVERIFY(!CacheUtil::loadObjectFromFile("never stored").isValid());
    }

    void damagedEntriesAreNeverServed()
    {
        LogCapture logs;
        QVERIFY(CacheUtil::cacheObjectToFile(QVariantList{"a", "b", "c"}, "list"));
        QFile entry(CacheUtil::filePathForKey("list"));
        QVERIFY(entry.open(QIODevice::ReadWrite));
        // Cut three bytes short, the list must not come back as the elements before the cut. The
        // load returns an invalid value and deletes the file.
        QVERIFY(entry.resize(entry.size() - 3));
        entry.close();
        QVERIFY(!CacheUtil::loadObjectFromFile("list").isValid());
        QVERIFY(!QFile::exists(CacheUtil::filePathForKey("list")));
        QVERIFY(logs.contains(QStringLiteral("[null#null.loadObjectFromFile] dropping unreadable cache file ")));

        // What a write cut off by a crash leaves is a temporary file beside
        // the entry's name, never a file under it.
        plant(CacheUtil::fileNameForKey("video") + QStringLiteral(".aB3dE9"), 1000, LONG_AGO);
        QVERIFY(!CacheUtil::isCached("video"));
        QVERIFY(CacheUtil::getFilePath("video").isNull());
    }

    void evictionKeepsTheFolderUnderTheCap_data()
    {
        QTest::addColumn<qint64>("written");
        QTest::addColumn<QStringList>("left");
        const QString fresh = CacheUtil::fileNameForKey("fresh");
        QTest::newRow("exactly at the cap") << qint64(10) << QStringList{"a-oldest", "b-older", "c-old", fresh};
        QTest::newRow("one byte over") << qint64(11) << QStringList{"b-older", "c-old", fresh};
        QTest::newRow("far over") << qint64(45 * MB) << QStringList{"c-old", fresh};
    }

    void evictionKeepsTheFolderUnderTheCap()
    {
        QFETCH(qint64, written);
        QFETCH(QStringList, left);
        LogCapture logs;
        // The planted files come to 100 MB less 10 bytes. Writing 10 bytes gives exactly 100 MB,
        // which is allowed; 11 push out a-oldest. Writing 45 MB gives 145 MB less 10 bytes:
        // without a-oldest, 105 MB less 10 bytes remain, so b-older goes too and 75 MB stay.
        plant("c-old", 30 * MB, LONG_AGO.addDays(2));
        plant("a-oldest", 40 * MB, LONG_AGO);
        plant("b-older", 30 * MB - 10, LONG_AGO.addDays(1));
        QVERIFY(CacheUtil::cacheBytesToFile(QByteArray(written, 'x'), "fresh"));
        left.sort();
        QCOMPARE(entries(), left);
        QVERIFY(folderSize() <= CacheUtil::MAX_SIZE);

        const bool evicted = left.size() < 4;
        QCOMPARE(logs.contains(QStringLiteral("[null#null.cacheBytesToFile] Cache is overflowing. Trying remove old files.")), evicted);
        // Each name follows a separator, hence the comma before the first. Names stand in order of
        // removal.
        if (written == 11)
            QVERIFY(logs.contains(QStringLiteral("[null#null.removeOldFiles] old cache files have been removed: , a-oldest")));
        if (written == 45 * MB)
            QVERIFY(logs.contains(QStringLiteral("[null#null.removeOldFiles] old cache files have been removed: , a-oldest, b-older")));
    }

    // Between two listings the folder's size follows what the writes add;
    // what others put there is seen by a later listing.
    void evictionFollowsWritesAndFilesOfOthers()
    {
        // 99 MB and 1000 bytes still fit; the next 2 MB pass the cap, and the planted file goes as
        // the oldest.
        plant("a-planted", 99 * MB, LONG_AGO);
        QVERIFY(CacheUtil::cacheBytesToFile(QByteArray(1000, 'x'), "small"));
        QVERIFY(CacheUtil::cacheBytesToFile(QByteArray(2 * MB, 'x'), "grown"));
        QVERIFY(!entries().contains("a-planted"));
        QVERIFY(folderSize() <= CacheUtil::MAX_SIZE);

        // This file does not pass through CacheUtil, so its 120 MB may go uncounted until the
        // folder is listed again. RECOUNT_WRITES writes must be enough to bring that about.
        plant("b-planted", 120 * MB, LONG_AGO);
        for (int i = 0; i < CacheUtil::RECOUNT_WRITES; ++i)
            QVERIFY(CacheUtil::cacheBytesToFile(QByteArray(10, 'x'), QString::number(i)));
        QVERIFY(!entries().contains("b-planted"));
        QVERIFY(entries().contains(CacheUtil::fileNameForKey("grown")));
    }

    void evictionSparesTheEntryJustWritten()
    {
        // Entries dated in the future (the clock was set back) sort before
        // the one just written; it stays all the same.
        LogCapture logs;
        const QDateTime future(QDate(2200, 1, 1), QTime(0, 0));
        // The planted files fill the cap exactly, so the 1000 bytes overflow it. By age the fresh
        // entry would go first; instead the older of the two planted files is removed.
        plant("a", 60 * MB, future);
        plant("b", 40 * MB, future.addDays(1));
        QVERIFY(CacheUtil::cacheBytesToFile(QByteArray(1000, 'x'), "fresh"));
        QStringList left{"b", CacheUtil::fileNameForKey("fresh")};
        left.sort();
        QCOMPARE(entries(), left);
        QVERIFY(logs.contains(QStringLiteral("old cache files have been removed: , a")));
    }

    void bodyLargerThanTheCapIsNotCached()
    {
        LogCapture logs;
        plant("kept", 10 * MB, LONG_AGO);
        // One byte over the cap cannot fit even into an empty folder, so nothing may be evicted to
        // make room.
        const QByteArray huge(CacheUtil::MAX_SIZE + 1, 'x');
        QVERIFY(!CacheUtil::cacheBytesToFile(huge, "huge"));

        auto writer = CacheUtil::createFileWriter("streamed");
        QVERIFY(writer->begin(QUrl("http://127.0.0.1/clip.mp4")));
        // The first chunk fits and the second passes the cap. The commit() that follows must then
        // leave neither an entry nor a temporary file.
        writer->write(huge.left(1000));
        writer->write(huge);
        writer->commit();

        QCOMPARE(entries(), QStringList{"kept"});
        QCOMPARE(logs.count(QStringLiteral("bytes do not fit into the cache of 104857600 bytes, not cached")), 2);
        QVERIFY(!logs.contains(QStringLiteral("overflowing")));
    }

private:
    std::unique_ptr<TempUserFolder> folder;
    std::unique_ptr<LoaderManager> queue;
};

// The Q_OBJECT class is declared in a .cpp file, so its generated meta-object code has to be
// included here, after the class.
TOLMAREN_TEST_MAIN(TestCacheUtil)
#include "tst_cacheutil.moc"
