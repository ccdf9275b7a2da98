/*
 * Checks when the weather view fetches its forecast, what it then shows, and how it recovers from
 * failures. Requests go over a real loopback connection to a fake service, while the view's
 * refresh, retry and timeout delays run on a virtual clock. A test therefore advances the clock to
 * make a fetch due and then waits in real time for the answer. The service is shared by the tests,
 * and its answers and request log are reset before each one, so request counts start at zero.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/WeatherPlayerVO.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/WeatherPlayer.h"
#include "platform/ui/ImageControl.h"
#include "platform/core/Platform.h"
#include "player/PlayFixture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/TextGrab.h"
#include "support/VirtualClock.h"
#include "support/fakeservice/FakeService.h"
#include "webapis/yahoo/weather/YahooWeatherService.h"

#include <QQuickItem>
#include <QSettings>
#include <QTcpServer>
#include <QUrlQuery>

using tolmaren::creative::player::content::element::model::WeatherPlayerVO;
using tolmaren::creative::player::content::element::view::PlayerViewFactory;
using tolmaren::creative::player::content::element::view::WeatherPlayer;
using tolmaren::platform::Platform;
using tolmaren::test::FakeService;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;
using tolmaren::webapis::yahoo::weather::YahooWeatherService;

namespace {
// Real milliseconds, as a limit for waiting on the loopback traffic; the virtual clock has no part
// in it.
constexpr int IO_WAIT = 15000;
constexpr qint64 PERIOD = WeatherPlayer::REFRESH_PERIOD;
const QString FEED = QStringLiteral("/forecastrss");
const QString ICON = QStringLiteral("/icons/30.png");

// Builds a feed with fixed weather values and a title and icon address that can vary. The icon
// sits in an escaped img tag inside the description, so the view has to find it in HTML text. Both
// placeholders are filled in one call, so a percent sign in one value is not taken for a
// placeholder.
QByteArray forecast(const QString &iconUrl, const char *title = "Yahoo! Weather - Sunnyvale, CA")
{
    return QStringLiteral("<?xml version=\"1.0\"?><rss xmlns:yweather=\"http://xml.weather.yahoo.com/ns/rss/1.0\"><channel>"
                          "<title>%1</title><yweather:units temperature=\"C\" distance=\"km\"/>"
                          "<yweather:atmosphere humidity=\"67\" visibility=\"16\"/>"
                          "<item><yweather:condition text=\"Partly Cloudy\" temp=\"22\"/>"
                          "<description>&lt;img src=\"%2\"/&gt;</description></item></channel></rss>")
        .arg(QString::fromUtf8(title), iconUrl)
        .toUtf8();
}

// Colours are decimal RGB: 1118481 is 0x111111, a dark ground, 16777215 is white for the title and
// 16776960 is 0xFFFF00, yellow for the content. Visibility is switched off although the feed
// reports it, so its label must stay hidden.
const char *RECORD = R"({"objectType":"::WeatherPlayerVO","left":0,"top":0,"width":400,"height":300,
    "backgroundFill":{"objectType":"SolidColor","color":1118481},"location":{"locationId":"2502265"},
    "showClouds":true,"showHumidity":true,"showVisibility":false,"temperatureType":"C",
    "textFormatForTitle":{"fontSize":30,"textColor":16777215,"fontWeight":"bold"},
    "textFormatForContent":{"fontSize":20,"textColor":16776960}})";

// A loopback port that nothing listens on.
quint16 closedPort()
{
    // Listening without a port number lets the system choose a free one. The server closes when it
    // leaves the scope, and later connections to that port are refused at once instead of running
    // into a timeout.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

std::shared_ptr<WeatherPlayerVO> recordOf(const char *json)
{
    return std::make_shared<WeatherPlayerVO>(tolmaren::test::json(json));
}

// A weather view built by the factory, on a stage of its own.
struct Fixture {
    explicit Fixture(std::shared_ptr<WeatherPlayerVO> record = recordOf(RECORD))
        : window(400, 300)
    {
        player.reset(qobject_cast<WeatherPlayer *>(PlayerViewFactory::instance().createPlayer(record)));
        window.add(player.get());
    }
    // The player is shut down before it is deleted. Being declared after the window, it is also
    // destroyed first, and the tests declare their clock before the fixture so that it outlives
    // both.
    ~Fixture()
    {
        if (player)
            player->destroyPlayer();
    }
    QQuickItem *part(const char *name) const { return player->partAs<QQuickItem>(QString::fromLatin1(name)); }
    // Lets the properties pass run.
    void settle(VirtualClock &clock) const { clock.advance(0); }
    // Runs the event loop in real time while the virtual clock stands still. It returns true at
    // once when nothing is loading, so a test that expects a fetch checks loading() or the request
    // count as well.
    bool waitIdle() const { return QTest::qWaitFor([&] { return !player->loading(); }, IO_WAIT); }

    OffscreenWindow window;
    std::unique_ptr<WeatherPlayer> player;
};
} // namespace

class TestWeatherPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The service has to listen before init() runs, because the address written to the
        // settings there contains its port.
        tolmaren::test::useSkinEngine(this);
        QVERIFY(service.listen());
    }

    void init()
    {
        folder = std::make_unique<TempUserFolder>();
        // The view's service reads its host from the settings, so this line turns the fetches to
        // the fake service unless a test sets another host.
        Platform::settings().setValue(QString::fromLatin1(YahooWeatherService::HOST_SETTING), service.url("/"));
        service.clearAnswers();
        service.clearRequests();
        // The feed names the icon by its full address on the fake service, so the picture is
        // fetched from there too.
        service.setAnswer(FEED, FakeService::Answer::ok(forecast(service.url(ICON)), "application/xml"));
        service.setAnswer(ICON, FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::green, QSize(40, 40)), "image/png"));
    }

    void cleanup()
    {
        // Lets go of an answer that a test left on hold, so an open request does not reach into
        // the next test.
        service.releaseAll();
        folder.reset();
    }

    // The layout shows the place, its picture, the temperature the record
    // asks for, the condition and the humidity, in the record's formats.
    void showsTheForecast()
    {
        VirtualClock clock;
        Fixture f;
        QVERIFY(f.player->skin());
        // Building the view and adding it to the window sends nothing. The fetch begins with the
        // properties pass in settle(), even though the player has not been started.
        QCOMPARE(service.requestCount(), 0);
        f.settle(clock);
        QVERIFY(f.player->loading());
        QVERIFY(f.part("lbLoading")->isVisible());
        QVERIFY(f.waitIdle());
        // The picture needs a request of its own, whose address is known only from the feed, so
        // the end of loading does not yet mean that it is on screen.
        QTRY_VERIFY_WITH_TIMEOUT(f.player->pictureShown(), IO_WAIT);
        QVERIFY(!f.part("lbLoading")->isVisible());
        QVERIFY(!f.part("lbError")->isVisible());

        const auto request = service.requests(FEED).value(0);
        // The log holds just the path with its query, so the host is put back in front to parse
        // it; "w" carries the record's location id.
        QCOMPARE(QUrlQuery(QUrl(service.url(request.path))).queryItemValue("w"), QStringLiteral("2502265"));

        const QImage grab = f.window.grab();
        // The city is what follows "Yahoo! Weather - " in the feed's title.
        QVERIFY(tolmaren::test::grabShowsText(grab, f.part("cityLabel"), "Sunnyvale, CA"));
        QVERIFY(tolmaren::test::grabShowsText(grab, f.part("celciusTemperature"), "22 °C"));
        QVERIFY(tolmaren::test::grabShowsText(grab, f.part("clouds"), "Partly Cloudy"));
        QVERIFY(tolmaren::test::grabShowsText(grab, f.part("humidity"), "Humidity: 67%"));
        // Temperature type C leaves one of three temperature labels visible, and showVisibility is
        // false.
        for (const char *hidden : {"farenheitTemperature", "celciusAndFarenheitTemperature", "visibility"})
            QVERIFY2(!f.part(hidden)->isVisible(), hidden);
        QCOMPARE(f.part("cityLabel")->property("color").value<QColor>(), QColor(Qt::white));
        QCOMPARE(f.part("clouds")->property("color").value<QColor>(), QColor(Qt::yellow));
        QVERIFY(f.part("cityLabel")->property("font").value<QFont>().bold());

        QQuickItem *img = f.part("img");
        // The picture's middle is converted to window coordinates, because the layout decides
        // where it lands. Sampling the centre keeps clear of its edges.
        const QPointF centre = img->mapToScene(QPointF(img->width() / 2, img->height() / 2));
        QVERIFY(f.window.pixelIs(int(centre.x()), int(centre.y()), Qt::green));
    }

    // Whether a start fetches, and the delay it arms: the first fetch comes
    // from the record's location before the first start.
    void fetchRule_data()
    {
        QTest::addColumn<qint64>("later");
        QTest::addColumn<bool>("fetches");
        QTest::addColumn<qint64>("delay");
        // The later start arms what is left of the period plus 1 ms. One hour after the fetch that
        // is PERIOD - 3600000 + 1, and at exactly one period it is 1.
        QTest::newRow("at once") << qint64(0) << false << PERIOD + 1;
        QTest::newRow("within 3 h") << qint64(3600000) << false << PERIOD - 3600000 + 1;
        QTest::newRow("exactly 3 h") << PERIOD << false << qint64(1);
        // A fetch needs more than a full period since the last one; equality, as in the row above,
        // is not enough.
        QTest::newRow("after 3 h") << PERIOD + 1 << true << PERIOD + 1;
        // 25 days are 2,160,000,000 ms, more than a signed 32-bit integer holds (2,147,483,647).
        // The qint64 factor keeps the product in 64 bits, and the view's own arithmetic has to do
        // the same.
        QTest::newRow("after 25 days") << qint64(25) * 24 * 3600000 << true << PERIOD + 1;
    }

    void fetchRule()
    {
        QFETCH(qint64, later);
        QFETCH(bool, fetches);
        QFETCH(qint64, delay);
        VirtualClock clock;
        Fixture f;
        f.settle(clock);
        QVERIFY(f.waitIdle());
        const qint64 first = clock.now();
        QCOMPARE(f.player->lastRefreshTime(), first);

        // The first start fetches nothing yet and arms the full period.
        f.player->start();
        QVERIFY(!f.player->loading());
        QVERIFY(f.player->refreshTimer().running());
        QCOMPARE(f.player->refreshTimer().delay(), PERIOD);
        f.player->stop();
        QVERIFY(!f.player->refreshTimer().running());

        // Time passes while the player is stopped and its timer is off, so a fetch that is due can
        // only come from the start that follows.
        clock.advance(later);
        f.player->start();
        QCOMPARE(f.player->loading(), fetches);
        // The time is compared while the request may still be on its way: the refresh time is
        // taken when the fetch begins, not when it ends.
        QCOMPARE(f.player->lastRefreshTime(), fetches ? clock.now() : first);
        QVERIFY(f.waitIdle());
        QVERIFY(f.player->refreshTimer().running());
        QCOMPARE(f.player->refreshTimer().delay(), delay);
        QCOMPARE(service.requestCount(FEED), fetches ? 2 : 1);
    }

    // While started, the timer fetches 1 ms after each full period.
    void timerFetchesAfterEachPeriod()
    {
        VirtualClock clock;
        Fixture f;
        f.settle(clock);
        f.player->start();
        QVERIFY(f.waitIdle());
        // The timer fires exactly one period after the fetch, which is not yet more than a period.
        // It therefore sends nothing and arms 1 ms, and the fetch follows with that.
        clock.advance(PERIOD);
        QVERIFY(!f.player->loading());
        QCOMPARE(f.player->refreshTimer().delay(), qint64(1));
        clock.advance(1);
        QVERIFY(f.player->loading());
        QVERIFY(f.waitIdle());
        // After a fetch the extra millisecond is part of the delay, so the next firing fetches
        // directly without the short second wait.
        QCOMPARE(f.player->refreshTimer().delay(), PERIOD + 1);
        clock.advance(PERIOD + 1);
        QVERIFY(f.waitIdle());
        QCOMPARE(service.requestCount(FEED), 3);
    }

    // Every failure ends the loading state with its text, and is tried
    // again a minute later.
    void faultsEndTheFetch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        // The second column is a part of the error text that has to appear. It is empty for the
        // hanging transfer, where any text matches, and the test checks separately that the error
        // is not empty.
        QTest::newRow("server error") << "status" << "500";
        QTest::newRow("not a feed") << "garbage" << "XML";
        QTest::newRow("no weather in the answer") << "error title" << WeatherPlayer::WEATHER_NOT_FOUND;
        QTest::newRow("transfer that never ends") << "hang" << "";
    }

    void faultsEndTheFetch()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        VirtualClock clock;
        // The failing answer is set before the fixture exists, since the first fetch starts as
        // soon as the properties pass runs.
        if (kind == "status")
            service.setAnswer(FEED, FakeService::Answer::withStatus(500, "down"));
        else if (kind == "garbage")
            service.setAnswer(FEED, FakeService::Answer::ok("<rss><channel>", "application/xml"));
        else if (kind == "error title")
            service.setAnswer(FEED, FakeService::Answer::ok(forecast(service.url(ICON), "Yahoo! Weather - Error"), "application/xml"));
        else {
            FakeService::Answer held;
            held.hold = true;
            service.setAnswer(FEED, held);
        }
        Fixture f;
        f.settle(clock);
        f.player->start();
        if (kind == "hang") {
            // The request must have reached the service before the clock moves, so that the case
            // is a transfer without an answer and not one that never began.
            QTRY_COMPARE_WITH_TIMEOUT(service.requestCount(FEED), 1, IO_WAIT);
            QVERIFY(f.player->loading());
            // The transfer's timeout runs from its last sign of life.
            QVERIFY(QTest::qWaitFor([&] {
                clock.advance(1000);
                return !f.player->loading();
            }, IO_WAIT));
        }
        QVERIFY(f.waitIdle());
        QVERIFY(!f.player->hasWeather());
        QVERIFY(f.player->errorShown());
        QVERIFY2(f.player->errorText().contains(shown), qPrintable(f.player->errorText()));
        QVERIFY(!f.player->errorText().isEmpty());
        QQuickItem *label = f.part("lbError");
        QVERIFY(label->isVisible());
        QCOMPARE(label->property("text").toString(), f.player->errorText());
        QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!f.part("contentWeather")->isVisible());

        // The retry a minute after the failure clears the error.
        QCOMPARE(f.player->retryDelay(), WeatherPlayer::RETRY_DELAY);
        // One millisecond before the delay nothing may load. The good answer is put in place in
        // this gap, so the retry that comes with the last millisecond finds it.
        clock.advance(WeatherPlayer::RETRY_DELAY - 1);
        QVERIFY(!f.player->loading());
        service.setAnswer(FEED, FakeService::Answer::ok(forecast(service.url(ICON)), "application/xml"));
        clock.advance(1);
        QVERIFY(f.player->loading());
        QVERIFY(!f.player->errorShown());
        QVERIFY(f.waitIdle());
        QVERIFY(f.player->hasWeather());
        // A success sets the retry delay to 0, meaning that no retry is pending. The two requests
        // are the failed one and its retry.
        QCOMPARE(f.player->retryDelay(), qint64(0));
        QCOMPARE(service.requestCount(FEED), 2);
    }

    // A boot before the network is up: the fetch is refused, tried again
    // after 60 s, 120 s, ... up to the period, and the forecast comes once
    // the service answers. A failed refresh keeps that forecast on screen;
    // a retry that falls due while the element is stopped comes at its start.
    void retriesAFailedFetch()
    {
        VirtualClock clock;
        const QString hostSetting = QString::fromLatin1(YahooWeatherService::HOST_SETTING);
        Platform::settings().setValue(hostSetting, QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
        Fixture f;
        f.settle(clock);
        f.player->start();
        QVERIFY(f.waitIdle());
        QVERIFY(f.player->errorShown());
        QVERIFY(!f.player->hasWeather());
        // Each failure doubles the delay and the period caps it. With 60 s and 3 h the rounds run
        // through 60, 120, 240 and so on to 7680 s; the next value would be 15360 s and becomes
        // 10800 s. That ends the loop, and the check after it covers the capped delay.
        for (qint64 expected = WeatherPlayer::RETRY_DELAY; expected < PERIOD; expected = std::min(expected * 2, PERIOD)) {
            QCOMPARE(f.player->retryDelay(), expected);
            QVERIFY(f.player->retryTimer().running());
            clock.advance(expected - 1);
            QVERIFY(!f.player->loading());
            clock.advance(1);
            QVERIFY(f.player->loading());
            QVERIFY(f.waitIdle());
            QVERIFY(f.player->errorShown());
        }
        QCOMPARE(f.player->retryDelay(), PERIOD);

        // The host is changed under the living view, so the next retry must read the setting again
        // instead of keeping the address it began with.
        Platform::settings().setValue(hostSetting, service.url("/"));
        clock.advance(PERIOD);
        QVERIFY(f.player->loading());
        QVERIFY(f.waitIdle());
        QVERIFY(f.player->hasWeather());
        QVERIFY(!f.player->errorShown());
        QCOMPARE(f.player->retryDelay(), qint64(0));
        QVERIFY(!f.player->retryTimer().running());
        // The refused attempts went to the closed port, so the service has seen only the
        // successful one.
        QCOMPARE(service.requestCount(FEED), 1);

        // The next refresh fails: the forecast stays, without an error.
        service.setAnswer(FEED, FakeService::Answer::withStatus(503, "busy"));
        clock.advance(f.player->refreshTimer().delay());
        QVERIFY(f.player->loading());
        QVERIFY(f.waitIdle());
        QCOMPARE(service.requestCount(FEED), 2);
        QVERIFY(f.player->hasWeather());
        QCOMPARE(f.player->city(), QStringLiteral("Sunnyvale, CA"));
        QVERIFY(!f.player->errorShown());
        QVERIFY(!f.part("lbError")->isVisible());
        // The success before this failure has reset the series, so it begins again at the first
        // delay and not at the period.
        QCOMPARE(f.player->retryDelay(), WeatherPlayer::RETRY_DELAY);

        // Stopped when the retry falls due: it comes at the next start.
        f.player->stop();
        QVERIFY(!f.player->retryTimer().running());
        service.setAnswer(FEED, FakeService::Answer::ok(forecast(service.url(ICON), "Yahoo! Weather - Oslo, NO"), "application/xml"));
        // The retry falls due during this time, but the stopped player lets it pass. The start
        // after it must fetch although the last attempt is only two minutes old, which the period
        // rule alone would not allow.
        clock.advance(2 * WeatherPlayer::RETRY_DELAY);
        QVERIFY(!f.player->loading());
        f.player->start();
        QVERIFY(f.player->loading());
        QVERIFY(f.waitIdle());
        QCOMPARE(f.player->city(), QStringLiteral("Oslo, NO"));
        QCOMPARE(f.player->retryDelay(), qint64(0));
        QCOMPARE(service.requestCount(FEED), 3);
    }

    // A location equal in all its fields sends nothing; a changed one waits
    // for the period; no location sends nothing and never loads.
    void locationChanges()
    {
        VirtualClock clock;
        Fixture f;
        f.settle(clock);
        f.player->start();
        QVERIFY(f.waitIdle());

        // This is a new record object with the same values, so the location must be compared by
        // its fields and not by its address.
        f.player->setModelElement(recordOf(RECORD));
        f.settle(clock);
        QVERIFY(!f.player->loading());

        f.player->setModelElement(recordOf(R"({"objectType":"::WeatherPlayerVO","location":{"locationId":"44418"}})"));
        f.settle(clock);
        QVERIFY(!f.player->loading());
        // The view takes over the new location at once; only the request for it waits until the
        // period has passed.
        QCOMPARE(f.player->location()->locationId, QStringLiteral("44418"));
        clock.advance(PERIOD + 1);
        QVERIFY(f.player->loading());
        QVERIFY(f.waitIdle());
        QCOMPARE(service.requestCount(FEED), 2);
        QCOMPARE(QUrlQuery(QUrl(service.url(service.requests(FEED).at(1).path))).queryItemValue("w"), QStringLiteral("44418"));

        // A record built without data holds no location at all.
        f.player->stop();
        Fixture none(std::make_shared<WeatherPlayerVO>());
        none.settle(clock);
        none.player->start();
        QVERIFY(!none.player->loading());
        clock.advance(PERIOD + 1);
        QVERIFY(!none.player->loading());
        // The timer keeps running without a location and arms the plain period again. The refresh
        // time stays 0, since no fetch has ever begun.
        QVERIFY(none.player->refreshTimer().running());
        QCOMPARE(none.player->refreshTimer().delay(), PERIOD);
        QVERIFY(!none.player->lastRefreshTime());
        QCOMPARE(service.requestCount(FEED), 2);
    }

private:
    // One service lives for the whole run and keeps its port, while the user folder below is made
    // anew for each test.
    FakeService service;
    std::unique_ptr<TempUserFolder> folder;
};

// The moc include after the macro is needed because the test class is defined in this source file.
TOLMAREN_TEST_MAIN(TestWeatherPlayer)
#include "tst_weatherplayer.moc"
