#include "log/LogLine.h"
#include "log/LogStrategyType.h"
#include "log/Logger.h"
#include "log/LogsManager.h"
#include "platform/core/Platform.h"
#include "support/LogCapture.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"

using namespace tolmaren::log;
using tolmaren::platform::Platform;
using tolmaren::test::LogCapture;
using tolmaren::test::VirtualClock;

namespace demo::view {
class ScreenPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int debugId MEMBER debugId CONSTANT)
public:
    int debugId = 812;
};
} // namespace demo::view

class TestLogging : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        Platform::setDebugger(false);
        LogsManager::resetForTests();
    }

    void lineFormat()
    {
        VirtualClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 42)));
        demo::view::ScreenPlayer player;
        LogMessage m(QStringLiteral("removing elements"),
                     LogSource(&player).shortClassName() + "#" + LogSource(&player).shortInstanceName(),
                     QStringLiteral("onSelectedItemChanged"), LogLevel::DEBUG);
        QCOMPARE(LogLine::format(m),
                 QStringLiteral("05/03 14:07:09.042 [DEBUG] [ScreenPlayer#812.onSelectedItemChanged] removing elements"));

        clock.setDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0, 7)));
        LogMessage w(QStringLiteral("x"), QStringLiteral("null#null"), QStringLiteral("op"), LogLevel::WARN);
        QCOMPARE(LogLine::format(w), QStringLiteral("05/03 09:00:00.007 [WARN ] [null#null.op] x"));
    }

    // Addresses go to the log without their user name and password (a page
    // address with credentials is the base of every player request).
    void addressesLoseTheirUserInfo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("name and password") << "loading https://screen:s3cret@cms.example.com/PlayerBackend/a.png"
                                           << "loading https://cms.example.com/PlayerBackend/a.png";
        QTest::newRow("two addresses, a port") << "http://u@h:8080/x then ftp://a:b@c/d?e=f@g"
                                               << "http://h:8080/x then ftp://c/d?e=f@g";
        QTest::newRow("mail address and a path with @") << "mail me@example.com, see http://h/a@b"
                                                        << "mail me@example.com, see http://h/a@b";
    }

    void addressesLoseTheirUserInfo()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        LogCapture capture;
        Logger::getLogger(QStringLiteral("test"))->info(nullptr, QStringLiteral("op"), text);
        QCOMPARE(capture.lines().size(), 1);
        QVERIFY2(capture.lines().first().endsWith(QStringLiteral("] ") + logged), qPrintable(capture.lines().first()));
    }

    void labels()
    {
        QCOMPARE(LogLevel::getLevelLabel(LogLevel::INFO), QStringLiteral("INFO "));
        QCOMPARE(LogLevel::getLevelLabel(LogLevel::DEEPTRACE), QStringLiteral("DEEPTRACE"));
        QCOMPARE(LogLevel::getLevelLabel(LogLevel(9)), QStringLiteral("LEVEL 9"));
    }

    void shortNames_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<qint64>("debugId");
        QTest::addColumn<QString>("textForm");
        QTest::addColumn<QString>("shortClass");
        QTest::addColumn<QString>("shortInstance");
        QTest::newRow("debugId") << "a::b::Player" << qint64(77) << "" << "Player" << "77";
        QTest::newRow("debugId 0") << "Player" << qint64(0) << "" << "Player" << "0";
        QTest::newRow("short text form") << "x::Y" << qint64(-1) << "a.b.Short" << "Y" << "Short";
        QTest::newRow("no dot") << "Y" << qint64(-1) << "plainname" << "Y" << "plainname";
        // At least 15 characters are kept after the cut.
        QTest::newRow("long text form") << "Y" << qint64(-1) << "com.tolmaren.a.b.Cd" << "Y" << "tolmaren.a.b.Cd";
    }
    void shortNames()
    {
        QFETCH(QString, className);
        QFETCH(qint64, debugId);
        QFETCH(QString, textForm);
        QFETCH(QString, shortClass);
        QFETCH(QString, shortInstance);
        const LogSource s = LogSource::named(className, debugId, textForm);
        QCOMPARE(LogsManager::getShortClassName(s), shortClass);
        QCOMPARE(LogsManager::getShortInstanceName(s), shortInstance);
        QCOMPARE(LogsManager::getShortClassName(nullptr), QStringLiteral("null"));
        QCOMPARE(LogsManager::getShortInstanceName(nullptr), QStringLiteral("null"));
    }

    void levelsAndGuards_data()
    {
        QTest::addColumn<unsigned>("level");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("written"); // initials of written calls: d i w e t
        QTest::addColumn<QString>("flags");   // the six guards, E W I D T P
        QTest::newRow("debug") << 3u << true << "diwe" << "111100";
        QTest::newRow("error") << 0u << true << "e" << "100000";
        QTest::newRow("deeptrace") << 5u << true << "diwet" << "111111";
        QTest::newRow("disabled") << 3u << false << "" << "111100";
    }
    void levelsAndGuards()
    {
        QFETCH(unsigned, level);
        QFETCH(bool, enabled);
        QFETCH(QString, written);
        QFETCH(QString, flags);
        LogCapture capture{LogLevel(level)};
        LogsManager::setEnabled(enabled);
        auto log = Logger::getLogger(QStringLiteral("test"));
        log->debug(nullptr, "op", "d");
        log->info(nullptr, "op", "i");
        log->warn(nullptr, "op", "w");
        log->error(nullptr, "op", "e");
        log->tracemsg(nullptr, "op", "t");
        QString got;
        for (const QString &l : capture.lines())
            got += l.right(1);
        QCOMPARE(got, written);
        const QString actual = QString::number(log->isError()) + QString::number(log->isWarn()) + QString::number(log->isInfo())
            + QString::number(log->isDebug()) + QString::number(log->isTrace()) + QString::number(log->isDeepTrace());
        QCOMPARE(actual, flags);
    }

    void outputKinds()
    {
        VirtualClock clock;
        tolmaren::test::TempUserFolder home;
        QStringList console;
        Platform::setDebugConsoleSink([&](const QString &l) { console << l; });
        auto log = Logger::getLogger(QStringLiteral("test"));

        // No kind on a plain runtime: nothing is made, nothing written.
        Platform::setDebugger(false);
        LogsManager::resetForTests();
        QVERIFY(!LogsManager::logStrategyType().has_value());
        log->error(nullptr, "op", "dropped");
        QVERIFY(console.isEmpty());

        // A debugger runtime starts with the console.
        Platform::setDebugger(true);
        LogsManager::resetForTests();
        QCOMPARE(*LogsManager::logStrategyType(), QStringLiteral("console"));
        log->info(nullptr, "op", "shown");
        QCOMPARE(console.size(), 1);
        QVERIFY(console.first().endsWith("[INFO ] [null#null.op] shown"));

        // Unknown or no kind becomes the console.
        LogsManager::setLogStrategyType(QStringLiteral("bogus"));
        QCOMPARE(*LogsManager::logStrategyType(), QStringLiteral("console"));
        LogsManager::setLogStrategyType(std::nullopt);
        QCOMPARE(*LogsManager::logStrategyType(), QStringLiteral("console"));

        // The console writes nothing on a plain runtime.
        Platform::setDebugger(false);
        console.clear();
        log->info(nullptr, "op", "hidden");
        QVERIFY(console.isEmpty());
        Platform::setDebugConsoleSink(nullptr);
    }
};

TOLMAREN_TEST_MAIN(TestLogging)
#include "tst_logging.moc"
