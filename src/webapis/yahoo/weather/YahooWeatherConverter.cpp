/*
 * Reads a forecast feed, held as a DOM document, into one weather value. convertToWeatherVO()
 * checks the type of the result and convertDocument() walks from the root to the channel and its
 * item. The feed names its own units, so each measure is read in the given unit and the other one
 * is computed from it. Missing elements are passed on as null elements, which read as empty text
 * or 0.
 */
#include "webapis/yahoo/weather/YahooWeatherConverter.h"

#include "utils/ValueReadings.h"

namespace tolmaren::webapis::yahoo::weather {

using core::weather::WeatherVO;
using utils::ValueReadings;

namespace {
// Finds the first direct child with this local name. A null parent or no match gives a null
// element, so lookups can be chained without checks in between.
QDomElement child(const QDomElement &parent, const QString &name, bool weatherNamespace = false)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // localName() is empty in a document parsed without namespace processing. The tag name
        // then stands in, which works for plain tags only: "yweather:units" does not equal
        // "units". The weather elements therefore need a document parsed with namespaces.
        const QString local = e.localName().isEmpty() ? e.tagName() : e.localName();
        if (local != name)
            continue;
        // Must agree both ways: a plain lookup skips yweather elements, a weather lookup skips all
        // others.
        if (weatherNamespace != (e.prefix() == YahooWeatherConverter::WEATHER_PREFIX))
            continue;
        return e;
    }
    return {};
}

// The attribute's text as a number cut toward zero; 0 when missing or no number.
qint32 wholeNumber(const QDomElement &element, const QString &name)
{
    if (element.isNull() || !element.hasAttribute(name))
        return 0;
    return ValueReadings::toInt32(ValueReadings::toNumber(element.attribute(name)));
}
} // namespace

std::optional<WeatherVO> YahooWeatherConverter::convertToWeatherVO(const QVariant &result) const
{
    // The exact type is asked for as well, because canConvert() alone also accepts types that
    // merely have a conversion.
    if (!result.canConvert<QDomDocument>() || result.metaType() != QMetaType::fromType<QDomDocument>())
        return std::nullopt;
    return convertDocument(result.value<QDomDocument>());
}

std::optional<WeatherVO> YahooWeatherConverter::convertDocument(const QDomDocument &document) const
{
    const QDomElement root = document.documentElement();
    if (root.isNull())
        return std::nullopt;
    // A root without a channel is not refused: the title is then empty, holds no "Error", and a
    // value with empty texts comes back.
    const QDomElement channel = child(root, QStringLiteral("channel"));
    const QString title = child(channel, QStringLiteral("title")).text();
    if (title.contains(QStringLiteral("Error")))
        return std::nullopt;

    const QDomElement units = child(channel, QStringLiteral("units"), true);
    const QDomElement atmosphere = child(channel, QStringLiteral("atmosphere"), true);
    const QDomElement item = child(channel, QStringLiteral("item"));
    const QDomElement condition = child(item, QStringLiteral("condition"), true);

    WeatherVO weather;
    weather.title = placeOfTitle(title);
    weather.humidity = wholeNumber(atmosphere, QStringLiteral("humidity"));
    weather.condition = condition.attribute(QStringLiteral("text"));

    // Any unit but "km", also a missing one, counts as miles. The second value comes from the
    // whole number already stored: 16 km gives 9.94, cut to 9 miles; 10 miles give 16.09, cut to
    // 16 km.
    if (units.attribute(QStringLiteral("distance")) == QLatin1String("km")) {
        weather.visibility_km = wholeNumber(atmosphere, QStringLiteral("visibility"));
        weather.visibility_mi = ValueReadings::toInt32(weather.visibility_km * MILES_PER_KM);
    } else {
        weather.visibility_mi = wholeNumber(atmosphere, QStringLiteral("visibility"));
        weather.visibility_km = ValueReadings::toInt32(weather.visibility_mi / MILES_PER_KM);
    }
    // Any unit but "C" counts as Fahrenheit. 21 C gives 69.8, cut to 69 F; 70 F gives 21.1, cut to
    // 21 C.
    if (units.attribute(QStringLiteral("temperature")) == QLatin1String("C")) {
        weather.temperature_c = wholeNumber(condition, QStringLiteral("temp"));
        weather.temperature_f = ValueReadings::toInt32(weather.temperature_c * FAHRENHEIT_PER_CELSIUS + FAHRENHEIT_AT_ZERO_CELSIUS);
    } else {
        weather.temperature_f = wholeNumber(condition, QStringLiteral("temp"));
        weather.temperature_c = ValueReadings::toInt32((weather.temperature_f - FAHRENHEIT_AT_ZERO_CELSIUS) / FAHRENHEIT_PER_CELSIUS);
    }
    weather.image = imageOfDescription(child(item, QStringLiteral("description")).text());
    return weather;
}

QString YahooWeatherConverter::placeOfTitle(const QString &title)
{
    // Skips the dash and the character after it: in "Yahoo! Weather - Paris, FR" the dash is at
    // 15, so the place starts at 17. Taking the first dash keeps later ones in the place, as in
    // "Aix-les-Bains".
    const qsizetype dash = title.indexOf(QLatin1Char('-'));
    return title.mid(dash < 0 ? 2 : dash + 2);
}

QString YahooWeatherConverter::imageOfDescription(const QString &description)
{
    const qsizetype open = description.indexOf(QStringLiteral("<img"));
    if (open < 0)
        return QString();
    const qsizetype close = description.indexOf(QLatin1Char('>'), open);
    if (close < 0)
        return QString();
    // The search stays inside this one tag, so the src of a later tag is not taken for the
    // image's.
    const QString tag = description.mid(open, close - open + 1);
    const qsizetype src = tag.indexOf(QStringLiteral("src"));
    // 5 is the length of src=" with its quote. In <img src="a.gif"/> src is at 5, the address
    // starts at 10 and the closing quote is at 15, which leaves a.gif.
    if (src < 0 || src + 5 > tag.size())
        return QString();
    const qsizetype start = src + 5;
    const qsizetype end = tag.indexOf(QLatin1Char('"'), start);
    if (end < 0)
        return QString();
    return tag.mid(start, end - start);
}

} // namespace tolmaren::webapis::yahoo::weather
