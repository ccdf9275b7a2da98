// The web-page element over a stand-in engine view, in virtual time: loads
// at start, reloads by interval, stops, the indicator, changed records.
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/PollsPlayerVO.h"
#include "creative/player/content/element/model/WebPagePlayerVO.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/WebPagePlayer.h"
#include "creative/player/content/element/view/components/webpage/WebPageDisplay.h"
#include "platform/ui/SkinnableComponent.h"
#include "support/FakeWebEngineItem.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"

#include <QJsonObject>
#include <QQmlEngine>

#include <memory>

using namespace tolmaren;
using namespace tolmaren::creative::player::content;
using element::model::PollsPlayerVO;
using element::model::WebPagePlayerVO;
using element::view::PlayerViewFactory;
using element::view::WebPagePlayer;
using test::FakeWebEngineItem;

namespace {
const QString PAGE = QStringLiteral("http://127.0.0.1:9/page.html");

// A complete record for a 300 by 200 page element. Entries in extra replace those of the same
// name, so a test states only what differs.
QJsonObject pageRecord(const QJsonObject &extra = {})
{
    QJsonObject record{{"left", 0}, {"top", 0}, {"width", 300}, {"height", 200}, {"url", PAGE}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// One element on a window over stand-in engine views, in virtual time.
struct Rig {
    // The poll flag chooses the record type and nothing else; both end up in the same base pointer
    // and go through the same factory call.
    explicit Rig(const QJsonObject &record = pageRecord(), bool poll = false)
    {
        if (poll)
            vo = std::make_shared<PollsPlayerVO>(record);
        else
            vo = std::make_shared<WebPagePlayerVO>(record);
        built.reset(PlayerViewFactory::instance().createPlayer(vo));
        // The cast gives null if the factory makes another kind of view, so the window and the
        // destructor are guarded and the test can report the failure itself.
        player = qobject_cast<WebPagePlayer *>(built.get());
        if (player)
            window.add(player);
        // Runs the work queued while the element was built, so each test begins with a settled
        // view.
        clock.runDue();
    }
    ~Rig()
    {
        if (player)
            player->destroyPlayer();
    }
    FakeWebEngineItem *view() const { return fakes.last(); }
    bool indicator() const { return player->pageDisplay->loadingIndicatorVisible(); }
    bool loaded() const { return player->pageDisplay->isLoaded(); }

    test::TempUserFolder home;
    test::VirtualClock clock;
    FakeWebEngineItem::Install fakes;
    test::OffscreenWindow window{400, 300};
    std::shared_ptr<WebPagePlayerVO> vo;
    std::unique_ptr<element::view::base::CreativePlayer> built;
    WebPagePlayer *player = nullptr;
};
} // namespace

class TestWebPagePlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        platform::SkinnableComponent::setEngine(engine);
    }

    void bothRecordsMakeThePage_data()
    {
        QTest::addColumn<bool>("poll");
        QTest::newRow("web page") << false;
        QTest::newRow("poll") << true;
    }
    void bothRecordsMakeThePage()
    {
        QFETCH(bool, poll);
        Rig rig(pageRecord(), poll);
        QVERIFY(rig.player);
        QVERIFY(rig.player->pageDisplay);
        // The display takes its size from the record, not from the 400 by 300 window.
        QCOMPARE(rig.player->pageDisplay->size(), QSizeF(300, 200));
        // Nothing loads before the first start.
        QVERIFY(rig.view());
        QVERIFY(rig.view()->calls.isEmpty());
        QVERIFY(!rig.indicator());
        rig.player->start();
        QCOMPARE(rig.view()->calls, QStringList{"load " + PAGE});
        QVERIFY(rig.indicator());
    }

    void aTurnLoadsStopBlanksTheNextLoadsAfresh()
    {
        Rig rig;
        rig.clock.advance(5000);
        rig.player->start();
        QCOMPARE(rig.player->lastLoadTime(), rig.clock.now());
        QVERIFY(rig.indicator());
        QVERIFY(!rig.loaded());
        rig.view()->finish(true);
        QVERIFY(!rig.indicator());
        QVERIFY(rig.loaded());

        // The page stays drawn while the element is on the screen (its
        // fade-out), and is blanked when the element leaves it.
        rig.player->stop();
        QCOMPARE(rig.player->pageDisplay->url(), QString());
        QVERIFY(!rig.loaded());
        QCOMPARE(rig.view()->count("html "), 0);
        rig.player->setParentItem(nullptr);
        QCOMPARE(rig.view()->calls.last(), QStringLiteral("html "));
        // The blank page's completion leaves the page not loaded.
        rig.view()->finish(true);
        QVERIFY(!rig.loaded());
        QVERIFY(!rig.indicator());

        rig.window.add(rig.player);
        rig.player->start();
        QCOMPARE(rig.view()->count("load "), 2);
        QVERIFY(rig.indicator());
        rig.view()->finish(true);
        QVERIFY(rig.loaded());
    }

