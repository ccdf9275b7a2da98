#include "manager/ServerManager.h"
#include "manager/ServerType.h"
#include "platform/core/Platform.h"
#include "support/LogCapture.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"

#include <QSettings>
#include <QSignalSpy>

#include <memory>
#include <stdexcept>

using tolmaren::manager::ServerManager;
using tolmaren::manager::ServerType;
using tolmaren::platform::Platform;
using tolmaren::test::LogCapture;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;

namespace {
// Bare host names. The scheme and port in the expected addresses are added by the code under test.
const QString PROD = QStringLiteral("prod.example");
const QString DEV = QStringLiteral("dev.example");
// Serves both as a configured host and as the name of a server type, see the row in
// serverTypes_data().
const QString LOCAL_DEV = QStringLiteral("tolm.lan");
const QString KEY = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012320");

// Call it after the temporary folder exists and before the manager is made. It leaves
// server/pageUrl unset, so the production host decides the address unless a test adds a page.
void setHosts()
{
    Platform::settings().setValue(QStringLiteral("server/productionHost"), PROD);
    Platform::settings().setValue(QStringLiteral("server/developmentHost"), DEV);
    Platform::settings().setValue(QStringLiteral("server/localDevelopmentHost"), LOCAL_DEV);
    Platform::settings().setValue(QStringLiteral("server/fetchClientKey"), KEY);
}
} // namespace

