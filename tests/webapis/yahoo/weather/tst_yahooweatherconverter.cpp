/*
 * Checks how a Yahoo weather feed is turned into a WeatherVO, without any network. feed puts an
 * RSS text together from attribute lists, convert parses it and passes the document on in a
 * QVariant, and the tests compare the record that comes out. The place name and the picture
 * address are also tested on their own through static helpers. Input that is no usable document or
 * has an error title gives no record, while a document without the expected parts gives one filled
 * with defaults.
 */
#include "support/TestMain.h"
#include "utils/StringsUtil.h"
#include "webapis/yahoo/weather/YahooWeatherConverter.h"

#include <QDomDocument>

using tolmaren::utils::StringsUtil;
using tolmaren::webapis::core::weather::WeatherVO;
using tolmaren::webapis::yahoo::weather::YahooWeatherConverter;

namespace {
// A forecast feed with the given parts; an empty attribute list leaves the element out.
QByteArray feed(const QString &title, const QString &units, const QString &atmosphere, const QString &condition,
                const QString &description = QStringLiteral("&lt;img src=\"http://l.yimg.com/a/26.gif\"/&gt;&lt;br /&gt;"))
{
    QString xml = QStringLiteral("<?xml version=\"1.0\"?><rss version=\"2.0\" "
                                 "xmlns:yweather=\"http://xml.weather.yahoo.com/ns/rss/1.0\"><channel>");
    // Texts are inserted as they are, so callers must pass valid XML: markup in the description
    // has to be escaped, as in the default value.
    xml += QStringLiteral("<title>%1</title>").arg(title);
    if (!units.isEmpty())
        xml += QStringLiteral("<yweather:units %1/>").arg(units);
    if (!atmosphere.isEmpty())
        xml += QStringLiteral("<yweather:atmosphere %1/>").arg(atmosphere);
    xml += QStringLiteral("<item>");
    if (!condition.isEmpty())
        xml += QStringLiteral("<yweather:condition %1/>").arg(condition);
    xml += QStringLiteral("<description>%1</description></item></channel></rss>").arg(description);
    return xml.toUtf8();
}

// The optional is empty when the converter finds no weather, so callers check it before they read
// a field.
std::optional<WeatherVO> convert(const QByteArray &xml)
{
    return YahooWeatherConverter().convertToWeatherVO(QVariant::fromValue(StringsUtil::parseXML(xml)));
}
} // namespace

class TestYahooWeatherConverter : public QObject
{
    Q_OBJECT
private slots:
    void units_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("atmosphere");
        QTest::addColumn<QString>("condition");
        // Each row lists its five results in this order, and units builds its own list the same
        // way.
        QTest::addColumn<QList<int>>("expected"); // c, f, km, mi, humidity

