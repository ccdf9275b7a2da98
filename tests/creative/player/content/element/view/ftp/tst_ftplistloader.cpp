/*
 * Checks the FTP list loader, from its static decoding steps up to whole runs against a fake
 * proxy. The tests of the matcher, the number reader and the decoder call them directly; the
 * others build a loader, collect its events in an Events object and wait for a number of them. In
 * a whole run loadFileList() leads to a list request, the decoding, a merge with the records
 * already held, and then the file fetches. File requests share one path, so a handler connected in
 * initTestCase() sets the answer by file name as each comes in. The service and these answers are
 * shared by the tests and emptied in init().
 */
#include "creative/player/content/element/view/ftp/FTPListLoader.h"
#include "manager/ServerManager.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"
#include "support/StallWatch.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QBuffer>
#include <QImage>
#include <QUrlQuery>

#include <cmath>
#include <memory>

using tolmaren::creative::player::content::element::view::ftp::FTPData;
using tolmaren::creative::player::content::element::view::ftp::FTPListLoader;
using tolmaren::creative::player::content::element::view::ftp::FtpLoaderEvent;
using tolmaren::manager::ServerManager;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::TempUserFolder;

namespace {
// Real milliseconds, used up only when an expected event does not come.
constexpr int IO_WAIT = 15000;
// Both paths begin with the "/Server" that init() puts into APP_SERVER.
const QString LIST = QStringLiteral("/Server/media/ftpList");
const QString FETCH = QStringLiteral("/Server/media/ftp");
// A password and a user that must never reach a log line or a shown text.
const QString PASSWORD = QStringLiteral("pä55+w/rd&p=1");
// Made of characters that percent-encoding leaves alone, so a plain search finds the name in an
// encoded request too.
const QString USER = QStringLiteral("ftp-usr");

// A real PNG, so it can be decoded again. The tests put its byte count into the list as the file's
// size.
QByteArray picture(const QColor &colour)
{
    QImage image(QSize(8, 4), QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save(), which otherwise has nowhere to put the
    // bytes.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Time and size are texts, so that a test can write a faulty one such as "big" or " 10". The name
// goes in unescaped and has to be valid XML text.
QByteArray fileEntry(const QString &name, const QString &modified, const QString &size)
{
    // The three values are filled in by one call, so a percent sign in one of them is not taken
    // for a place to fill.
    return QStringLiteral("<file modified=\"%1\" size=\"%2\">%3</file>").arg(modified, size, name).toUtf8();
}

QByteArray filesAnswer(const QList<QByteArray> &entries)
{
    return "<?xml version=\"1.0\"?><files>" + entries.join("") + "</files>";
}

QStringList names(const FTPListLoader::FileList &list)
{
    QStringList result;
    for (const auto &record : list)
        result.append(record->fileName());
    return result;
}

// Records the loader's events in order of arrival. It has to be built before loadFileList() is
// called, or early events would be missed.
struct Events {
    explicit Events(FTPListLoader &loader)
    {
        QObject::connect(&loader, &FTPListLoader::loaderEvent, &context, [this](const FtpLoaderEvent &e) { all.append(e); });
    }
    QList<FtpLoaderEvent> ofType(const QString &type) const
    {
        QList<FtpLoaderEvent> result;
        for (const auto &e : all)
            if (e.type == type)
                result.append(e);
        return result;
    }
    // Counts from the construction of this object, not from the latest load: a second load is
    // awaited with 2.
    int count(const QString &type) const { return int(ofType(type).size()); }
    // The first check returns without running the event loop when the events are already there.
    // More than n also satisfies it, so tests that need an exact number compare count()
    // afterwards.
    bool waitFor(const QString &type, int n) const
    {
        return count(type) >= n || QTest::qWaitFor([&] { return count(type) >= n; }, IO_WAIT);
    }
    // Receiver of the connection: when it is destroyed the connection goes too, and the handler
    // can no longer write into a list that is gone.
    QObject context;
    QList<FtpLoaderEvent> all;
};
} // namespace

// The folder and the server manager live for the whole run, while the scripted answers are emptied
// before each test.
class TestFtpListLoader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(service.listen());
        // The folder comes before the manager and, in cleanupTestCase(), goes after it.
        folder = std::make_unique<TempUserFolder>();
        manager = std::make_unique<ServerManager>();
        // Each file request is answered by the answer scripted for its name.
        connect(&service, &FakeService::requestReceived, this, [this](const FakeService::Request &r) {
            // This relies on the service announcing a request before it looks up the answer, so
            // that the answer set here serves this very request.
            if (r.pathOnly() != FETCH)
                return;
            const QString name = QUrlQuery(QUrl(service.url(r.path))).queryItemValue(QStringLiteral("fileName"), QUrl::FullyDecoded);
            // A file without a script gets a 404, so an unexpected fetch shows up as a load error.
            service.setAnswer(FETCH, fileAnswers.value(name, FakeService::Answer::withStatus(404)));
        });
    }

