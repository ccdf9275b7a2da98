/*
 * Runs the Yahoo weather service against a local fake HTTP server on a real event loop. A test
 * registers an answer for the feed path, attaches an Events recorder, calls getWeater() and
 * compares the recorded signals with the exact sequence it expects. A usable feed gives "result"
 * then "weatherLoaded"; a failed request or malformed XML gives "fault" alone; a missing converter
 * gives "result" then "fault". The recorder must be attached before the call, and init() and
 * cleanup() keep answers, requests and held connections from reaching the next test.
 */
#include "platform/core/Platform.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"
#include "support/StallWatch.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"
#include "support/fakeservice/FakeService.h"
#include "webapis/core/ApiFactoryProvider.h"
#include "webapis/core/location/LocationService.h"
#include "webapis/core/weather/WeatherService.h"
#include "webapis/yahoo/weather/YahooWeatherConverter.h"
#include "webapis/yahoo/weather/YahooWeatherService.h"

#include <QSettings>
#include <QTcpServer>
#include <QUrlQuery>

#include <memory>

using tolmaren::platform::HttpFault;
using tolmaren::platform::Platform;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::StallWatch;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;
using tolmaren::webapis::core::ApiFactoryProvider;
using tolmaren::webapis::core::location::LocationVO;
using tolmaren::webapis::core::weather::WeatherEvent;
using tolmaren::webapis::core::weather::WeatherService;
using tolmaren::webapis::yahoo::weather::YahooWeatherService;

namespace {
constexpr int IO_WAIT = 15000;
// Answers are registered and requests counted under this path, without the query.
const QString FEED_PATH = QStringLiteral("/forecastrss");

// Uses Fahrenheit and miles, so the decoded metric values must come from a conversion. The
// description holds escaped HTML, which is where the image address is expected to come from.
const QByteArray FEED = "<?xml version=\"1.0\"?><rss xmlns:yweather=\"http://xml.weather.yahoo.com/ns/rss/1.0\"><channel>"
                        "<title>Yahoo! Weather - New York, NY</title>"
                        "<yweather:units temperature=\"F\" distance=\"mi\"/>"
                        "<yweather:atmosphere humidity=\"67\" visibility=\"10\"/>"
                        "<item><yweather:condition text=\"Fair\" temp=\"30\"/>"
                        "<description>&lt;img src=\"http://img/26.gif\"/&gt;</description></item></channel></rss>";

// Every event of a service, in order: "result", "weatherLoaded", "fault".
struct Events {
    // Uses context as the receiver, so the connections end with this object and no handler can run
    // on a destroyed recorder.
    explicit Events(WeatherService &service)
    {
        QObject::connect(&service, &WeatherService::result, &context, [this] { order.append(QStringLiteral("result")); });
        QObject::connect(&service, &WeatherService::weatherLoaded, &context, [this](const WeatherEvent &e) {
            // Records the type carried by the event itself, so a wrongly typed event shows up in
            // the order.
            order.append(e.type);
            loaded.append(e);
        });
        QObject::connect(&service, &WeatherService::fault, &context, [this](const HttpFault &f) {
            order.append(QStringLiteral("fault"));
            faults.append(f);
        });
    }
    // Returns at once if n events are already there, otherwise runs the event loop until they
    // arrive or time runs out. More than n also passes, so callers compare the order afterwards.
    bool waitFor(int n) const { return order.size() >= n || QTest::qWaitFor([&] { return order.size() >= n; }, IO_WAIT); }

    QObject context;
    QStringList order;
    QList<WeatherEvent> loaded;
    QList<HttpFault> faults;
};

// A weather service that sets no converter, used to reach the step after a successful decode where
// one is needed.
class NoConverterService : public WeatherService
{
public:
    NoConverterService()
        : WeatherService(QStringLiteral("test::NoConverterService"))
    {
        // The feed must decode as XML, so that the absent converter is the only thing left to
        // fail.
        service().resultFormat = ResultFormat::Xml;
    }
    void getWeater(const std::optional<LocationVO> &) override
    {
        // The location is ignored and the address has no query; the fake server still matches it
        // by path.
        service().request = tolmaren::platform::HttpRequest(QUrl(YahooWeatherService::SERVICE_ENDPOIT()));
        send();
    }
};

// A location with only an id. Passing nullopt gives a location whose id is unset, which is not the
// same as passing no location to getWeater().
LocationVO place(const std::optional<QString> &id)
{
    LocationVO l;
    l.locationId = id;
    return l;
}
} // namespace

