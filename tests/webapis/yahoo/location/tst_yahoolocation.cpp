/*
 * Runs the Yahoo location search against a local fake HTTP server and calls its JSON converter
 * directly. Before each test, init() points the host setting at the server and stores a known app
 * id, so a test can predict the full request address. A search then travels from searchLocation()
 * over HTTP to the location signals, and the tests compare the signals, the recorded request and
 * the captured log lines. The converter tests need no server and pin down how missing, null and
 * odd JSON values turn into records.
 */
#include "platform/core/Platform.h"
#include "support/LogCapture.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"
#include "utils/JSONC.h"
#include "webapis/core/location/LocationService.h"
#include "webapis/yahoo/location/YahooLocationConverter.h"
#include "webapis/yahoo/location/YahooLocationService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

#include <memory>

using tolmaren::platform::HttpFault;
using tolmaren::platform::Platform;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::TempUserFolder;
using tolmaren::webapis::core::location::LocationEvent;
using tolmaren::webapis::core::location::LocationService;
using tolmaren::webapis::core::location::LocationVO;
using tolmaren::webapis::yahoo::location::YahooLocationConverter;
using tolmaren::webapis::yahoo::location::YahooLocationService;

namespace {
// Upper bound in milliseconds; the waits end as soon as their condition holds, so only a failing
// test takes this long.
constexpr int IO_WAIT = 15000;
const QString SECRET = QStringLiteral("dj0yJmk9SEcReT-app_id");

// Flattens a record in a fixed order so one comparison covers all eight fields. An unset optional
// prints as "<null>", which keeps it apart from a field that is set but empty.
QStringList fields(const LocationVO &l)
{
    QStringList out;
    for (const std::optional<QString> &f : {l.locationId, l.country, l.admin1, l.admin2, l.admin3, l.locality1, l.locality2, l.postal})
        out.append(f ? *f : QStringLiteral("<null>"));
    return out;
}
} // namespace

