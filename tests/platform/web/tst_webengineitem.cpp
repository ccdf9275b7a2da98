// The web engine's view item against pages of the fake service, under Xvfb
// with OpenGL (TOLMAREN_TEST_XVFB): loads, failures, refused addresses.
#include "platform/ui/SkinnableComponent.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineItem.h"
#include "support/EventLoopWait.h"
#include "support/fakeservice/FakeService.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"

#include <QDir>

#include <QQmlEngine>
#include <QSignalSpy>

using namespace tolmaren;
using platform::web::WebEngine;
using platform::web::WebEngineItem;
using test::FakeService;

namespace {
// Adds nodes to its document without end, a few megabytes every 10 ms.
const QByteArray GREEDY = "<html><body style='margin:0;background:#00ff00'><script>"
                          "var keep = [];"
                          "setInterval(function () {"
                          "  for (var i = 0; i < 2000; ++i) {"
                          "    var d = document.createElement('div'); d.textContent = 'x'.repeat(200) + Math.random();"
                          "    document.body.appendChild(d); keep.push(new Array(100).fill(Math.random()));"
                          "  }"
                          "}, 10);"
                          "</script></body></html>";

// A red page with a blue square from 100,50 to 140,90. The tall block makes the document far
// higher than the view, so that its height can be told from the window's.
const QByteArray PAGE = "<html><body style='margin:0;background:#ff0000'>"
                        "<div style='position:absolute;left:100px;top:50px;width:40px;height:40px;background:#0000ff'></div>"
                        "<div style='height:3000px'></div></body></html>";
}

// The tests share one QML engine and one fake service; each makes its own window and view. Loading
// and drawing take real time in another process, so results are polled with a limit and not read
// at once.
class TestWebEngineItem : public QObject
{
    Q_OBJECT
    QQmlEngine *m_engine = nullptr;
    FakeService m_service;

private slots:
    // Runs once, before the tests. The answers set here stay for the whole run; cleanup() clears
    // the requests and leaves the answers.
    void initTestCase()
    {
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        platform::SkinnableComponent::setEngine(m_engine);
        QVERIFY(m_service.listen());
        m_service.setAnswer(QStringLiteral("/page.html"), FakeService::Answer::ok(PAGE, "text/html"));
        m_service.setAnswer(QStringLiteral("/greedy.html"), FakeService::Answer::ok(GREEDY, "text/html"));
        m_service.setAnswer(QStringLiteral("/missing.html"), FakeService::Answer::withStatus(404, "<html>gone</html>"));
        // This answer is held back by the service, so a load of it stays unfinished for as long as
        // a test needs.
        FakeService::Answer held = FakeService::Answer::ok(PAGE, "text/html");
        held.hold = true;
        m_service.setAnswer(QStringLiteral("/slow.html"), held);
    }

    // Lets go of a request still held, then forgets the requests made, so that the request counts
    // of the next test start at zero.
    void cleanup() { m_service.releaseAll(); m_service.clearRequests(); }

    void available() { QVERIFY(WebEngine::isAvailable()); }

    void pageShowsAtItsScale()
    {
        test::OffscreenWindow window(400, 300);
        auto *view = WebEngine::createView();
        view->setSize(QSizeF(400, 300));
        QSignalSpy finished(view, &WebEngineItem::loadFinished);
        // The load starts before the view is in a window, and the window gets it while the load is
        // under way.
        QVERIFY(view->load(QUrl(m_service.url(QStringLiteral("/page.html")))));
        window.add(view);
        QVERIFY(test::waitUntil([&] { return finished.count() == 1; }, 30000));
        QCOMPARE(finished.first().first().toBool(), true);
        // One request: putting the view into the window did not fetch the page again.
        QCOMPARE(m_service.requestCount(QStringLiteral("/page.html")), 1);
        // The picture may reach the window later than the signal, so the blue square is waited
        // for. Once it is there the page has been drawn, and the red beside it can be read at
        // once.
        QVERIFY(test::waitUntil([&] { return window.pixelIs(110, 60, Qt::blue, 30); }, 10000));
        QVERIFY(window.pixelIs(10, 10, Qt::red, 30));

        // At twice the scale the square spans 200,100 to 280,180. 210,110 is inside it now and was
        // plain red before, so blue there cannot come from the old picture.
        view->setPageScale(2, 2);
        QVERIFY(test::waitUntil([&] { return window.pixelIs(210, 110, Qt::blue, 30); }, 10000));
        QVERIFY(test::waitUntil([&] { return view->contentsSize().height() >= 3000; }, 10000));
        // The view is deleted while its window still exists.
        delete view;
    }

    void failuresAndRefusals()
    {
        test::OffscreenWindow window(200, 100);
        auto *view = WebEngine::createView();
        view->setSize(QSizeF(200, 100));
        window.add(view);
        // The spy is not cleared in this test, so its count runs on from load to load. A signal
        // from either refused address would push the last count past 3.
        QSignalSpy finished(view, &WebEngineItem::loadFinished);

        test::LogCapture logs;
        // A refused address shows in two ways: load() returns false, and the log gives the reason.
        QVERIFY(!view->load(QUrl(QStringLiteral("file:///etc/passwd"))));
        QVERIFY(!view->load(QUrl(QStringLiteral("ftp://127.0.0.1/x"))));
        QVERIFY(logs.contains(QStringLiteral("not an http or https address")));

        view->load(QUrl(m_service.url(QStringLiteral("/missing.html"))));
        QVERIFY(test::waitUntil([&] { return finished.count() == 1; }, 30000));
        QCOMPARE(finished.first().first().toBool(), false);

        // No server is expected on this port, so the connection itself fails, whereas the load
        // before got an answer with an error status.
        view->load(QUrl(QStringLiteral("http://127.0.0.1:1/none.html")));
        QVERIFY(test::waitUntil([&] { return finished.count() == 2; }, 30000));
        QCOMPARE(finished.at(1).first().toBool(), false);

        // A load cut short by the next one reports nothing.
        view->load(QUrl(m_service.url(QStringLiteral("/slow.html"))));
        // The request must have reached the service before the next load starts, or there would be
        // no load under way to cut short.
        QVERIFY(test::waitUntil([&] { return m_service.waitingCount() == 1; }, 10000));
        view->load(QUrl(m_service.url(QStringLiteral("/page.html"))));
        QVERIFY(test::waitUntil([&] { return finished.count() == 3; }, 30000));
        QCOMPARE(finished.at(2).first().toBool(), true);
        // A late signal from the load that was cut short would come in this time and make the
        // count 4.
        test::runFor(300);
        QCOMPARE(finished.count(), 3);
        delete view;
    }

