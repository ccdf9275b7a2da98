#include "creative/player/content/element/model/WeatherPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;
using base::TextFormatData;
using utils::ValueReadings;
using webapis::core::location::LocationVO;

WeatherPlayerVO::WeatherPlayerVO(const QJsonValue &record) : CreativePlayerVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    location = LocationVO(o.value(QStringLiteral("location")));
    showClouds = ValueReadings::flag(o, QStringLiteral("showClouds"));
    showHumidity = ValueReadings::flag(o, QStringLiteral("showHumidity"));
    showVisibility = ValueReadings::flag(o, QStringLiteral("showVisibility"));
    temperatureType = ValueReadings::text(o, QStringLiteral("temperatureType"));
    textFormatForTitle = TextFormatData(o.value(QStringLiteral("textFormatForTitle")));
    textFormatForContent = TextFormatData(o.value(QStringLiteral("textFormatForContent")));
}

QJsonObject WeatherPlayerVO::toVO(QJsonObject target) const
{
    target = CreativePlayerVO::toVO(target);
    if (location)
        target.insert(QStringLiteral("location"), location->toVO());
    target.insert(QStringLiteral("showClouds"), showClouds);
    target.insert(QStringLiteral("showHumidity"), showHumidity);
    target.insert(QStringLiteral("showVisibility"), showVisibility);
    target.insert(QStringLiteral("temperatureType"), RecordValues::fromText(temperatureType));
    target.insert(QStringLiteral("textFormatForTitle"),
                  textFormatForTitle.toVO(RecordValues::existingObject(target, QStringLiteral("textFormatForTitle"))));
    target.insert(QStringLiteral("textFormatForContent"),
                  textFormatForContent.toVO(RecordValues::existingObject(target, QStringLiteral("textFormatForContent"))));
    return target;
}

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
