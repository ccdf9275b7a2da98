// The web-page element with the real web engine, under Xvfb with OpenGL
// (TOLMAREN_TEST_XVFB), against pages of the fake service: where the zoom
// and offsets put a marker, requests per start and per interval, a failing,
// a slow and a refused page.
#include "creative/player/content/element/model/WebPagePlayerVO.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/WebPagePlayer.h"
#include "creative/player/content/element/view/components/WebPageDisplay.h"
#include "platform/SkinnableComponent.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"
#include "support/fakeservice/FakeService.h"

#include <QJsonObject>
#include <QQmlEngine>

#include <memory>

using namespace tolmaren;
using namespace tolmaren::creative::player::content;
using element::model::WebPagePlayerVO;
using element::view::PlayerViewFactory;
using element::view::WebPagePlayer;
using test::FakeService;

namespace {
constexpr int LOAD_WAIT = 30000;

// A white page with a red 20 × 20 marker at page position (200, 100).
const QByteArray PAGE = "<html><body style='margin:0;background:#ffffff'>"
                        "<div style='position:absolute;left:200px;top:100px;width:20px;height:20px;background:#ff0000'></div>"
                        "</body></html>";

// Puts one factory-built element on a window, described by a base record that extra adds to or
// overrides. The element is owned through built, while player is the same object under its
// concrete type.
struct Rig {
    Rig(FakeService &service, const QJsonObject &extra)
    {
        QJsonObject record{{"left", 0}, {"top", 0}, {"width", 400}, {"height", 300}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        // A url starting with a slash is taken as a path on the fake service and completed with
        // its address; other values, such as the file address below, pass through unchanged.
        if (record.value("url").toString().startsWith(u'/'))
            record.insert("url", service.url(record.value("url").toString()));
        built.reset(PlayerViewFactory::instance().createPlayer(std::make_shared<WebPagePlayerVO>(record)));
        player = qobject_cast<WebPagePlayer *>(built.get());
        window.add(player);
    }
    // Shuts the element down before the members go. They are destroyed in reverse order, so the
    // view is deleted before its window and the clock.
    ~Rig() { player->destroyPlayer(); }

    bool loaded() const { return player->pageDisplay->isLoaded(); }
    bool indicator() const { return player->pageDisplay->loadingIndicatorVisible(); }
    bool markerAt(int x, int y) { return window.pixelIs(x, y, Qt::red, 40); }

    test::VirtualClock clock;
    test::OffscreenWindow window{400, 300};
    std::unique_ptr<element::view::base::CreativePlayer> built;
    WebPagePlayer *player = nullptr;
};
} // namespace

class TestWebPageElement : public QObject
{
    Q_OBJECT
    FakeService m_service;
    test::TempUserFolder m_home;

private slots:
    void initTestCase()
    {
        // Parented to the test object, so the engine lives as long as the views of all tests that
        // use it.
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        platform::SkinnableComponent::setEngine(engine);
        QVERIFY(m_service.listen());
        m_service.setAnswer(QStringLiteral("/page.html"), FakeService::Answer::ok(PAGE, "text/html"));
        // The 500 answer still carries an HTML body, so the test shows that the status decides
        // failure, not whether something can be displayed.
        m_service.setAnswer(QStringLiteral("/gone.html"), FakeService::Answer::withStatus(500, "<html>broken</html>"));
        FakeService::Answer slow = FakeService::Answer::ok(PAGE, "text/html");
        // A held answer leaves the request waiting at the service until releaseAll.
        slow.hold = true;
        m_service.setAnswer(QStringLiteral("/slow.html"), slow);
    }
    void cleanup()
    {
        // Releases the slow page's request if it is still held. The answers themselves are kept,
        // since they are set only once in initTestCase.
        m_service.releaseAll();
        m_service.clearRequests();
    }