    void aPageGrowingWithoutEndIsEnded()
    {
        constexpr qint64 MiB = 1024 * 1024;
        // The memory watch is stepped through this clock, so the test sets how often it looks
        // while the page grows in real time.
        test::VirtualClock clock;
        // The limit is static and so holds beyond this view. It is set before the view is made and
        // put back to 0 at the end, so that later tests do not run under 400 MiB.
        WebEngine::setPageMemoryLimit(400 * MiB);
        test::OffscreenWindow window(200, 100);
        auto *view = WebEngine::createView();
        view->setSize(QSizeF(200, 100));
        window.add(view);
        QSignalSpy finished(view, &WebEngineItem::loadFinished);
        QSignalSpy ended(view, &WebEngineItem::pageEnded);
        test::LogCapture logs;
        view->load(QUrl(m_service.url(QStringLiteral("/greedy.html"))));
        QVERIFY(test::waitUntil([&] { return window.pixelIs(10, 10, Qt::green, 30); }, 30000));
        // Read while the page is on screen, and kept, because the number is needed to look for the
        // process after the page has ended.
        const qint64 pid = view->renderProcessPid();
        QVERIFY(pid > 0);

        // The watch looks once a virtual second.
        QVERIFY(test::waitUntil([&] { clock.advance(WebEngine::MEMORY_WATCH_INTERVAL); return ended.count() == 1; }, 60000));
        QVERIFY(logs.contains(QStringLiteral("over the bound of 400 MiB; the page is ended: ") + m_service.url(QStringLiteral("/greedy.html"))));
        // The last signal is looked at, not the first, as the page was already showing and may
        // have reported a good load earlier.
        QCOMPARE(finished.last().first().toBool(), false);
        // The ended page's engine view is gone while the item itself lives on; the load below
        // gives it a new one.
        QVERIFY(!view->engineView());
        // The page's process goes with it.
        QVERIFY(test::waitUntil([&] { return !QDir(QStringLiteral("/proc/%1").arg(pid)).exists(); }, 15000));

        // The next page is shown in a new view.
        view->load(QUrl(m_service.url(QStringLiteral("/page.html"))));
        // Red instead of green shows that the new page is drawn.
        QVERIFY(test::waitUntil([&] { return window.pixelIs(10, 10, Qt::red, 30); }, 30000));
        WebEngine::setPageMemoryLimit(0);
        delete view;
    }

    void aFailedPageShowsNothingOfTheEngine_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("no server") << QStringLiteral("http://127.0.0.1:1/none.html");
        // An address starting with a slash is a path on the fake service and is completed in the
        // test; a full address is used as it stands.
        QTest::newRow("error status") << QStringLiteral("/missing.html");
    }
    void aFailedPageShowsNothingOfTheEngine()
    {
        QFETCH(QString, address);
        test::OffscreenWindow window(200, 100);
        auto *view = WebEngine::createView();
        view->setSize(QSizeF(200, 100));
        window.add(view);
        QSignalSpy finished(view, &WebEngineItem::loadFinished);
        view->load(QUrl(m_service.url(QStringLiteral("/page.html"))));
        // A good page is shown first, so the failure has an old picture to remove as well as an
        // error page to keep away.
        QVERIFY(test::waitUntil([&] { return window.pixelIs(10, 10, Qt::red, 30); }, 30000));

        view->load(QUrl(address.startsWith(u'/') ? m_service.url(address) : address));
        // The count includes the good page, so the failed load is the second signal.
        QVERIFY(test::waitUntil([&] { return finished.count() == 2; }, 30000));
        QCOMPARE(finished.at(1).first().toBool(), false);
        QVERIFY(!view->showsPage());
        // Whatever the engine draws for the failure stays off the screen.
        test::runFor(1500);
        const QImage shown = window.grab();
        // Samples a grid of every seventh pixel, 29 columns by 15 rows for 200 by 100, and asks
        // for exact black, so that even faint text on a sampled point fails.
        for (int y = 0; y < shown.height(); y += 7)
            for (int x = 0; x < shown.width(); x += 7)
                QVERIFY2(shown.pixelColor(x, y) == QColor(Qt::black), qPrintable(QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(shown.pixelColor(x, y).name())));

        // A page that loads shows again.
        view->load(QUrl(m_service.url(QStringLiteral("/page.html"))));
        QVERIFY(test::waitUntil([&] { return window.pixelIs(10, 10, Qt::red, 30); }, 30000));
        QVERIFY(view->showsPage());
        delete view;
    }
};

TOLMAREN_TEST_MAIN_WEB(TestWebEngineItem)
#include "tst_webengineitem.moc"
