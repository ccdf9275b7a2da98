/*
 * Describes what a weather element shows: a place, a temperature type, two text formats and three
 * flags. The members come from a JSON record at construction or from setWeatherPlayerProperties(),
 * which replaces all of them in one call. toVO() turns them back into JSON, adding them to what
 * the base class wrote.
 */
#pragma once

#include "creative/player/content/element/model/base/CreativePlayerVO.h"
#include "creative/player/content/element/model/base/TextFormatData.h"
#include "webapis/core/location/LocationVO.h"

#include <optional>

namespace tolmaren::creative::player::content::element::model {

// A weather forecast of one place. The three show flags and the
// temperature type choose which of the weather's labels show.
class WeatherPlayerVO : public base::CreativePlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::WeatherPlayerVO");

    explicit WeatherPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    // To change a single member through this call, pass the current values for the rest, as
    // nothing is kept.
    void setWeatherPlayerProperties(const std::optional<webapis::core::location::LocationVO> &location,
                                    const std::optional<QString> &temperatureType,
                                    const base::TextFormatData &textFormatForTitle,
                                    const base::TextFormatData &textFormatForContent, bool showClouds,
                                    bool showHumidity, bool showVisibility);

    // None only in data built without a record.
    std::optional<webapis::core::location::LocationVO> location;
    // The three flags start false, so their labels stay off until a record or the setter turns
    // them on.
    bool showClouds = false;
    bool showHumidity = false;
    bool showVisibility = false;
    // Starts as none, not as an empty string.
    std::optional<QString> temperatureType;
    base::TextFormatData textFormatForTitle;
    base::TextFormatData textFormatForContent;

private:
    static const base::RecordFields<WeatherPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
