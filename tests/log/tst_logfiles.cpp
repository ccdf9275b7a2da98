#include "log/LogStrategyType.h"
#include "log/Logger.h"
#include "log/LogsManager.h"
#include "log/TextFileLogStrategy.h"
#include "log/XmlFileLogStrategy.h"
#include "platform/core/Platform.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <sys/time.h>

using namespace tolmaren::log;
using tolmaren::platform::Platform;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;

namespace {
const QDateTime START(QDate(2024, 12, 20), QTime(19, 25, 3));

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void setModified(const QString &path, const QDateTime &when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    const timeval times[2] = {{time_t(ms / 1000), suseconds_t((ms % 1000) * 1000)},
                              {time_t(ms / 1000), suseconds_t((ms % 1000) * 1000)}};
    QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
}

QStringList lines(const QByteArray &bytes)
{
    QStringList l = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}
} // namespace

class TestLogFiles : public QObject
{
    Q_OBJECT
private:
    QString logDir(const TempUserFolder &home) const { return home.filePath("Tolmaren/Logs/test.app/"); }
    QString liveLog(const TempUserFolder &home) const { return logDir(home) + "20_12 19_25_03.log"; }

private slots:
    void init()
    {
        Platform::setApplicationId(QStringLiteral("test.app"));
        LogsManager::resetForTests();
    }
    void cleanup() { LogsManager::resetForTests(); }

