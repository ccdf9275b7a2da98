/*
 * Moves a weather element's place, label flags, temperature type and text formats between JSON and
 * members. The constructor reads and toVO() writes through the table from fields(), each after the
 * base class has handled the same record or target. The place needs a field kind of its own, built
 * by locationKind(), because it is an optional object that may be left out on writing.
 */
#include "creative/player/content/element/model/WeatherPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKind;
using base::FieldKinds;
using base::TextFormatData;
using webapis::core::location::LocationVO;

namespace {
// Read from any value of a record; written only when there is one.
FieldKind<std::optional<LocationVO>> locationKind()
{
    // Wraps whatever value it is handed without testing it, so even a null value gives an optional
    // that holds a LocationVO.
    return {[](const QJsonValue &value, const std::optional<LocationVO> &) {
                return std::make_optional(LocationVO(value));
            },
            [](const std::optional<LocationVO> &location, const QJsonValue &) {
                // Undefined is not the same as null in Qt: inserting it into a QJsonObject removes
                // the key instead of storing a null.
                return location ? QJsonValue(location->toVO()) : QJsonValue(QJsonValue::Undefined);
            }};
}
} // namespace

WeatherPlayerVO::WeatherPlayerVO(const QJsonValue &record) : CreativePlayerVO(record)
{
    fields().read(*this, record);
}

QJsonObject WeatherPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, CreativePlayerVO::toVO(target));
}

const base::RecordFields<WeatherPlayerVO> &WeatherPlayerVO::fields()
{
    // locationKind() runs once, while the table is being built on the first call.
    static const base::RecordFields<WeatherPlayerVO> table{
        {QStringLiteral("location"), &WeatherPlayerVO::location, locationKind()},
        {QStringLiteral("showClouds"), &WeatherPlayerVO::showClouds, FieldKinds::flag()},
        {QStringLiteral("showHumidity"), &WeatherPlayerVO::showHumidity, FieldKinds::flag()},
        {QStringLiteral("showVisibility"), &WeatherPlayerVO::showVisibility, FieldKinds::flag()},
        {QStringLiteral("temperatureType"), &WeatherPlayerVO::temperatureType, FieldKinds::text()},
        {QStringLiteral("textFormatForTitle"), &WeatherPlayerVO::textFormatForTitle,
         FieldKinds::nested<TextFormatData>()},
        {QStringLiteral("textFormatForContent"), &WeatherPlayerVO::textFormatForContent,
         FieldKinds::nested<TextFormatData>()},
    };
    return table;
}

// The two formats share a type and so do the three flags, so a wrong order still compiles: title
// before content, then clouds, humidity, visibility. Passing none as the location clears the
// earlier one.
void WeatherPlayerVO::setWeatherPlayerProperties(const std::optional<LocationVO> &location_,
                                                 const std::optional<QString> &temperatureType_,
                                                 const TextFormatData &textFormatForTitle_,
                                                 const TextFormatData &textFormatForContent_, bool showClouds_,
                                                 bool showHumidity_, bool showVisibility_)
{
    location = location_;
    temperatureType = temperatureType_;
    textFormatForTitle = textFormatForTitle_;
    textFormatForContent = textFormatForContent_;
    showClouds = showClouds_;
    showHumidity = showHumidity_;
    showVisibility = showVisibility_;
}

} // namespace tolmaren::creative::player::content::element::model