    void markerWhereZoomAndOffsetsPutIt_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QPoint>("marker");
        // The expected point is the marker's centre, (200 + 10, 100 + 10) on the unscaled page.
        // Offsets are subtracted in page units before the zoom is applied: 210 - 150 = 60 and 110
        // - 80 = 30, and at zoom 200 these double to (120, 60).
        QTest::newRow("as it stands") << QJsonObject{} << QPoint(210, 110);
        QTest::newRow("offsets") << QJsonObject{{"offsetX", 150}, {"offsetY", 80}} << QPoint(60, 30);
        QTest::newRow("zoom 200 and offsets") << QJsonObject{{"zoom", 200}, {"offsetX", 150}, {"offsetY", 80}} << QPoint(120, 60);
    }
    void markerWhereZoomAndOffsetsPutIt()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QPoint, marker);
        record.insert("url", "/page.html");
        // Rig completes this path with the service's address.
        record.insert("reloadInterval", 10001);
        Rig rig(m_service, record);
        rig.player->start();
        QVERIFY(rig.indicator());
        QVERIFY(test::waitFor(rig.clock, [&] { return rig.loaded(); }, LOAD_WAIT));
        QVERIFY(!rig.indicator());
        // The load can be reported finished before the marker has been painted, so the pixel is
        // polled rather than read once.
        QVERIFY(test::waitFor(rig.clock, [&] { return rig.markerAt(marker.x(), marker.y()); }, LOAD_WAIT));
        // Thirty pixels up and left lies outside the marker even at zoom 200, where it reaches 20
        // pixels from its centre. This rules out a window that is red all over.
        QVERIFY(!rig.markerAt(marker.x() - 30, marker.y() - 30));
        QCOMPARE(m_service.requestCount(QStringLiteral("/page.html")), 1);

        // One more request each interval while the element plays.
        rig.clock.advance(10001);
        QVERIFY(test::waitFor(rig.clock, [&] { return m_service.requestCount(QStringLiteral("/page.html")) == 2; }, LOAD_WAIT));
        // A reload leaves the indicator hidden, unlike the load at the start.
        QVERIFY(!rig.indicator());
        rig.player->stop();
        rig.clock.advance(30000);
        // The advance covers almost three intervals; this short run of the event loop then gives a
        // stray request a chance to reach the service before the count is compared.
        test::runFor(200);
        QCOMPARE(m_service.requestCount(QStringLiteral("/page.html")), 2);
    }

    // Each case has its own scope, so one element is shut down before the next one is built.
    void failingSlowAndRefusedPages()
    {
        {
            Rig rig(m_service, {{"url", "/gone.html"}});
            rig.player->start();
            QVERIFY(test::waitFor(rig.clock, [&] { return !rig.indicator(); }, LOAD_WAIT));
            QVERIFY(!rig.loaded());
        }
        {
            // A page that does not answer keeps the indicator; stop ends the wait.
            Rig rig(m_service, {{"url", "/slow.html"}});
            rig.player->start();
            // Once the service holds the request, the load is certainly in progress, so the
            // indicator check cannot pass merely because it came too early.
            QVERIFY(test::waitFor(rig.clock, [&] { return m_service.waitingCount() == 1; }, LOAD_WAIT));
            QVERIFY(rig.indicator());
            rig.player->stop();
            QVERIFY(test::waitFor(rig.clock, [&] { return !rig.indicator(); }, LOAD_WAIT));
            QVERIFY(!rig.loaded());
        }
        {
            // Capturing starts before the element exists, so the message logged during start is
            // not missed.
            test::LogCapture logs;
            Rig rig(m_service, {{"url", "file:///etc/hostname"}});
            rig.player->start();
            // Checked straight after start without waiting: the address is refused within the call
            // itself.
            QVERIFY(!rig.indicator());
            QVERIFY(!rig.loaded());
            QVERIFY(logs.contains(QStringLiteral("not an http or https address")));
        }
    }
};

TOLMAREN_TEST_MAIN_WEB(TestWebPageElement)
#include "tst_webpageelement.moc"
