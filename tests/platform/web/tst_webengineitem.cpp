// The web engine's view item against pages of the fake service, under Xvfb
// with OpenGL (TOLMAREN_TEST_XVFB): loads, failures, refused addresses.
#include "platform/SkinnableComponent.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineItem.h"
#include "support/EventLoopWait.h"
#include "support/fakeservice/FakeService.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"

#include <QQmlEngine>
#include <QSignalSpy>

using namespace tolmaren;
using platform::web::WebEngine;
using platform::web::WebEngineItem;
using test::FakeService;

namespace {
// The blue square covers x 100 to 139 and y 50 to 89, so (110, 60) hits it and (10, 10) hits the
// red ground. The tall block makes the contents higher than any view used here.
const QByteArray PAGE = "<html><body style='margin:0;background:#ff0000'>"
                        "<div style='position:absolute;left:100px;top:50px;width:40px;height:40px;background:#0000ff'></div>"
                        "<div style='height:3000px'></div></body></html>";
}

class TestWebEngineItem : public QObject
{
    Q_OBJECT
    QQmlEngine *m_engine = nullptr;
    // Shared by all cases: the answers are set once in initTestCase and stay, while the request
    // log is emptied after each case.
    FakeService m_service;

private slots:
    void initTestCase()
    {
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        platform::SkinnableComponent::setEngine(m_engine);
        QVERIFY(m_service.listen());
        m_service.setAnswer(QStringLiteral("/page.html"), FakeService::Answer::ok(PAGE, "text/html"));
        m_service.setAnswer(QStringLiteral("/missing.html"), FakeService::Answer::withStatus(404, "<html>gone</html>"));
        // A held answer keeps its request waiting until releaseAll, which lets a case act in the
        // middle of a load.
        FakeService::Answer held = FakeService::Answer::ok(PAGE, "text/html");
        held.hold = true;
        m_service.setAnswer(QStringLiteral("/slow.html"), held);
    }

    // Runs after a failed case too, so a request still held there can't carry over into the next
    // one.
    void cleanup() { m_service.releaseAll(); m_service.clearRequests(); }

    void available() { QVERIFY(WebEngine::isAvailable()); }

    void pageShowsAtItsScale()
    {
        test::OffscreenWindow window(400, 300);
        auto *view = WebEngine::createView();
        view->setSize(QSizeF(400, 300));
        // The spy is attached before the load starts, so no signal can be missed.
        QSignalSpy finished(view, &WebEngineItem::loadFinished);
        QVERIFY(view->load(QUrl(m_service.url(QStringLiteral("/page.html")))));
        window.add(view);
        QVERIFY(test::waitUntil([&] { return finished.count() == 1; }, 30000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(m_service.requestCount(QStringLiteral("/page.html")), 1);
        // A finished load doesn't mean a painted one, so the first colour is polled for; the red
        // check can then follow directly.
        QVERIFY(test::waitUntil([&] { return window.pixelIs(110, 60, Qt::blue, 30); }, 10000));
        QVERIFY(window.pixelIs(10, 10, Qt::red, 30));

        // At scale 2 the square covers x 200 to 279 and y 100 to 179. Unscaled, (210, 110) is red,
        // so the check can't pass before the new scale is painted.
        view->setPageScale(2, 2);
        QVERIFY(test::waitUntil([&] { return window.pixelIs(210, 110, Qt::blue, 30); }, 10000));
        QVERIFY(test::waitUntil([&] { return view->contentsSize().height() >= 3000; }, 10000));
        delete view;
    }

    void failuresAndRefusals()
    {
        test::OffscreenWindow window(200, 100);
        auto *view = WebEngine::createView();
        view->setSize(QSizeF(200, 100));
        window.add(view);
        QSignalSpy finished(view, &WebEngineItem::loadFinished);

        test::LogCapture logs;
        // A refusal is told by the return value alone. Had it also emitted loadFinished, the wait
        // for a count of 1 below would fail.
        QVERIFY(!view->load(QUrl(QStringLiteral("file:///etc/passwd"))));
        QVERIFY(!view->load(QUrl(QStringLiteral("ftp://127.0.0.1/x"))));
        QVERIFY(logs.contains(QStringLiteral("not an http or https address")));

        // The 404 answer carries a page of its own, yet the load has to count as failed.
        view->load(QUrl(m_service.url(QStringLiteral("/missing.html"))));
        QVERIFY(test::waitUntil([&] { return finished.count() == 1; }, 30000));
        QCOMPARE(finished.first().first().toBool(), false);

        // Port 1 is expected to have no listener, so this fails at the connection, without any
        // HTTP status.
        view->load(QUrl(QStringLiteral("http://127.0.0.1:1/none.html")));
        QVERIFY(test::waitUntil([&] { return finished.count() == 2; }, 30000));
        QCOMPARE(finished.at(1).first().toBool(), false);

        // A load cut short by the next one reports nothing.
        view->load(QUrl(m_service.url(QStringLiteral("/slow.html"))));
        // Once the service holds the request, the load is known to be under way. Without this wait
        // the next load could replace it before it reached the network.
        QVERIFY(test::waitUntil([&] { return m_service.waitingCount() == 1; }, 10000));
        view->load(QUrl(m_service.url(QStringLiteral("/page.html"))));
        QVERIFY(test::waitUntil([&] { return finished.count() == 3; }, 30000));
        QCOMPARE(finished.at(2).first().toBool(), true);
        // Gives a late signal from the cut load time to arrive; the count has to stay at 3.
        test::runFor(300);
        QCOMPARE(finished.count(), 3);
        delete view;
    }
};

TOLMAREN_TEST_MAIN_WEB(TestWebEngineItem)
#include "tst_webengineitem.moc"
