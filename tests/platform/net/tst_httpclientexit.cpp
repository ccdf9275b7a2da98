// Requests still on their way as the application object goes. Qt's HTTP
// thread delivers no more events once that object is gone, so the client's
// manager must end the thread before: otherwise the requests it holds are
// never deleted, and LeakSanitizer's scan at this test's exit reports them.
#include "platform/net/HttpClient.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

using namespace tolmaren::platform;
using tolmaren::test::FakeService;

class TestHttpClientExit : public QObject
{
    Q_OBJECT
private slots:
    void requestsOnTheirWayAtExit()
    {
        // The service and the calls live until the application object goes.
        auto *service = new FakeService(qApp);
        QVERIFY(service->listen());
        FakeService::Answer held = FakeService::Answer::ok("late");
        held.hold = true;
        service->setAnswer(QStringLiteral("/held"), held);
        for (int i = 0; i < 4; ++i)
            HttpClient::get(QUrl(service->url(QStringLiteral("/held"))), qApp);
        QVERIFY(QTest::qWaitFor([service] { return service->waitingCount() == 4; }, 15000));
    }
};

TOLMAREN_TEST_MAIN(TestHttpClientExit)
#include "tst_httpclientexit.moc"