        // 21 °C is 69.8 °F, cut to 69. 16.09 km is just under 10 miles, which gives 9 and not 10.
        QTest::newRow("celsius, km") << "distance=\"km\" temperature=\"C\"" << "humidity=\"67\" visibility=\"16.09\""
                                     << "text=\"Fair\" temp=\"21\"" << QList<int>{21, 69, 16, 9, 67};
        // With the other units the given numbers are kept and their partners derived: 30 °F is
        // about -1.1 °C, cut to -1, and 10 miles are about 16.1 km, cut to 16.
        QTest::newRow("fahrenheit, miles") << "distance=\"mi\" temperature=\"F\"" << "humidity=\"5\" visibility=\"10\""
                                           << "text=\"Fair\" temp=\"30\"" << QList<int>{-1, 30, 16, 10, 5};
        // 31 °F is about -0.6 °C. Cutting gives 0, where rounding or rounding down would give -1.
        // The missing humidity counts as 0.
        QTest::newRow("cut toward zero") << "distance=\"mi\" temperature=\"F\"" << "visibility=\"1\""
                                         << "temp=\"31\"" << QList<int>{0, 31, 1, 1, 0};
        // Text that is no number is read as 0, and the conversion still runs on it: 0 °C gives 32
        // °F.
        QTest::newRow("no numbers") << "distance=\"km\" temperature=\"C\"" << "humidity=\"wet\" visibility=\"\""
                                    << "temp=\"hot\"" << QList<int>{0, 32, 0, 0, 0};
        // Without a unit the temperature is taken as Fahrenheit: 50 °F gives 10 °C.
        QTest::newRow("no units, no atmosphere") << "" << "" << "temp=\"50\"" << QList<int>{10, 50, 0, 0, 0};
        // 4294967297 is 2^32 + 1, which wraps to 1 in 32 bits. The temperature is cut before it is
        // converted: -0.9 becomes 0 and gives 32 °F, while converting first would give about 30.4.
        QTest::newRow("huge number wraps") << "temperature=\"C\"" << "humidity=\"4294967297\"" << "temp=\"-0.9\""
                                           << QList<int>{0, 32, 0, 0, 1};
    }

    void units()
    {
        QFETCH(QString, units);
        QFETCH(QString, atmosphere);
        QFETCH(QString, condition);
        QFETCH(QList<int>, expected);
        const std::optional<WeatherVO> w = convert(feed(QStringLiteral("Yahoo! Weather - Paris, FR"), units, atmosphere, condition));
        QVERIFY(w);
        QCOMPARE((QList<int>{w->temperature_c, w->temperature_f, w->visibility_km, w->visibility_mi, w->humidity}), expected);
    }

    void texts()
    {
        const std::optional<WeatherVO> w = convert(feed(QStringLiteral("Yahoo! Weather - New York, NY"), QStringLiteral("temperature=\"C\""),
                                                        QString(), QStringLiteral("text=\"Partly Cloudy\" temp=\"3\"")));
        QVERIFY(w);
        QCOMPARE(w->title, QStringLiteral("New York, NY"));
        QCOMPARE(w->condition, QStringLiteral("Partly Cloudy"));
        // The address comes from feed's default description. Its escaped tag turns back into plain
        // markup when the XML is parsed, and the picture is looked up in that text.
        QCOMPARE(w->image, QStringLiteral("http://l.yimg.com/a/26.gif"));
    }

    void titles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("place");
        // The cut is made at the first dash with its spaces, so the dash inside the place name
        // stays.
        QTest::newRow("service - place") << "Yahoo! Weather - Tel-Aviv" << "Tel-Aviv";
        // Without a separator the first two characters are lost, so Paris gives ris.
        QTest::newRow("no dash") << "Paris" << "ris";
        QTest::newRow("dash at the end") << "Weather -" << "";
        QTest::newRow("empty") << "" << "";
    }

    void titles()
    {
        QFETCH(QString, title);
        QFETCH(QString, place);
        QCOMPARE(YahooWeatherConverter::placeOfTitle(title), place);
    }

    void images_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("image");
        QTest::newRow("img tag") << "<p>x</p><img src=\"http://a/b.gif\" alt=\"\"/>" << "http://a/b.gif";
        QTest::newRow("first tag only") << "<img src=\"1.gif\"><img src=\"2.gif\">" << "1.gif";
        QTest::newRow("no img") << "<p>no picture</p>" << "";
        // A tag that is never closed gives no picture, although its src is complete.
        QTest::newRow("unclosed tag") << "<img src=\"a.gif\"" << "";
        QTest::newRow("no src") << "<img alt=\"x\">" << "";
        // Only a src value in double quotes is recognised.
        QTest::newRow("single quotes") << "<img src='a.gif'>" << "";
        QTest::newRow("src at the end") << "<img src>" << "";
        QTest::newRow("empty") << "" << "";
    }

    void images()
    {
        QFETCH(QString, description);
        QFETCH(QString, image);
        QCOMPARE(YahooWeatherConverter::imageOfDescription(description), image);
    }

    void noWeather_data()
    {
        QTest::addColumn<QVariant>("result");
        // The condition is present and would give a temperature, so it is the title alone that
        // rules out a record here.
        QTest::newRow("error title") << QVariant::fromValue(StringsUtil::parseXML(
            feed(QStringLiteral("Yahoo! Weather - Error"), QString(), QString(), QStringLiteral("temp=\"1\""))));
        // Text is not parsed by the converter, even if it is valid XML; it expects a parsed
        // document in the QVariant.
        QTest::newRow("text, not a document") << QVariant(QStringLiteral("<rss/>"));
        QTest::newRow("nothing") << QVariant();
        QTest::newRow("empty document") << QVariant::fromValue(QDomDocument());
    }

    void noWeather()
    {
        QFETCH(QVariant, result);
        QVERIFY(!YahooWeatherConverter().convertToWeatherVO(result));
    }

    void otherDocumentsGiveEmptyWeather()
    {
        // A document without the feed's parts gives a record of defaults.
        const std::optional<WeatherVO> w = convert("<html><body>error page</body></html>");
        QVERIFY(w);
        // The missing temperature counts as 0 and the missing unit as Fahrenheit: 0 °F is about
        // -17.8 °C, cut to -17. A caller therefore cannot tell such a record from real weather by
        // its numbers.
        QCOMPARE(w->temperature_c, -17);
        QCOMPARE(w->temperature_f, 0);
        QVERIFY(w->condition.isEmpty());
        QVERIFY(w->image.isEmpty());
    }
};

TOLMAREN_TEST_MAIN(TestYahooWeatherConverter)
#include "tst_yahooweatherconverter.moc"