    void init()
    {
        // Set again for each test, because listFailures() points it at a dead address.
        ServerManager::APP_SERVER = service.url(QStringLiteral("/Server"));
        service.clearAnswers();
        service.clearRequests();
        // Without this a file scripted by an earlier test would still be served.
        fileAnswers.clear();
    }

    // Answers still held by a test are let go before the next one starts.
    void cleanup() { service.releaseAll(); }

    void cleanupTestCase()
    {
        manager.reset();
        folder.reset();
    }

    // The rows show that a pattern matches anywhere in the name: "*.jpg" keeps "a.jpg.bak" too.
    // Case counts, and the dot stands for itself, so "ajpg" is dropped.
    void matcher_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("dropped");
        QTest::newRow("three kinds") << "*.jpg;*.png;*.gif" << QStringList{"a.jpg", "b.png", "c.gif", "a.jpg.bak", "x.jpgz"}
                                     << QStringList{"A.JPG", "a.jpeg", "ajpg"};
        // The question mark needs exactly one character: "ab.png" has the b between a and the dot,
        // while "a.png" has none.
        QTest::newRow("one character") << "a?.png" << QStringList{"ab.png", "xab.png"} << QStringList{"a.png"};
        // The empty piece after the separator matches anything, so the whole pattern keeps every
        // name.
        QTest::newRow("trailing separator") << "*.png;" << QStringList{"a.jpg", "b"} << QStringList{};
        QTest::newRow("empty") << "" << QStringList{"anything", ""} << QStringList{};
        // Only some characters have a meaning of their own here; anchors, classes and plus go
        // through to the expression. The ^ is what drops "ba1.png".
        QTest::newRow("expression syntax kept") << "^a[0-9]+.png$" << QStringList{"a12.png"} << QStringList{"ba1.png", "a.png"};
    }

    void matcher()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, dropped);
        const auto m = FTPListLoader::patternToMatcher(pattern);
        // A missing matcher means that nothing is filtered. It passes for kept names but fails for
        // dropped ones, which need a matcher that refuses them.
        for (const QString &name : kept)
            QVERIFY2(!m || m->match(name).hasMatch(), qPrintable(name));
        for (const QString &name : dropped)
            QVERIFY2(m && !m->match(name).hasMatch(), qPrintable(name));
        // An absent pattern, unlike an empty one, must give no matcher at all.
        QVERIFY(!FTPListLoader::patternToMatcher(std::nullopt));
    }

    // The reader takes the longest number at the start of the text and ignores the rest: "12.5kB"
    // gives 12.5, and "0x10" gives 0 because it stops at the x.
    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("plain") << "1400000000000" << 1400000000000.0;
        QTest::newRow("blanks and tail") << "  \t12.5kB" << 12.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // The e has no digits after it and so does not belong to the number.
        QTest::newRow("bare exponent mark") << "7e" << 7.0;
        QTest::newRow("signed") << "-3" << -3.0;
        QTest::newRow("fraction only") << ".5" << 0.5;
        QTest::newRow("no number") << "abc" << qQNaN();
        QTest::newRow("empty") << "" << qQNaN();
        QTest::newRow("hex is zero") << "0x10" << 0.0;
    }

    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        const double read = FTPListLoader::readNumber(text);
        // NaN is unequal to itself under ==, so rows without a number are checked with isnan.
        if (std::isnan(number))
            QVERIFY(std::isnan(read));
        else
            QCOMPARE(read, number);
    }

    void refusedAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        // The first entry is complete and the second matches the pattern but has no time. One
        // faulty kept entry is enough to refuse the whole list.
        const QByteArray noModified = filesAnswer({fileEntry("a.jpg", "1", "2"), "<file size=\"3\">b.jpg</file>"});
        QTest::newRow("service error") << QByteArray("<error>login refused</error>") << "service failed, login refused";
        QTest::newRow("other top") << QByteArray("<list/>") << "invalid xml, <list/>";
        QTest::newRow("kept without modified") << noModified
                                               << "invalid or missing 'modified' attribute in " + QString::fromUtf8(noModified);
        // The size is present but holds no number, which is reported in the same words as a
        // missing one.
        const QByteArray badSize = filesAnswer({fileEntry("a.jpg", "1", "big")});
        QTest::newRow("size no number") << badSize << "invalid or missing 'size' attribute in " + QString::fromUtf8(badSize);
    }

    void refusedAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        try {
            // The matcher decides which entries must be complete, so both faulty names end in
            // .jpg.
            FTPListLoader::decodeList(answer, FTPListLoader::patternToMatcher(QStringLiteral("*.jpg")));
            // Reached only when no ListError was thrown.
            QFAIL("accepted");
        } catch (const FTPListLoader::ListError &e) {
            QCOMPARE(e.text(), text);
        }
    }

    void decodedListing()
    {
        // Dropped names need no attributes; other elements are ignored.
        const QByteArray answer = filesAnswer({fileEntry("b.jpg", "20", "7.9"), "<file>notes.txt</file>", "<dir>x.jpg</dir>",
                                               fileEntry("a.jpg", " 10", "4294967297")});
        const auto files = FTPListLoader::decodeList(answer, FTPListLoader::patternToMatcher(QStringLiteral("*.jpg")));
        // Two of the four elements remain, in the order of the answer: the decoder does not sort,
        // so b.jpg stays before a.jpg.
        QCOMPARE(files.size(), size_t(2));
        QCOMPARE(files[0].name, QStringLiteral("b.jpg"));
        // The blank before the 10 in the answer is skipped.
        QCOMPARE(files[1].modifiedMs, 10.0);
        // The size 4294967297 is 2 to the power 32, plus 1, so the 32-bit count keeps just the 1.
        const FTPData record(files[1].name, "h", "d", "u", "p", files[1].modifiedMs, files[1].size);
        QCOMPARE(record.bytesAvailable(), 1); // wrapped to 32 bits
        // The fraction is cut off, not rounded: 7.9 becomes 7.
        QCOMPARE(FTPData(files[0].name, "h", "d", "u", "p", 0, files[0].size).bytesAvailable(), 7);
        // A list without files is valid and gives an empty result. The texts below are refused
        // instead: nothing at all, an unclosed element, two top elements and plain text.
        QVERIFY(FTPListLoader::decodeList(filesAnswer({}), std::nullopt).empty());
        for (const QByteArray &bad : {QByteArray(), QByteArray("<files>"), QByteArray("<a/><b/>"), QByteArray("plain")}) {
            QVERIFY_THROWS_EXCEPTION(FTPListLoader::ListError, FTPListLoader::decodeList(bad, std::nullopt));
        }
    }

    // Files beyond the bound are left out of the list, with a warning.
    void listIsBounded()
    {
        constexpr int extra = 5;
        QList<QByteArray> entries;
        // Four digits with leading zeros make the order by name the same as the order by number,
        // so p0999 is the last one kept, sorted or not. Size 0 means that no file is fetched.
        for (int i = 0; i < FTPListLoader::MAX_FILES + extra; ++i)
            entries.append(fileEntry(QStringLiteral("p%1.jpg").arg(i, 4, 10, QLatin1Char('0')), "1", "0"));
        qsizetype dropped = 0;
        // The optional third argument reports how many entries were left out: 1005 named, 1000
        // kept, 5 dropped.
        QCOMPARE(qsizetype(FTPListLoader::decodeList(filesAnswer(entries), std::nullopt, &dropped).size()), FTPListLoader::MAX_FILES);
        QCOMPARE(dropped, qsizetype(extra));

        service.setAnswer(LIST, FakeService::Answer::ok(filesAnswer(entries), "text/xml"));
        LogCapture logs;
        FTPListLoader loader("h", "d", USER, PASSWORD, std::nullopt);
        Events events(loader);
        loader.loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::LIST_LOAD_COMPLETE, 1));
        QCOMPARE(loader.fileCount(), int(FTPListLoader::MAX_FILES));
        QCOMPARE(loader.fileList().last()->fileName(), QStringLiteral("p0999.jpg"));
        QVERIFY(logs.contains(QStringLiteral("the list names 5 files more than the 1000 kept; they are left out")));
    }

    void identityAndChanges()
    {
        FTPListLoader loader("host", "dir", "u", "secret", QStringLiteral("*.jpg"));
        QCOMPARE(loader.url(), QStringLiteral("u/5ebe2294ecd0e0f08eab7690d2a6ee69@ftp://host/dir"));
        const FTPData a("a.jpg", "host", "dir", "u", "secret", 100, 5);
        // A record's address is the loader's address, a slash and the file name.
        QCOMPARE(a.url(), loader.url() + "/a.jpg");
        // Only a later time counts as a change: 50 against 100 does not, 150 does. For size and
        // password any difference counts.
        QVERIFY(!a.isModified(FTPData("a.jpg", "host", "dir", "u", "secret", 50, 5)));
        QVERIFY(a.isModified(FTPData("a.jpg", "host", "dir", "u", "secret", 150, 5)));
        QVERIFY(a.isModified(FTPData("a.jpg", "host", "dir", "u", "secret", 100, 6)));
        QVERIFY(a.isModified(FTPData("a.jpg", "host", "dir", "u", "other", 100, 5)));
        // A file of size 0 is complete from the start, which is why empty files are not fetched.
        QVERIFY(FTPData("z", "h", "d", "u", "", 0, 0).loadComplete());

        // With nothing to compare against, the loader counts as changed.
        QVERIFY(loader.propetiesModified(nullptr));
        // Each loader made here gets the first one as its parent and is deleted with it. This one
        // passes true where the first uses the default, so the default must be true.
        QVERIFY(!loader.propetiesModified(new FTPListLoader("host", "dir", "u", "secret", QStringLiteral("*.jpg"), true, &loader)));
        // Differs in the case of a single letter, which is enough for another password.
        QVERIFY(loader.propetiesModified(new FTPListLoader("host", "dir", "u", "Secret", QStringLiteral("*.jpg"), true, &loader)));
        QVERIFY(loader.propetiesModified(new FTPListLoader("host", "dir", "u", "secret", QStringLiteral("*.png"), true, &loader)));
        // The sorting flag belongs to the identity as well, although it changes neither the folder
        // nor the files.
        QVERIFY(loader.propetiesModified(new FTPListLoader("host", "dir", "u", "secret", QStringLiteral("*.jpg"), false, &loader)));
    }

    void listAndFetches()
    {
        // Two colours, so that the pixel check below can tell whether the bytes ended up in the
        // right record.
        const QByteArray red = picture(Qt::red);
        const QByteArray blue = picture(Qt::blue);
        fileAnswers.insert("a.jpg", FakeService::Answer::ok(red, "image/png"));
        fileAnswers.insert("B.jpg", FakeService::Answer::ok(blue, "image/png"));
        // The sizes match the bytes served; with others the records would not count as complete
        // after the fetch.
        service.setAnswer(LIST, FakeService::Answer::ok(
                                    filesAnswer({fileEntry("a.jpg", "10", QString::number(red.size())), fileEntry("skip.txt", "1", "1"),
                                                 fileEntry("empty.jpg", "10", "0"), fileEntry("B.jpg", "10", QString::number(blue.size()))}),
                                    "text/xml"));
        LogCapture logs;
        // Values that would change the request's meaning if sent unencoded.
        const QString path = QStringLiteral("pics/a b&path=/etc#x");
        FTPListLoader loader("ftp.example", path, USER, PASSWORD, QStringLiteral("*.jpg"));
        Events events(loader);
        loader.loadFileList();
        // True as soon as the call returns, before the request has been answered.
        QVERIFY(loader.listLoadInProgress());
        QVERIFY(events.waitFor(FtpLoaderEvent::LIST_LOAD_COMPLETE, 1));
        // The first list counts as updated because there was none before it.
        QVERIFY(events.ofType(FtpLoaderEvent::LIST_LOAD_COMPLETE).first().listUpdated);
        // Sorted by character code, which puts the capital B (66) before the small a (97). The
        // .txt file has been filtered out.
        QCOMPARE(names(loader.fileList()), (QStringList{"B.jpg", "a.jpg", "empty.jpg"}));
        QVERIFY(!loader.listLoadInProgress());

        const auto listRequests = service.requests(LIST);
        QCOMPARE(listRequests.size(), 1);
        const auto &r = listRequests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.formValue("host"), QStringLiteral("ftp.example"));
        QCOMPARE(r.formValue("path"), path);
        QCOMPARE(r.formValue("user"), USER);
        // The password travels as Base64 of its UTF-8 bytes, so the umlaut and the reserved
        // characters arrive unharmed.
        QCOMPARE(r.formValue("p"), QString::fromLatin1(PASSWORD.toUtf8().toBase64()));
        // Only the presence of these fields is checked, not their values.
        for (const char *field : {"_tc_ftoken", "_tc_fts", "_tc_frd"})
            QVERIFY(!r.formValue(QString::fromLatin1(field)).isEmpty());

        QVERIFY(events.waitFor(FtpLoaderEvent::FILE_LOAD_COMPLETE, 2));
        // Two fetches are expected; the pause leaves time for a third to show itself.
        QTest::qWait(50);
        // In list order, one at a time; the empty file is never fetched.
        const auto fetches = service.requests(FETCH);
        QCOMPARE(fetches.size(), 2);
        QStringList fetched;
        for (const auto &f : fetches) {
            const QUrlQuery q(QUrl(service.url(f.path)));
            fetched.append(q.queryItemValue("fileName", QUrl::FullyDecoded));
            QCOMPARE(q.queryItemValue("path", QUrl::FullyDecoded), path);
            QCOMPARE(q.queryItemValue("p", QUrl::FullyDecoded), QString::fromLatin1(PASSWORD.toUtf8().toBase64()));
            QCOMPARE(f.method, QByteArray("GET"));
        }
        QCOMPARE(fetched, (QStringList{"B.jpg", "a.jpg"}));
        for (const auto &record : loader.fileList())
            QVERIFY(record->loadComplete());
        // Index 0 is B.jpg in the sorted list, so its first pixel has to be blue.
        QCOMPARE(QImage::fromData(loader.fileList().at(0)->data()).pixelColor(0, 0), QColor(Qt::blue));
        QVERIFY(events.count(FtpLoaderEvent::FILE_LOAD_PROGRESS) >= 2);
        QVERIFY(!loader.fileInProgress());

        // Shows that the requests are logged at all; without this the search below could pass on
        // an empty log.
        QVERIFY(logs.contains("ftp proxy request "));
        // Four forms are looked for: the password as it is, its Base64 form, the user, and the
        // loader's address.
        for (const QString &secret : {PASSWORD, QString::fromLatin1(PASSWORD.toUtf8().toBase64()), USER, loader.url()})
            QVERIFY2(!logs.lines().join('\n').contains(secret), qPrintable(secret));
    }

    void mergeKeepsUnchangedRecords()
    {
        const QByteArray red = picture(Qt::red);
        const QString size = QString::number(red.size());
        fileAnswers.insert("a.jpg", FakeService::Answer::ok(red, "image/png"));
        fileAnswers.insert("b.jpg", FakeService::Answer::ok(red, "image/png"));
        service.setAnswer(LIST, FakeService::Answer::ok(filesAnswer({fileEntry("a.jpg", "10", size), fileEntry("b.jpg", "10", size)})));
        // The last argument turns sorting off, so the list keeps the order of the answer. The
        // change of order further down depends on that.
        FTPListLoader loader("h", "d", USER, PASSWORD, std::nullopt, false);
        Events events(loader);
        loader.loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::FILE_LOAD_COMPLETE, 2));
        // Copies the pointers, so the comparisons below tell whether a record is the same object
        // and not just an equal one.
        const auto first = loader.fileList();

        // The same answer: nothing changes, nothing is fetched.
        loader.loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::LIST_LOAD_COMPLETE, 2));
        QVERIFY(!events.ofType(FtpLoaderEvent::LIST_LOAD_COMPLETE).at(1).listUpdated);
        QCOMPARE(loader.fileList(), first);
        // Leaves time for an unwanted fetch to reach the service before the count is read.
        QTest::qWait(50);
        QCOMPARE(service.requestCount(FETCH), 2);

        // An earlier time keeps a, a later time replaces b; another order counts as a change.
        service.setAnswer(LIST, FakeService::Answer::ok(filesAnswer({fileEntry("b.jpg", "11", size), fileEntry("a.jpg", "5", size)})));
        loader.loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::LIST_LOAD_COMPLETE, 3));
        QVERIFY(events.ofType(FtpLoaderEvent::LIST_LOAD_COMPLETE).at(2).listUpdated);
        QCOMPARE(names(loader.fileList()), (QStringList{"b.jpg", "a.jpg"}));
        // Time 5 is earlier than the 10 already held, so a.jpg keeps its record and its picture.
        QCOMPARE(loader.fileList().at(1), first.at(0));
        // Time 11 is later than 10, so b.jpg gets a new record without data. That accounts for the
        // single extra fetch, 3 in all.
        QVERIFY(loader.fileList().at(0) != first.at(1));
        QVERIFY(events.waitFor(FtpLoaderEvent::FILE_LOAD_COMPLETE, 3));
        QCOMPARE(service.requestCount(FETCH), 3);

        // No files: an empty list, updated.
        service.setAnswer(LIST, FakeService::Answer::ok(filesAnswer({})));
        loader.loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::LIST_LOAD_COMPLETE, 4));
        QVERIFY(events.ofType(FtpLoaderEvent::LIST_LOAD_COMPLETE).at(3).listUpdated);
        QCOMPARE(loader.fileCount(), 0);
        // With no records left there is nothing to fetch next, and the result is null.
        QVERIFY(!loader.getNextLoadData());
    }

    void listFailures()
    {
        const QByteArray red = picture(Qt::red);
        fileAnswers.insert("a.jpg", FakeService::Answer::ok(red, "image/png"));
        service.setAnswer(LIST, FakeService::Answer::ok(filesAnswer({fileEntry("a.jpg", "1", QString::number(red.size()))})));
        LogCapture logs;
        FTPListLoader loader("h", "d", USER, PASSWORD, std::nullopt);
        Events events(loader);
        loader.loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::FILE_LOAD_COMPLETE, 1));
        // Each failure below has to leave exactly these records in place, compared by pointer.
        const auto kept = loader.fileList();

        // A refused answer puts the old list back and is logged.
        service.setAnswer(LIST, FakeService::Answer::ok("<error>no such folder</error>"));
        loader.loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::LIST_LOAD_ERROR, 1));
        auto error = events.ofType(FtpLoaderEvent::LIST_LOAD_ERROR).at(0);
        QCOMPARE(error.text().value_or(QString()), QStringLiteral("error: service failed, no such folder"));
        // The request itself succeeded and its content was refused, so there is no network event
        // behind the error.
        QVERIFY(!error.sourceEvent);
        QCOMPARE(loader.listError().value_or(QString()), *error.text());
        QCOMPARE(loader.fileList(), kept);
        QVERIFY(logs.contains("error: service failed, no such folder"));

        // A failed request: the failure's text, the list left alone; a dead server too.
        service.setAnswer(LIST, FakeService::Answer::withStatus(500, "oops"));
        loader.loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::LIST_LOAD_ERROR, 2));
        error = events.ofType(FtpLoaderEvent::LIST_LOAD_ERROR).at(1);
        // Here the request failed, so its event comes along and supplies the text of the error.
        QVERIFY(error.sourceEvent && error.sourceEvent->isFailure());
        QCOMPARE(loader.listError().value_or(QString()), error.sourceEvent->text);
        QCOMPARE(loader.fileList(), kept);

        // Nothing is expected to listen on port 1, so the connection is refused. init() sets the
        // working address again for the next test.
        ServerManager::APP_SERVER = QStringLiteral("http://127.0.0.1:1/Server");
        loader.loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::LIST_LOAD_ERROR, 3));
        QCOMPARE(loader.fileList(), kept);
        QVERIFY(!loader.listLoadInProgress());
        // The failure texts are checked for the Base64 form, since that is how the password is
        // sent.
        for (const auto &e : events.all)
            QVERIFY(!(e.sourceEvent ? e.sourceEvent->text : QString()).contains(PASSWORD.toUtf8().toBase64()));
    }

    // A list nested 300,000 deep is refused as malformed, found off the UI
    // thread: the event loop keeps turning meanwhile.
    void deepListLeavesTheUiThreadFree()
    {
        // Far above the 256 levels allowed, and large enough for the work to show up as a stall if
        // it ran on the UI thread.
        constexpr int depth = 300000;
        service.setAnswer(LIST, FakeService::Answer::ok("<?xml version=\"1.0\"?><files>" + QByteArray("<file>").repeated(depth)
                                                            + QByteArray("</file>").repeated(depth) + "</files>",
                                                        "text/xml"));
        LogCapture logs;
        FTPListLoader loader("h", "d", USER, PASSWORD, std::nullopt);
        Events events(loader);
        // Set up before the load, so that the handling of the answer falls within the measured
        // time.
        tolmaren::test::StallWatch watch;
        loader.loadFileList();
        QVERIFY(tolmaren::test::waitUntil([&] { return events.count(FtpLoaderEvent::LIST_LOAD_ERROR) == 1; }, IO_WAIT));
        QVERIFY(!loader.listLoadInProgress());
        const QString text = events.ofType(FtpLoaderEvent::LIST_LOAD_ERROR).first().text().value_or(QString());
        // The message has to name the depth limit, which shows that the list was refused for its
        // nesting and not for some other fault.
        QVERIFY2(text.contains(QStringLiteral("nested deeper than 256 levels")), qPrintable(text));
        QVERIFY(logs.contains(QStringLiteral("nested deeper than 256 levels")));
        QVERIFY2(watch.longestMs() < 100, qPrintable(QString::number(watch.longestMs())));
        QCOMPARE(loader.fileCount(), 0);
    }

    void fetchFailuresKeepTheChainGoing()
    {
        const QByteArray red = picture(Qt::red);
        // Four outcomes in list order: a failed request, bytes that are no picture, a good file,
        // and a file shorter than its listed size.
        fileAnswers.insert("a.jpg", FakeService::Answer::withStatus(404));
        fileAnswers.insert("b.jpg", FakeService::Answer::ok("not a picture", "image/png"));
        fileAnswers.insert("c.jpg", FakeService::Answer::ok(red, "image/png"));
        fileAnswers.insert("d.jpg", FakeService::Answer::ok(red, "image/png"));
        // The 13 for b.jpg is the exact length of "not a picture", so it fails on its content and
        // not on its length. The 99999 for d.jpg is more than is served.
        service.setAnswer(LIST, FakeService::Answer::ok(filesAnswer(
                                    {fileEntry("a.jpg", "1", "10"), fileEntry("b.jpg", "1", "13"),
                                     fileEntry("c.jpg", "1", QString::number(red.size())), fileEntry("d.jpg", "1", "99999")})));
        LogCapture logs;
        FTPListLoader loader("h", "d", USER, PASSWORD, std::nullopt);
        Events events(loader);
        loader.loadFileList();
        // The two completions are c.jpg and d.jpg. Files are fetched in list order, so both errors
        // have come by then.
        QVERIFY(events.waitFor(FtpLoaderEvent::FILE_LOAD_COMPLETE, 2));
        QTest::qWait(50);
        QCOMPARE(events.count(FtpLoaderEvent::FILE_LOAD_ERROR), 2);
        const auto list = loader.fileList();
        QVERIFY(list.at(0)->error().value_or(QString()).startsWith("load error a.jpg: "));
        QVERIFY(list.at(1)->error().value_or(QString()).startsWith("load error b.jpg: "));
        // Holds no error and all its bytes, although two fetches failed before it.
        QVERIFY(!list.at(2)->error() && list.at(2)->loadComplete());
        // A short file keeps its picture, is logged and not fetched again.
        QVERIFY(!list.at(3)->loadComplete() && list.at(3)->hasPicture());
        // The logged address has a mask in front of the host, where the loader's own address has
        // the user.
        QVERIFY(logs.contains("incomplete after load finish: ****@ftp://h/d/d.jpg"));
        QCOMPARE(service.requestCount(FETCH), 4);
        // Failed and short files are not offered again within the same list.
        QVERIFY(!loader.getNextLoadData());
        for (const auto &record : list)
            QVERIFY(!record->error().value_or(QString()).contains(PASSWORD.toUtf8().toBase64()));

        // The next accepted answer replaces the failed records and fetches them again.
        fileAnswers.insert("a.jpg", FakeService::Answer::ok(red, "image/png"));
        loader.loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::LIST_LOAD_COMPLETE, 2));
        QVERIFY(events.ofType(FtpLoaderEvent::LIST_LOAD_COMPLETE).at(1).listUpdated);
        // The list names the same times and sizes as before, so it is the earlier failure that
        // brings in a new record here.
        QVERIFY(loader.fileList().at(0) != list.at(0));
        // The good file keeps its record, and so its picture.
        QCOMPARE(loader.fileList().at(2), list.at(2));
        // The third completion needs a.jpg, which now succeeds, or d.jpg again; the third error on
        // the next line comes from b.jpg, whose bytes are still no picture.
        QVERIFY(events.waitFor(FtpLoaderEvent::FILE_LOAD_COMPLETE, 3));
        QVERIFY(events.waitFor(FtpLoaderEvent::FILE_LOAD_ERROR, 3));
    }

    void cancelAndDestroy()
    {
        const QByteArray red = picture(Qt::red);
        FakeService::Answer held = FakeService::Answer::ok(red, "image/png");
        held.hold = true;
        fileAnswers.insert("a.jpg", held);
        FakeService::Answer list = FakeService::Answer::ok(filesAnswer({fileEntry("a.jpg", "1", QString::number(red.size()))}));
        list.hold = true;
        service.setAnswer(LIST, list);

        // On the heap, so that it can be destroyed in mid-test while Events stays to see whether
        // anything still arrives.
        auto loader = std::make_unique<FTPListLoader>("h", "d", USER, PASSWORD, std::nullopt);
        Events events(*loader);
        loader->loadFileList();
        // The cancel has to come while the request is at the service, so the test waits until it
        // is held there.
        QVERIFY(QTest::qWaitFor([&] { return service.waitingCount() == 1; }, IO_WAIT));
        loader->abortLoading();
        QVERIFY(!loader->listLoadInProgress());
        service.release(LIST);
        QTest::qWait(100);
        // A cancelled load reports nothing at all, not even an error.
        QVERIFY(events.all.isEmpty());

        list.hold = false;
        service.setAnswer(LIST, list);
        loader->loadFileList();
        QVERIFY(events.waitFor(FtpLoaderEvent::LIST_LOAD_COMPLETE, 1));
        // The list has been answered, so the one request waiting now is the file fetch.
        QVERIFY(QTest::qWaitFor([&] { return service.waitingCount() == 1; }, IO_WAIT));
        const auto record = loader->fileInProgress();
        QVERIFY(record);
        loader->abortFileLoading();
        QVERIFY(!loader->fileInProgress());
        // A cancelled fetch, unlike a failed one, leaves the file due: the same record is offered
        // again.
        QCOMPARE(loader->getNextLoadData(), record);
        service.release(FETCH);
        QTest::qWait(100);
        QCOMPARE(events.count(FtpLoaderEvent::FILE_LOAD_COMPLETE), 0);

        // Dropped with both requests under way: nothing acts afterwards.
        fileAnswers.insert("a.jpg", held);
        // Starts the fetch again from the list already held, so that a file request and a list
        // request wait side by side.
        loader->loadFileData();
        list.hold = true;
        service.setAnswer(LIST, list);
        loader->loadFileList();
        QVERIFY(QTest::qWaitFor([&] { return service.waitingCount() == 2; }, IO_WAIT));
        // Earlier steps have already recorded events, so the check is that the number does not
        // grow.
        const int before = int(events.all.size());
        loader.reset();
        service.releaseAll();
        QTest::qWait(100);
        QCOMPARE(int(events.all.size()), before);
    }

private:
    // Declared first and so destroyed last, after everything that may still use it.
    FakeService service;
    std::unique_ptr<TempUserFolder> folder;
    std::unique_ptr<ServerManager> manager;
    // Answers by file name, read by the handler in initTestCase() at the time of each request.
    QHash<QString, FakeService::Answer> fileAnswers;
};

TOLMAREN_TEST_MAIN(TestFtpListLoader)
#include "tst_ftplistloader.moc"