class TestYahooLocation : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first init(), which needs the listening server's address.
    void initTestCase() { QVERIFY(service.listen()); }

    void init()
    {
        folder = std::make_unique<TempUserFolder>();
        // Both settings are written anew for each test because searchAddress() removes them.
        Platform::settings().setValue(QString::fromLatin1(YahooLocationService::HOST_SETTING), service.url("/"));
        Platform::settings().setValue(QString::fromLatin1(YahooLocationService::APP_ID_SETTING), SECRET);
        service.clearAnswers();
        // Lets a test take requests().first() as its own request.
        service.clearRequests();
    }

    void cleanup() { folder.reset(); }

    void searchAddress()
    {
        // The space in the query becomes %20, and the app id is expected as the last parameter.
        QCOMPARE(YahooLocationService::searchAddress(QStringLiteral("New York")),
                 service.url("/v1/places.q('New%20York');count=100?select=long&format=json&lang=en&appid=") + SECRET);
        // The query cannot leave its quotes or add parameters.
        const QString hostile = YahooLocationService::searchAddress(QStringLiteral("x');count=1?appid=y&z"));
        QVERIFY2(hostile.startsWith(service.url("/v1/places.q('x%27%29%3Bcount%3D1%3Fappid%3Dy%26z');count=100?")), qPrintable(hostile));
        // Without the settings, the service must fall back to the public host and an empty app id.
        Platform::settings().remove(QString::fromLatin1(YahooLocationService::HOST_SETTING));
        Platform::settings().remove(QString::fromLatin1(YahooLocationService::APP_ID_SETTING));
        QCOMPARE(YahooLocationService::APIS_END_POINT(), QStringLiteral("http://where.yahooapis.com/v1/places"));
        QCOMPARE(YahooLocationService::APP_ID(), QString());
    }

    void searchIsDecodedAndTheIdMasked()
    {
        LogCapture log;
        // The first item has a null admin2, an empty admin3 and no postal; the second item is a
        // bare string, not an object.
        service.setDefaultAnswer(FakeService::Answer::json(
            R"({"places": {"place": [{"woeid": 2459115, "country": "United States", "admin1": "New York", "admin2": null,)"
            R"( "admin3": "", "locality1": "New York", "locality2": ""}, "text"]}})"));
        YahooLocationService places;
        QStringList order;
        QList<LocationEvent> loaded;
        connect(&places, &LocationService::result, this, [&] { order.append("result"); });
        connect(&places, &LocationService::locationsLoaded, this, [&](const LocationEvent &e) {
            order.append(e.type);
            loaded.append(e);
        });
        places.searchLocation(QStringLiteral("New York"));
        // Both handlers append to one list, so two entries mean the search is complete and their
        // sequence shows which signal came first.
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, IO_WAIT);
        QCOMPARE(order, (QStringList{"result", "locationsLoaded"}));
        QVERIFY(loaded.first().locations);
        const QList<LocationVO> list = *loaded.first().locations;
        QCOMPARE(list.size(), 2);
        // The numeric woeid arrives as text, the null admin2 stays unset, and the absent postal
        // becomes an empty string.
        QCOMPARE(fields(list.at(0)), (QStringList{"2459115", "United States", "New York", "<null>", "", "New York", "", ""}));
        // The id 2347591 and the name "New york" expected here do not occur in the answer.
        QCOMPARE(fields(list.at(1)), (QStringList{"2347591", "<null>", "NY", "New york", "<null>", "<null>", "<null>", "<null>"}));

        const FakeService::Request sent = service.requests().first();
        QCOMPARE(sent.method, QByteArray("GET"));
        // The request itself must carry the real app id; only the log replaces it with asterisks.
        QVERIFY(sent.path.endsWith(QStringLiteral("&appid=") + SECRET));
        // Proves that the address was logged at all; otherwise the loop below would also pass on
        // an empty log.
        QVERIFY(log.contains(QStringLiteral("appid=****")));
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(SECRET), qPrintable(line));
    }

    // The first row fails although HTTP succeeded, the second fails on its status.
    void badAnswersAreFaults_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>oops</html>");
        QTest::newRow("server error") << 503 << QByteArray("busy");
    }

    void badAnswersAreFaults()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LogCapture log;
        service.setDefaultAnswer(status == 200 ? FakeService::Answer::ok(body, "text/html") : FakeService::Answer::withStatus(status, body));
        YahooLocationService places;
        int loaded = 0;
        QList<HttpFault> faults;
        connect(&places, &LocationService::locationsLoaded, this, [&] { ++loaded; });
        connect(&places, &LocationService::fault, this, [&](const HttpFault &f) { faults.append(f); });
        places.searchLocation(QStringLiteral("x"));
        QTRY_COMPARE_WITH_TIMEOUT(faults.size(), 1, IO_WAIT);
        QCOMPARE(loaded, 0);
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(SECRET), qPrintable(line));
        // The fault text is checked as well as the log, since it is a separate way for the app id
        // to get out.
        QVERIFY(!faults.first().text().contains(SECRET));
    }

    // Records come only from an array under places.place; any other shape in these rows gives an
    // empty list, not an error.
    void places_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count");
        QTest::newRow("single object, not an array") << R"({"places": {"place": {"woeid": 1}}})" << 0;
        QTest::newRow("no places") << R"({"error": "x"})" << 0;
        QTest::newRow("not an object") << R"([1, 2])" << 0;
        QTest::newRow("empty array") << R"({"places": {"place": []}})" << 0;
        // Each array item yields one record whatever its type, so these six items give 6.
        QTest::newRow("falsy and odd items") << R"({"places": {"place": [null, 0, "", 7, [], {}]}})" << 6;
    }

    void places()
    {
        QFETCH(QString, answer);
        QFETCH(int, count);
        QCOMPARE(YahooLocationConverter().convertToLocationsVO(answer).size(), count);
    }

    void placeRecords()
    {
        const YahooLocationConverter c;
        // Eight entries match the eight fields that fields() returns; a null QString compares
        // equal to an empty one.
        const QStringList empty(8, QString());
        const QStringList none(8, QStringLiteral("<null>"));
        // Null, 0 and the empty string leave every field unset, while an empty object or 7 below
        // sets every field to an empty string.
        QCOMPARE(fields(c.convertToLocationVO(QJsonValue())), none);
        QCOMPARE(fields(c.convertToLocationVO(QJsonValue(0))), none);
        QCOMPARE(fields(c.convertToLocationVO(QJsonValue(QString()))), none);
        QCOMPARE(fields(c.convertToLocationVO(QJsonObject())), empty);
        QCOMPARE(fields(c.convertToLocationVO(QJsonValue(7))), empty);
        // The number 12.5 is kept as text, an explicit null leaves postal unset, and the absent
        // keys become empty strings.
        QCOMPARE(fields(c.convertToLocationVO(QJsonObject{{"woeid", 12.5}, {"postal", QJsonValue::Null}})),
                 (QStringList{"12.5", "", "", "", "", "", "", "<null>"}));
        // Broken JSON throws, unlike valid JSON of the wrong shape, which gives an empty list.
        QVERIFY_THROWS_EXCEPTION(tolmaren::utils::JSONC::DecodeError, c.convertToLocationsVO(QStringLiteral("{")));
    }

private:
    FakeService service;
    std::unique_ptr<TempUserFolder> folder;
};

TOLMAREN_TEST_MAIN(TestYahooLocation)
#include "tst_yahoolocation.moc"