    void textFileWritesExactLines()
    {
        VirtualClock clock(START);
        TempUserFolder home;
        LogsManager::setLogStrategyType(QString::fromLatin1(LogStrategyType::TEXT_FILE));
        auto log = Logger::getLogger(QStringLiteral("test"));
        clock.advance(42);
        log->info(nullptr, "start", "hello");
        log->tracemsg(nullptr, "start", "not at DEBUG");
        log->warn(nullptr, "start", QString::fromUtf8("grüße"));

        const QByteArray bytes = readAll(liveLog(home));
        QVERIFY(bytes.endsWith("\r\n"));
        const QStringList l = lines(bytes);
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[0], QStringLiteral("20/12 19:25:03.042 [INFO ] [null#null.start] hello"));
        // The cleanup follows the first message and logs through the same output.
        QVERIFY(QRegularExpression("^20/12 19:25:03\\.042 \\[DEBUG\\] \\[TextFileLogStrategy#TextFileLogStrategy@[0-9a-f]+\\.cleanFiles\\] no old files to clean$")
                    .match(l[1]).hasMatch());
        QCOMPARE(l[2], QString::fromUtf8("20/12 19:25:03.042 [WARN ] [null#null.start] grüße"));
    }

    void rolloverTakesNextFreeCounter()
    {
        VirtualClock clock(START);
        TempUserFolder home;
        LogsManager::setLogStrategyType(QString::fromLatin1(LogStrategyType::TEXT_FILE));
        auto log = Logger::getLogger(QStringLiteral("test"));
        log->info(nullptr, "op", "first, and the cleanup after it");

        writeFile(liveLog(home), QByteArray(TextFileLogStrategy::MAX_FILE_SIZE, 'x'));
        log->info(nullptr, "op", "at the limit");
        QVERIFY(!QFile::exists(logDir(home) + "20_12 19_25_03.(0).log"));

        // Past the limit: moved to .(0), a new live log starts.
        log->info(nullptr, "op", "over");
        QVERIFY(QFile::exists(logDir(home) + "20_12 19_25_03.(0).log"));
        QCOMPARE(lines(readAll(liveLog(home))), QStringList{"20/12 19:25:03.000 [INFO ] [null#null.op] over"});

        // A taken name is skipped, not reported as a failure again and again.
        writeFile(logDir(home) + "20_12 19_25_03.(1).log", "someone else's");
        writeFile(liveLog(home), QByteArray(TextFileLogStrategy::MAX_FILE_SIZE + 1, 'y'));
        log->info(nullptr, "op", "again");
        QCOMPARE(readAll(logDir(home) + "20_12 19_25_03.(1).log"), QByteArray("someone else's"));
        QCOMPARE(readAll(logDir(home) + "20_12 19_25_03.(2).log").size(), TextFileLogStrategy::MAX_FILE_SIZE + 1);
        QCOMPARE(lines(readAll(liveLog(home))).size(), 1);
        const QStringList errors = QDir(logDir(home)).entryList({"*LOG WRITE ERROR*"});
        QVERIFY(errors.isEmpty());
    }

    void cleanupHourlyAndTwoDays()
    {
        VirtualClock clock(START);
        TempUserFolder home;
        const QString dir = logDir(home);
        writeFile(dir + "old.log", "old");
        writeFile(dir + "young.log", "young");
        writeFile(dir + "later.txt", "later");
        QDir().mkpath(dir + "sub");
        const qint64 twoDays = 2LL * 24 * 60 * 60 * 1000;
        setModified(dir + "old.log", START.addMSecs(-twoDays));
        setModified(dir + "young.log", START.addMSecs(-twoDays + 1));
        setModified(dir + "later.txt", START.addMSecs(-twoDays + 30 * 60 * 1000));
        setModified(dir + "sub", START.addMSecs(-twoDays * 3));

        LogsManager::setLogStrategyType(QString::fromLatin1(LogStrategyType::TEXT_FILE));
        auto log = Logger::getLogger(QStringLiteral("test"));
        log->info(nullptr, "op", "first");
        QVERIFY(!QFile::exists(dir + "old.log"));
        QVERIFY(QFile::exists(dir + "young.log"));
        QVERIFY(QFileInfo(dir + "sub").isDir()); // folders stay
        QVERIFY(QString::fromUtf8(readAll(liveLog(home))).contains("old log files have been cleaned: , old.log"));

        // Within the hour the folder is not looked at, though later.txt is due by then.
        clock.advance(59 * 60 * 1000);
        log->info(nullptr, "op", "second");
        QVERIFY(QFile::exists(dir + "later.txt"));
        clock.advance(60 * 1000);
        log->info(nullptr, "op", "third");
        QVERIFY(!QFile::exists(dir + "later.txt"));
        QVERIFY(!QFile::exists(dir + "young.log"));
    }

    void failedWriteLandsInErrorFile()
    {
        VirtualClock clock(START);
        TempUserFolder home;
        QDir().mkpath(liveLog(home)); // a folder where the live log should be
        QStringList console;
        Platform::setDebugConsoleSink([&](const QString &l) { console << l; });
        LogsManager::setLogStrategyType(QString::fromLatin1(LogStrategyType::TEXT_FILE));
        auto log = Logger::getLogger(QStringLiteral("test"));
        log->error(nullptr, "op", "orphan");
        Platform::setDebugConsoleSink(nullptr);

        const QStringList errors = QDir(logDir(home)).entryList({"20_12 19_25_03.LOG WRITE ERROR.*.log"});
        QCOMPARE(errors.size(), 1);
        const QString report = QString::fromUtf8(readAll(logDir(home) + errors.first()));
        QVERIFY(report.startsWith("logging to the file Tolmaren/Logs/test.app/20_12 19_25_03.log has failed with error "));
        QVERIFY(report.endsWith("\r\nOrphaned message:\r\n20/12 19:25:03.000 [ERROR] [null#null.op] orphan\r\n"));
        QVERIFY(!console.isEmpty() && console.first().startsWith("log write has failed "));

        QDir().rmdir(liveLog(home));
        log->error(nullptr, "op", "back");
        QVERIFY(QString::fromUtf8(readAll(liveLog(home))).startsWith("20/12 19:25:03.000 [ERROR] [null#null.op] back\r\n"));
    }

    void secondTextFileTakesNewName()
    {
        VirtualClock clock(START);
        TempUserFolder home;
        auto log = Logger::getLogger(QStringLiteral("test"));
        LogsManager::setLogStrategyType(QString::fromLatin1(LogStrategyType::TEXT_FILE));
        log->info(nullptr, "op", "one");
        clock.advance(5000);
        LogsManager::setLogStrategyType(QString::fromLatin1(LogStrategyType::TEXT_FILE));
        log->info(nullptr, "op", "two");
        QVERIFY(QFile::exists(logDir(home) + "20_12 19_25_08.log"));
        QVERIFY(!QString::fromUtf8(readAll(liveLog(home))).contains("two"));
    }

    void xmlDayFiles()
    {
        VirtualClock clock(START);
        TempUserFolder home;
        const QString dayFile = home.filePath(XmlFileLogStrategy::dayFileName(START.date()));
        QCOMPARE(XmlFileLogStrategy::dayFileName(START.date()), QStringLiteral("Tolmaren/Logs/20_12_2024.xml"));

        // A file of another shape is replaced by a new document.
        writeFile(dayFile, "<log><errors/><junk/></log>");
        LogsManager::setLogStrategyType(QString::fromLatin1(LogStrategyType::XML_FILE));
        auto log = Logger::getLogger(QStringLiteral("test"));
        log->warn(nullptr, "op", "first <&>");
        log->debug(nullptr, "op", "second");

        // A new run continues the day's file.
        LogsManager::setLogStrategyType(QString::fromLatin1(LogStrategyType::XML_FILE));
        log->error(nullptr, "op", "third");

        QDomDocument doc;
        QVERIFY(doc.setContent(readAll(dayFile)));
        const QDomElement root = doc.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("log"));
        QCOMPARE(root.childNodes().size(), 4);
        QVERIFY(root.firstChildElement("junk").isNull());
        const QDomElement warning = root.firstChildElement("warnings").firstChildElement("message");
        QCOMPARE(warning.text(), QStringLiteral("first <&>"));
        QCOMPARE(warning.attribute("level"), QStringLiteral("WARN "));
        QCOMPARE(warning.attribute("source"), QStringLiteral("null#null"));
        QCOMPARE(warning.attribute("sourceLocation"), QStringLiteral("op"));
        QCOMPARE(root.firstChildElement("debug").elementsByTagName("message").size(), 1);
        QCOMPARE(root.firstChildElement("errors").firstChildElement("message").text(), QStringLiteral("third"));
    }

    // Log files and their folders are the owner's only, as the cache is,
    // whatever the process's umask lets others read.
    void logFilesAreTheOwnersOnly_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("text") << QString::fromLatin1(LogStrategyType::TEXT_FILE);
        QTest::newRow("xml") << QString::fromLatin1(LogStrategyType::XML_FILE);
    }

    void logFilesAreTheOwnersOnly()
    {
        QFETCH(QString, type);
        VirtualClock clock(START);
        TempUserFolder home;
        const mode_t previous = ::umask(022);
        LogsManager::setLogStrategyType(type);
        Logger::getLogger(QStringLiteral("test"))->warn(nullptr, "op", "a line");
        ::umask(previous);
        const QString file = type == QLatin1String(LogStrategyType::TEXT_FILE)
            ? liveLog(home)
            : home.filePath(XmlFileLogStrategy::dayFileName(START.date()));
        QVERIFY(QFileInfo::exists(file));
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                            | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(file) & others, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(QFileInfo(file).absolutePath()) & others, QFileDevice::Permissions());
    }

    void xmlCapCountsOnlyDayFiles()
    {
        VirtualClock clock(START);
        TempUserFolder home;
        const QString dir = home.filePath("Tolmaren/Logs/");
        for (int day = 1; day <= 7; ++day)
            writeFile(dir + QStringLiteral("%1_11_2024.xml").arg(day, 2, 10, QChar('0')), "<log/>");
        writeFile(dir + "test.app/run.log", "text log");
        writeFile(dir + "notes.txt", "other");
        LogsManager::setLogStrategyType(QString::fromLatin1(LogStrategyType::XML_FILE));
        Logger::getLogger(QStringLiteral("test"))->info(nullptr, "op", "eighth");

        const QStringList days = QDir(dir).entryList({"*.xml"});
        QCOMPARE(days.size(), 7);
        QVERIFY(days.contains("20_12_2024.xml"));
        QVERIFY(QFile::exists(dir + "test.app/run.log"));
        QVERIFY(QFile::exists(dir + "notes.txt"));
    }
};

TOLMAREN_TEST_MAIN(TestLogFiles)
#include "tst_logfiles.moc"