class TestYahooWeatherService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(service.listen()); }

    void init()
    {
        folder = std::make_unique<TempUserFolder>();
        // Written for each test because endpointIsASetting() removes it and the "refused" case
        // points it at a closed port.
        Platform::settings().setValue(QString::fromLatin1(YahooWeatherService::HOST_SETTING), service.url("/"));
        service.clearAnswers();
        service.clearRequests();
    }

    void cleanup()
    {
        // Frees answers a test left on hold, as the "timeout" case does.
        service.releaseAll();
        folder.reset();
    }

    void providerAndFactory()
    {
        const auto a = ApiFactoryProvider::getAPIFactory(ApiFactoryProvider::YAHOO_API);
        const auto b = ApiFactoryProvider::getAPIFactory(QStringLiteral("yahoo"));
        // Each lookup creates a new factory, so a and b must differ while both are alive.
        QVERIFY(a && b && a.get() != b.get());
        // Names are case-sensitive, and an unknown or empty name gives a null factory.
        QVERIFY(!ApiFactoryProvider::getAPIFactory(QStringLiteral("Yahoo")));
        QVERIFY(!ApiFactoryProvider::getAPIFactory(QString()));

        const auto weather = a->createWeatherService();
        QVERIFY(dynamic_cast<YahooWeatherService *>(weather.get()));
        QVERIFY(weather->converter());
        // Both converters exist until the end of the expression, so equal pointers could only mean
        // a shared object, not a reused address.
        QVERIFY(a->createWeatherConverter() != a->createWeatherConverter());
        QVERIFY(a->createLocationService()->converter());
        QVERIFY(a->createLocationConverter());
    }

    void endpointIsASetting()
    {
        // The host setting ends in a slash, and the expected address has just one slash before the
        // path.
        QCOMPARE(YahooWeatherService::SERVICE_ENDPOIT(), service.url("/forecastrss"));
        Platform::settings().remove(QString::fromLatin1(YahooWeatherService::HOST_SETTING));
        QCOMPARE(YahooWeatherService::SERVICE_ENDPOIT(), QStringLiteral("http://weather.yahooapis.com/forecastrss"));
    }

    void request_data()
    {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<QString>("w");
        QTest::newRow("place id") << std::optional<QString>(QStringLiteral("2347591")) << "2347591";
        // Set but empty, so the request must send an empty w; the unset id below must send the
        // word "null" instead.
        QTest::newRow("empty id") << std::optional<QString>(QString(QLatin1String(""))) << "";
        QTest::newRow("unset id") << std::optional<QString>() << "null";
        // Unescaped, "&u=c" would become a parameter of its own and "#x" a fragment that is not
        // sent.
        QTest::newRow("id cannot add parameters") << std::optional<QString>(QStringLiteral("1&u=c#x")) << "1&u=c#x";
    }

    void request()
    {
        QFETCH(std::optional<QString>, id);
        QFETCH(QString, w);
        // Fixes the time so the noCacheControlVar parameter, which is the clock in milliseconds,
        // can be compared exactly.
        VirtualClock clock(QDateTime::fromMSecsSinceEpoch(1700000000123));
        service.setAnswer(FEED_PATH, FakeService::Answer::ok(FEED, "text/xml"));
        YahooWeatherService weather;
        Events events(weather);
        weather.getWeater(place(id));
        QVERIFY(events.waitFor(2));
        QCOMPARE(service.requestCount(FEED_PATH), 1);
        const FakeService::Request sent = service.requests(FEED_PATH).first();
        QCOMPARE(sent.method, QByteArray("GET"));
        const QUrlQuery query(QUrl(sent.path).query());
        // The query is split while still encoded and decoded afterwards, so an escaped "&" stays
        // inside w. Two items mean the id added no parameter.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("w"), QUrl::FullyDecoded), w);
        QCOMPARE(query.queryItemValue(QStringLiteral("noCacheControlVar")), QStringLiteral("1700000000123"));
    }

    void answerIsDecoded()
    {
        service.setAnswer(FEED_PATH, FakeService::Answer::ok(FEED, "text/xml"));
        YahooWeatherService weather;
        Events events(weather);
        weather.getWeater(place(QStringLiteral("1")));
        QCOMPARE(events.order.size(), 0); // never inside the call
        QVERIFY(events.waitFor(2));
        // Gives an unwanted third event time to arrive before the exact comparison.
        QTest::qWait(20);
        QCOMPARE(events.order, (QStringList{"result", "weatherLoaded"}));
        const WeatherEvent &e = events.loaded.first();
        QVERIFY(e.weather);
        QCOMPARE(e.weather->title, QStringLiteral("New York, NY"));
        QCOMPARE(e.weather->temperature_f, 30);
        // (30 - 32) * 5 / 9 is about -1.1, which becomes -1; likewise 10 miles are about 16.1 km,
        // which becomes 16.
        QCOMPARE(e.weather->temperature_c, -1);
        QCOMPARE(e.weather->visibility_km, 16);
        QCOMPARE(e.weather->humidity, 67);
        QCOMPARE(e.weather->condition, QStringLiteral("Fair"));
        QCOMPARE(e.weather->image, QStringLiteral("http://img/26.gif"));
        QCOMPARE(weather.pendingCount(), 0);
    }

    // An error feed is still well-formed XML, so it ends in weatherLoaded rather than fault. The
    // event then carries no weather, and listeners must check for that before reading it.
    void errorFeedGivesNoWeather()
    {
        service.setAnswer(FEED_PATH, FakeService::Answer::ok("<rss><channel><title>Yahoo! Weather - Error</title></channel></rss>", "text/xml"));
        YahooWeatherService weather;
        Events events(weather);
        weather.getWeater(place(QStringLiteral("0")));
        QVERIFY(events.waitFor(2));
        QCOMPARE(events.order, (QStringList{"result", "weatherLoaded"}));
        QVERIFY(!events.loaded.first().weather);
    }

    void noLocationSendsNothing()
    {
        YahooWeatherService weather;
        Events events(weather);
        weather.getWeater(std::nullopt);
        // Checked straight after the call: nothing may be queued, not even briefly. The wait below
        // then gives a stray request or event time to show.
        QCOMPARE(weather.pendingCount(), 0);
        QTest::qWait(50);
        QCOMPARE(service.requestCount(), 0);
        QCOMPARE(events.order.size(), 0);
    }

    // The status column is what the fault must report, with 0 where no response came back. The
    // logged column tells a request that failed from an answer that arrived but could not be
    // decoded.
    void faults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("logged");
        QTest::newRow("server error") << "status500" << 500 << "request failed: ";
        QTest::newRow("not XML") << "notxml" << 200 << "answer is not XML";
        QTest::newRow("empty body") << "empty" << 200 << "answer is not XML";
        QTest::newRow("dead server") << "refused" << 0 << "request failed: ";
        // The response starts normally and breaks off, so the fault keeps status 200 although the
        // request failed.
        QTest::newRow("dropped") << "dropped" << 200 << "request failed: ";
        QTest::newRow("silent server") << "timeout" << 0 << "request failed: ";
    }

    void faults()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QString, logged);
        VirtualClock clock;
        LogCapture log;
        QTcpServer probe;
        if (kind == "status500") {
            service.setAnswer(FEED_PATH, FakeService::Answer::withStatus(500, "oops"));
        } else if (kind == "notxml") {
            service.setAnswer(FEED_PATH, FakeService::Answer::ok("{\"json\": true}", "application/json"));
        } else if (kind == "empty") {
            service.setAnswer(FEED_PATH, FakeService::Answer::ok("", "text/xml"));
        } else if (kind == "refused") {
            // Listening briefly makes the system pick a free port; once it is closed, a connection
            // to that port is refused.
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            Platform::settings().setValue(QString::fromLatin1(YahooWeatherService::HOST_SETTING), QStringLiteral("http://127.0.0.1:%1").arg(port));
        } else if (kind == "dropped") {
            FakeService::Answer a = FakeService::Answer::ok(FEED, "text/xml");
            a.dropAfter = 10;
            service.setAnswer(FEED_PATH, a);
        } else if (kind == "timeout") {
            FakeService::Answer a = FakeService::Answer::ok(FEED, "text/xml");
            // The server takes the request but keeps back its answer until releaseAll().
            a.hold = true;
            service.setAnswer(FEED_PATH, a);
        }
        YahooWeatherService weather;
        Events events(weather);
        weather.getWeater(place(QStringLiteral("1")));
        if (kind == "timeout") {
            // The request must be waiting at the server before the clock jumps, so that the time
            // passes while it is in flight.
            QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 1, IO_WAIT);
            // Moves the virtual clock 30 seconds ahead, so the timeout is reached without waiting
            // that long.
            clock.advance(30000);
        }
        QVERIFY(events.waitFor(1));
        QTest::qWait(20);
        // Only a fault: "result" must not be sent for an answer that failed to arrive or decode.
        QCOMPARE(events.order, QStringList{"fault"});
        QCOMPARE(events.faults.first().status, status);
        QVERIFY(!events.faults.first().text().isEmpty());
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
        QCOMPARE(weather.pendingCount(), 0);
    }

    // An answer nested 300,000 deep is a malformed answer, found off the UI
    // thread: the event loop keeps turning meanwhile.
    void deepAnswerLeavesTheUiThreadFree()
    {
        // Far beyond the 256 levels named in the expected fault text.
        constexpr int depth = 300000;
        service.setAnswer(FEED_PATH, FakeService::Answer::ok("<?xml version=\"1.0\"?><rss><channel>" + QByteArray("<item>").repeated(depth)
                                                                 + QByteArray("</item>").repeated(depth) + "</channel></rss>",
                                                             "text/xml"));
        YahooWeatherService weather;
        Events events(weather);
        // Started after the large body is built, so that work does not count as a stall.
        StallWatch watch;
        weather.getWeater(place(QStringLiteral("1")));
        QVERIFY(tolmaren::test::waitUntil([&] { return !events.order.isEmpty(); }, IO_WAIT));
        QCOMPARE(events.order, QStringList{"fault"});
        QVERIFY2(events.faults.first().text().contains(QStringLiteral("nested deeper than 256 levels")),
                 qPrintable(events.faults.first().text()));
        // The longest pause of the event loop, in milliseconds, must stay under 100.
        QVERIFY2(watch.longestMs() < 100, qPrintable(QString::number(watch.longestMs())));
        QCOMPARE(weather.pendingCount(), 0);
    }

    // The "result" signal goes out once the XML is decoded, before a converter is needed, so the
    // fault comes second and does not replace it.
    void missingConverterIsAFault()
    {
        LogCapture log;
        service.setAnswer(FEED_PATH, FakeService::Answer::ok(FEED, "text/xml"));
        NoConverterService weather;
        Events events(weather);
        weather.getWeater(place(QStringLiteral("1")));
        QVERIFY(events.waitFor(2));
        QTest::qWait(20);
        QCOMPARE(events.order, (QStringList{"result", "fault"}));
        QVERIFY(events.faults.first().message.contains(WeatherService::NO_CONVERTER));
        QVERIFY(log.contains(QStringLiteral("answer not taken: Weather converter class not defined. ")));
    }

    // Covers two ways to abandon requests: cancel() on a living service, and destroying the
    // service. Neither may produce a signal, not even a fault.
    void cancelAndDestroySendNothing()
    {
        FakeService::Answer held = FakeService::Answer::ok(FEED, "text/xml");
        held.hold = true;
        service.setAnswer(FEED_PATH, held);
        {
            YahooWeatherService weather;
            Events events(weather);
            weather.getWeater(place(QStringLiteral("1")));
            // A second call does not replace the first; both stay pending, and cancel() must drop
            // both.
            weather.getWeater(place(QStringLiteral("2")));
            QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 2, IO_WAIT);
            QCOMPARE(weather.pendingCount(), 2);
            weather.cancel();
            QCOMPARE(weather.pendingCount(), 0);
            // Answers are released only after the cancel, so they come too late and must be
            // ignored.
            service.releaseAll();
            QTest::qWait(100);
            QCOMPARE(events.order.size(), 0);
        }
        {
            // Held by pointer so the service can be destroyed while the recorder lives on to catch
            // anything sent during destruction.
            auto weather = std::make_unique<YahooWeatherService>();
            Events events(*weather);
            weather->getWeater(place(QStringLiteral("1")));
            QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 1, IO_WAIT);
            weather.reset();
            service.releaseAll();
            QTest::qWait(100);
            QCOMPARE(events.order.size(), 0);
        }
    }

    // A listener may delete the service while it is signalling, or throw. The first must not
    // crash, and the second must end up in the log, not as a fault.
    void listenerMayDeleteOrThrow()
    {
        service.setAnswer(FEED_PATH, FakeService::Answer::ok(FEED, "text/xml"));
        LogCapture log;
        {
            auto *weather = new YahooWeatherService;
            // Becomes null when the service is deleted, so the test can watch for that without
            // touching the dead object.
            QPointer<YahooWeatherService> alive(weather);
            // Deletes the sender during the first of its two signals, so the service must not use
            // its own members after that emission.
            connect(weather, &WeatherService::result, weather, [weather] { delete weather; });
            weather->getWeater(place(QStringLiteral("1")));
            QTRY_VERIFY_WITH_TIMEOUT(!alive, IO_WAIT);
        }
        {
            YahooWeatherService weather;
            Events events(weather);
            // Connected after the recorder; Qt calls slots in connection order, so "weatherLoaded"
            // is recorded before the exception is thrown.
            connect(&weather, &WeatherService::weatherLoaded, &weather, [] { throw std::runtime_error("listener bug"); });
            weather.getWeater(place(QStringLiteral("1")));
            QVERIFY(events.waitFor(2));
            QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("listener failed: listener bug")), IO_WAIT);
            QCOMPARE(events.faults.size(), 0);
        }
    }

private:
    // One server for the whole run; init() clears its answers and requests.
    FakeService service;
    std::unique_ptr<TempUserFolder> folder;
};

TOLMAREN_TEST_MAIN(TestYahooWeatherService)
#include "tst_yahooweatherservice.moc"