    void reloadsByInterval_data()
    {
        QTest::addColumn<QJsonValue>("interval");
        QTest::addColumn<int>("reloads");
        // The interval must be greater than 10000 ms for reloads to happen at all. Smaller values,
        // missing ones and text switch reloading off rather than being raised to the limit.
        QTest::newRow("10000") << QJsonValue(10000) << 0;
        QTest::newRow("10001") << QJsonValue(10001) << 2;
        QTest::newRow("0") << QJsonValue(0) << 0;
        QTest::newRow("negative") << QJsonValue(-20000) << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
        QTest::newRow("text") << QJsonValue("soon") << 0;
    }
    void reloadsByInterval()
    {
        QFETCH(QJsonValue, interval);
        QFETCH(int, reloads);
        QJsonObject record = pageRecord();
        if (!interval.isUndefined())
            record.insert("reloadInterval", interval);
        Rig rig(record);
        rig.player->start();
        rig.view()->finish(true);
        // Exactly two intervals of 10001 ms. An interval of 10000 would also fit twice, so its
        // expected zero shows that the limit is applied.
        rig.clock.advance(20002);
        QCOMPARE(rig.view()->count("reload"), reloads);
        // Reloads never show the indicator, and keep the page loaded.
        QVERIFY(!rig.indicator());
        QVERIFY(rig.loaded());
        // Nothing reloads once stopped.
        rig.player->stop();
        // Long enough for two more reloads at 10001 ms if the timer had survived the stop.
        rig.clock.advance(30000);
        QCOMPARE(rig.view()->count("reload"), reloads);
    }

    void aReloadStampsTheLoadTime()
    {
        // An interval well above the limit, advanced once in full, gives a single reload whose
        // time can be compared exactly.
        Rig rig(pageRecord({{"reloadInterval", 15000}}));
        rig.player->start();
        rig.view()->finish(true);
        rig.clock.advance(15000);
        QCOMPARE(rig.view()->count("reload"), 1);
        QCOMPARE(rig.player->lastLoadTime(), rig.clock.now());
    }

    void aFailedLoadLoadsAgainAtTheNextStart()
    {
        Rig rig;
        rig.player->start();
        // Reports a failed load: waiting ends and the indicator goes, but the page does not become
        // loaded.
        rig.view()->finish(false);
        QVERIFY(!rig.indicator());
        QVERIFY(!rig.loaded());
        // Started again without a stop between: the same address is reloaded.
        rig.player->start();
        // Without a stop the display still holds the address, so the start asks the view to reload
        // instead of loading afresh.
        QCOMPARE(rig.view()->count("reload"), 1);
        rig.view()->finish(true);
        QVERIFY(rig.loaded());
    }

    void aChangedRecordBetweenTurns()
    {
        Rig rig(pageRecord({{"zoom", 200}, {"offsetX", 10}}));
        rig.player->start();
        rig.view()->finish(true);
        rig.player->stop();
        // Completes the blank page that stop put up, so the next load does not begin with an old
        // one outstanding.
        rig.view()->finish(true);

        const QString other = QStringLiteral("https://127.0.0.1:9/other.html");
        // Changes the address, zoom and offset together, which shows that a later record affects
        // only the first of them.
        rig.player->setModelElement(std::make_shared<WebPagePlayerVO>(pageRecord({{"url", other}, {"zoom", 50}, {"offsetX", 99}})));
        rig.player->start();
        QCOMPARE(rig.view()->calls.last(), "load " + other);
        // Offsets and zoom were read once, when the parts were made.
        QCOMPARE(rig.player->pageDisplay->zoom, 200.0);
        QCOMPARE(rig.player->pageDisplay->display()->offsetX(), 10.0);
    }

    void onlyWebAddressesLoad()
    {
        // Created before the element, so the refusal logged during start is captured.
        test::LogCapture logs;
        Rig rig(pageRecord({{"url", "file:///etc/passwd"}}));
        rig.player->start();
        // The refusal comes before the engine view is involved: it never receives a load call.
        QCOMPARE(rig.view()->count("load "), 0);
        QVERIFY(logs.contains(QStringLiteral("not an http or https address")));
        // Refused at once: no indicator left waiting, nothing counts as loaded.
        QVERIFY(!rig.indicator());
        QVERIFY(!rig.loaded());
    }
};

TOLMAREN_TEST_MAIN(TestWebPagePlayer)
#include "tst_webpageplayer.moc"