class TestServerManager : public QObject
{
    Q_OBJECT
private slots:
    void instanceBeforeConstruction()
    {
        try {
            // Qt Test runs slots in the order they are declared, so no manager has been made in
            // this process yet. The call must throw, as it has no object to return a reference to.
            ServerManager::instance();
            QFAIL("no exception");
        } catch (const std::logic_error &e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("ServerManager instance is not initialized"));
        }
        auto first = std::make_unique<ServerManager>();
        QCOMPARE(&ServerManager::instance(), first.get());
        // A second manager is allowed and takes over as the instance.
        ServerManager second;
        QCOMPARE(&ServerManager::instance(), &second);
        // Destroying the older manager must not clear the pointer, which belongs to the newer one
        // by now.
        first.reset();
        QCOMPARE(&ServerManager::instance(), &second);
    }

    void noPageAddress()
    {
        TempUserFolder folder;
        setHosts();
        ServerManager manager;
        QCOMPARE(manager.serverType(), QStringLiteral("production"));
        QCOMPARE(ServerManager::APP_SERVER, QStringLiteral("http://prod.example/Server"));
        QCOMPARE(ServerManager::PLAYER_SERVER, QStringLiteral("http://prod.example/PlayerBackend"));
        QCOMPARE(manager.appServerUrl(), ServerManager::APP_SERVER);
    }

    void buildDefaults()
    {
        TempUserFolder folder;
        ServerManager manager;
        // No hosts are set here, so the host comes from the defaults. Only the form is checked:
        // plain http, some host and no port.
        static const QRegularExpression origin(QStringLiteral("^http://[^:/]+/Server$"));
        QVERIFY(origin.match(ServerManager::APP_SERVER).hasMatch());
        // Compares the last five characters, which leaves the host open and fixes the port.
        QCOMPARE(ServerType::origin(QStringLiteral("dev2")).right(5), QStringLiteral(":8888"));
    }

    void pageAddress_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("origin");
        // The origin is scheme, host and port, cut at the first character after them.
        QTest::newRow("https, port and path") << "https://screens.example:8443/app/index.html" << "https://screens.example:8443";
        QTest::newRow("loopback") << "http://127.0.0.1:39017/" << "http://127.0.0.1:39017";
        QTest::newRow("no path") << "http://screens.example" << "http://screens.example";
        // The address ends at the question mark. The slash inside x=/y must not be taken for the
        // start of a path.
        QTest::newRow("query without path") << "http://screens.example:81?x=/y" << "http://screens.example:81";
        // This row and the next give no usable origin, one for want of a scheme and one for want
        // of a host, so the production host applies.
        QTest::newRow("no scheme") << "screens.example/app" << "http://prod.example";
        QTest::newRow("no host") << "http:///app" << "http://prod.example";
    }
    void pageAddress()
    {
        QFETCH(QString, page);
        QFETCH(QString, origin);
        TempUserFolder folder;
        setHosts();
        Platform::settings().setValue(QStringLiteral("server/pageUrl"), page);
        ServerManager manager;
        QCOMPARE(ServerManager::APP_SERVER, origin + QStringLiteral("/Server"));
        QCOMPARE(ServerManager::PLAYER_SERVER, origin + QStringLiteral("/PlayerBackend"));
    }

    void typeAfterPageAddress()
    {
        TempUserFolder folder;
        setHosts();
        Platform::settings().setValue(QStringLiteral("server/pageUrl"), QStringLiteral("https://h.example/p"));
        ServerManager manager;
        QSignalSpy changed(&manager, &ServerManager::serverTypeChanged);
        // The type changes and is announced, yet the addresses stay with the page: a page address
        // outranks the server type.
        manager.setServerType(QStringLiteral("developer"));
        QCOMPARE(manager.serverType(), QStringLiteral("developer"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ServerManager::APP_SERVER, QStringLiteral("https://h.example/Server"));
    }

    void serverTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("origin");
        // developer and dev2 share a host and differ only in the port, 8080 against 8888.
        QTest::newRow("developer") << "developer" << "http://dev.example:8080";
        QTest::newRow("dev2") << "dev2" << "http://dev.example:8888";
        QTest::newRow("localhost") << "localhost" << "http://localhost:8080";
        QTest::newRow("local development host") << LOCAL_DEV << "http://tolm.lan:8080";
        // A new manager starts as production, so the addresses an unknown type leaves alone are
        // those of prod.example. The type itself is still stored and announced.
        QTest::newRow("unknown keeps addresses") << "staging" << "http://prod.example";
    }
    void serverTypes()
    {
        QFETCH(QString, type);
        QFETCH(QString, origin);
        TempUserFolder folder;
        setHosts();
        ServerManager manager;
        QSignalSpy changed(&manager, &ServerManager::serverTypeChanged);
        manager.setServerType(type);
        QCOMPARE(manager.serverType(), type);
        QCOMPARE(ServerManager::APP_SERVER, origin + QStringLiteral("/Server"));
        QCOMPARE(ServerManager::PLAYER_SERVER, origin + QStringLiteral("/PlayerBackend"));
        // Setting the current type again emits nothing, so the count stays at 1.
        manager.setServerType(type);
        QCOMPARE(changed.count(), 1);
        // Going back must restore the address without a port, whichever type came before. This is
        // the second real change, hence the count of 2.
        manager.setServerType(QStringLiteral("production"));
        QCOMPARE(ServerManager::APP_SERVER, QStringLiteral("http://prod.example/Server"));
        QCOMPARE(changed.count(), 2);
    }

    // Every input is passed in, so neither settings nor clock are needed. The 24 base64 characters
    // lose their slash, plus and two equals signs, which leaves a token of 20 characters. The
    // time, 1734868800000 ms, appears in hex as 193ee3d1200.
    void knownAnswer()
    {
        // MD5 of "193ee3d1200" + key + random is PochDC/Ib5+PBkVX3f9Hlg==.
        QCOMPARE(ServerManager::buildClientFetchParams(1734868800000, QStringLiteral("AbCdEf0123456789xyzQRS"), KEY),
                 QStringLiteral("_tc_ftoken=PochDCIb5PBkVX3f9Hlg&_tc_fts=193ee3d1200&_tc_frd=AbCdEf0123456789xyzQRS"));
    }

    void fetchParams()
    {
        TempUserFolder folder;
        setHosts();
        // Holds the time still, so both calls below get the same time stamp and can differ only
        // through the random part.
        VirtualClock clock(QDateTime::fromMSecsSinceEpoch(1734868800000));
        ServerManager manager;
        // A 16 byte MD5 digest has 22 base64 characters before padding. Each plus or slash that is
        // dropped shortens the token, so its length varies and 22 is only the upper limit.
        static const QRegularExpression form(
            QStringLiteral("^_tc_ftoken=([A-Za-z0-9]{1,22})&_tc_fts=([0-9a-f]+)&_tc_frd=([A-Za-z0-9]{1,22})$"));
        const QRegularExpressionMatch a = form.match(manager.getClientFetchParams());
        const QRegularExpressionMatch b = form.match(manager.getClientFetchParams());
        QVERIFY(a.hasMatch());
        QVERIFY(b.hasMatch());
        QCOMPARE(a.captured(2), QStringLiteral("193ee3d1200"));
        QCOMPARE(b.captured(2), a.captured(2));
        QVERIFY(a.captured(3) != b.captured(3));
        // The random part goes into the digest, so a new one changes the token even at the same
        // millisecond.
        QVERIFY(a.captured(1) != b.captured(1));
        // The token is the one the settings' key gives.
        QCOMPARE(a.captured(0), ServerManager::buildClientFetchParams(1734868800000, a.captured(3), KEY));
        // 0x0fab is 4011 ms. The leading zero is not printed and the digits are lower case.
        clock.setDateTime(QDateTime::fromMSecsSinceEpoch(0x0fab));
        QCOMPARE(form.match(manager.getClientFetchParams()).captured(2), QStringLiteral("fab"));
    }

    void masking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // Only the values of the three parameters are replaced. Their names, the url before them
        // and nocache after them stay readable.
        QTest::newRow("proxy address")
            << "http://a/Server/creative/content/fetchurl?&url=x&_tc_ftoken=Ab1&_tc_fts=193e&_tc_frd=Zz9&nocache=5"
            << "http://a/Server/creative/content/fetchurl?&url=x&_tc_ftoken=***&_tc_fts=***&_tc_frd=***&nocache=5";
        // A space ends a value just as an ampersand does, so the word after the address survives.
        QTest::newRow("in a sentence") << "Security error, RSS load http://a?_tc_ftoken=Ab1 failed"
                                       << "Security error, RSS load http://a?_tc_ftoken=*** failed";
        QTest::newRow("nothing to mask") << "http://a/b?c=d" << "http://a/b?c=d";
    }
    void masking()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(ServerManager::maskClientFetchParams(text), masked);
    }

    void secretsStayOutOfTheLog()
    {
        TempUserFolder folder;
        setHosts();
        // Starts before the manager is constructed, so that lines logged by the constructor are
        // checked too.
        LogCapture capture(tolmaren::log::LogLevel::DEEPTRACE);
        ServerManager manager;
        // This type name is itself one of the hosts, so a log line that quoted the type as given
        // would expose it. The unknown type after it covers the other branch.
        manager.setServerType(LOCAL_DEV);
        manager.setServerType(QStringLiteral("nonsense"));
        manager.getClientFetchParams();
        // Without this the search below would also pass on an empty log.
        QVERIFY(!capture.lines().isEmpty());
        for (const QString &secret : {PROD, DEV, LOCAL_DEV, KEY})
            QCOMPARE(capture.count(secret), 0);
    }
};

TOLMAREN_TEST_MAIN(TestServerManager)
#include "tst_servermanager.moc"
