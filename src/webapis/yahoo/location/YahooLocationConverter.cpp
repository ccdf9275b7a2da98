/*
 * Turns the text of a places answer into location values. convertToLocationsVO() decodes the text,
 * walks down to the array of places and hands each element to convertToLocationVO(), which reads
 * the members one by one. Neither method keeps state between calls.
 */
#include "webapis/yahoo/location/YahooLocationConverter.h"

#include "utils/JSONC.h"
#include "utils/ValueReadings.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tolmaren::webapis::yahoo::location {

using core::location::LocationVO;
using utils::ValueReadings;

QList<LocationVO> YahooLocationConverter::convertToLocationsVO(const QVariant &result) const
{
    QList<LocationVO> locations;
    const QJsonValue answer = utils::JSONC::decode(result.toString());
    // A level that is missing or no object needs no check: toObject() then gives an empty object
    // and value() an undefined value, which fails the array test below.
    const QJsonValue places = answer.toObject().value(QStringLiteral("places"));
    const QJsonValue place = places.toObject().value(QStringLiteral("place"));
    if (!place.isArray())
        return locations;
    const QJsonArray items = place.toArray();
    locations.reserve(items.size());
    for (const QJsonValue &item : items)
        locations.append(convertToLocationVO(item));
    return locations;
}

LocationVO YahooLocationConverter::convertToLocationVO(const QJsonValue &item) const
{
    if (!ValueReadings::isTrue(item))
        return LocationVO();
    if (item.isString())
        return LocationVO(item);
    // Any other value reads as an object; one that is no object has no members.
    LocationVO location;
    const QJsonObject o = item.toObject();
    // A missing member becomes a set but empty text, not an unset optional. The difference reaches
    // YahooWeatherService, which writes "null" only for an unset locationId.
    const auto member = [&o](const char *name) -> std::optional<QString> {
        const QString key = QString::fromLatin1(name);
        if (!o.contains(key))
            return QString(QLatin1String(""));
        return ValueReadings::text(o.value(key));
    };
    location.locationId = member("woeid");
    location.country = member("country");
    location.admin1 = member("admin1");
    location.admin2 = member("admin2");
    location.admin3 = member("admin3");
    location.locality1 = member("locality1");
    location.locality2 = member("locality2");
    location.postal = member("postal");
    return location;
}

} // namespace tolmaren::webapis::yahoo::location
