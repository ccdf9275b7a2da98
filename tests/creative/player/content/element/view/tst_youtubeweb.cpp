// The video-service element in the real web engine, under Xvfb with OpenGL
// (TOLMAREN_TEST_XVFB): the bridge page loads a fake player script served on
// loopback, and the script's journal shows the calls that reached it.
#include "creative/player/content/element/model/YouTubePlayerVO.h"
#include "creative/player/content/element/view/YouTubePlayer.h"
#include "creative/player/content/element/view/components/youtube/YouTubeLoader.h"
#include "creative/player/content/element/view/components/youtube/YouTubeWebHost.h"
#include "platform/core/Platform.h"
#include "platform/web/WebEngine.h"
#include "support/EventLoopWait.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"
#include "support/fakeservice/FakeService.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSettings>
#include <QTcpServer>

using namespace tolmaren;
using creative::player::content::element::model::YouTubePlayerVO;
using creative::player::content::element::view::YouTubePlayer;
using creative::player::content::element::view::components::YouTubeLoader;
using creative::player::content::element::view::components::YouTubeWebHost;
using platform::Platform;
using test::FakeService;

namespace {
const QString SCRIPT = QStringLiteral("/youtube/iframe_api.js");
const QString JOURNAL = QStringLiteral("/youtube/journal");
const QString ROGUE = QStringLiteral("/youtube/rogue.js");

// Reads the script at run time from a path relative to the TOLMAREN_FIXTURES folder. A file that
// cannot be opened gives an empty array, which stops initTestCase before an answer is registered.
QByteArray fakePlayerScript()
{
    QFile file(qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/../../tools/fakeservice/samples/youtube/iframe_api.js"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestYouTubeWeb : public QObject
{
    Q_OBJECT
    FakeService m_service;

    // Rebuilds the list of player calls from the requests made to the journal path: it takes what
    // follows the first '?', drops everything from the first '&' and decodes the rest. A query of
    // playVideo%20%5B%5D&n=1 becomes "playVideo []".
    QStringList journal() const
    {
        QStringList calls;
        // The cut at '&' comes before the decoding, so an encoded %26 inside a call's arguments
        // does not shorten the call.
        for (const FakeService::Request &r : m_service.requests(JOURNAL))
            calls << QUrl::fromPercentEncoding(r.path.section(u'?', 1).section(u'&', 0, 0).toUtf8());
        return calls;
    }

private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        platform::SkinnableComponent::setEngine(engine);
        QVERIFY(platform::web::WebEngine::isAvailable());
        QVERIFY(m_service.listen());
        const QByteArray script = fakePlayerScript();
        QVERIFY(!script.isEmpty());
        m_service.setAnswer(SCRIPT, FakeService::Answer::ok(script, "application/javascript"));
        // A player script that tries to take the page elsewhere first.
        m_service.setAnswer(ROGUE, FakeService::Answer::ok("window.location.href = '/elsewhere';\n" + script, "application/javascript"));
        // The body can be empty, since the tests read the requests made to this path and not the
        // replies.
        m_service.setAnswer(JOURNAL, FakeService::Answer::ok("", "text/plain"));
    }

    void playsAndPausesThroughTheBridge_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("player script") << SCRIPT;
        QTest::newRow("a script that navigates") << ROGUE;
    }

    void playsAndPausesThroughTheBridge()
    {
        QFETCH(QString, script);
        test::TempUserFolder folder;
        test::VirtualClock clock;
        Platform::settings().setValue(QString::fromLatin1(YouTubeLoader::PLAYER_SCRIPT_SETTING), m_service.url(script));
        Platform::settings().setValue(QString::fromLatin1(YouTubeWebHost::PAGE_ORIGIN_SETTING), m_service.url(QStringLiteral("/")));
        // The web engine works in real time and the element's timers in virtual time, so every
        // poll runs the timers that are due and then tests the condition, for at most 30 s.
        const auto wait = [&](const std::function<bool()> &done) {
            return test::waitUntil([&] { clock.runDue(); return done(); }, 30000);
        };

        test::OffscreenWindow window(640, 480);
        auto *container = new QQuickItem();
        window.add(container);
        // setParentItem() gives a visual parent and no QObject owner, so the test deletes view and
        // container itself, the view first.
        QPointer<YouTubePlayer> view = new YouTubePlayer();
        view->setModelElement(std::make_shared<YouTubePlayerVO>(
            QJsonObject{{"left", 0}, {"top", 0}, {"width", 400}, {"height", 300}, {"videoId", "PLabc123"}}));
        view->setParentItem(container);
        view->start();

        // Play is the last of the starting calls checked here, so once it is in the journal the
        // earlier ones can be compared by position.
        QVERIFY2(wait([&] { return journal().contains(QStringLiteral("playVideo []")); }), qPrintable(journal().join(u'\n')));
        QCOMPARE(journal().mid(0, 2), (QStringList{"setLoop [true]", "setSize [400,300]"}));
        // The list goes by its full id, as the web player takes a list.
        const qsizetype cue = journal().indexOf(QStringLiteral(R"(cuePlaylist [{"list":"PLabc123","listType":"playlist"}])"));
        // indexOf() gives -1 for a missing call, and -1 would pass the order check below, so
        // presence is checked first.
        QVERIFY2(cue >= 0, qPrintable(journal().join(u'\n')));
        QVERIFY(cue < journal().indexOf(QStringLiteral("playVideo []")));
        // This checks the way back: the state reported by the page has to reach the loader, not
        // just the call the page.
        QVERIFY(wait([&] { return view->loader()->playerState() == YouTubeLoader::YT_STATUS_PLAYING; }));

        view->stop();
        QVERIFY(wait([&] { return journal().contains(QStringLiteral("pauseVideo []")); }));
        QVERIFY(wait([&] { return view->loader()->playerState() == YouTubeLoader::YT_STATUS_PAUSED; }));
        // In the row with the navigating script this shows that its attempt to leave the page
        // never became a request.
        QCOMPARE(m_service.requestCount(QStringLiteral("/elsewhere")), 0);
        delete view.data();
        delete container;
        // Both rows share one service. Without this the second row would find the first row's
        // "playVideo []" and end its wait at once.
        m_service.clearRequests();
    }

    void anUnreachableScriptCountsDownAndLoadsAgainWhenStarted()
    {
        test::TempUserFolder folder;
        test::VirtualClock clock;
        // Listening and closing again yields a port number on which nothing answers, so the script
        // load fails by a refused connection.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString dead = QStringLiteral("http://127.0.0.1:%1/youtube/iframe_api.js").arg(closed.serverPort());
        closed.close();
        Platform::settings().setValue(QString::fromLatin1(YouTubeLoader::PLAYER_SCRIPT_SETTING), dead);
        Platform::settings().setValue(QString::fromLatin1(YouTubeWebHost::PAGE_ORIGIN_SETTING), m_service.url(QStringLiteral("/")));
        const auto wait = [&](const std::function<bool()> &done) {
            return test::waitUntil([&] { clock.runDue(); return done(); }, 30000);
        };

        test::OffscreenWindow window(640, 480);
        auto *container = new QQuickItem();
        window.add(container);
        QPointer<YouTubePlayer> view = new YouTubePlayer();
        view->setModelElement(std::make_shared<YouTubePlayerVO>(
            QJsonObject{{"left", 0}, {"top", 0}, {"width", 400}, {"height", 300}, {"videoId", "abcdef"}}));
        view->setParentItem(container);
        // start() has not been called yet: giving the view its record and a parent is enough for
        // the load to begin and fail.
        QVERIFY(wait([&] { return view->loader()->skinState() == QLatin1String("error"); }));
        QCOMPARE(view->loader()->errorText(), QStringLiteral("Network error while loading video.\nRetry in 5 seconds"));
        clock.advance(5000);
        // When the countdown has run out the loader is gone, and a new load waits for start().
        QVERIFY(!view->loader()->hasLoader());

        // The address is changed before start(), because the new load takes the setting as it
        // stands then.
        Platform::settings().setValue(QString::fromLatin1(YouTubeLoader::PLAYER_SCRIPT_SETTING), m_service.url(SCRIPT));
        view->start();
        QVERIFY(wait([&] { return journal().contains(QStringLiteral("playVideo []")); }));
        // A plain id is cued as a single video, while "PLabc123" in the test above went out as a
        // playlist.
        QVERIFY(journal().contains(QStringLiteral("cueVideoById [\"abcdef\"]")));
        delete view.data();
        delete container;
    }
};

TOLMAREN_TEST_MAIN_WEB(TestYouTubeWeb)
#include "tst_youtubeweb.moc"
