#pragma once

#include "webapis/core/weather/IWeatherConverter.h"

#include <QDomDocument>

namespace tolmaren::webapis::yahoo::weather {

// Reads the Yahoo forecast feed into weather, converting units.
class YahooWeatherConverter : public core::weather::IWeatherConverter
{
public:
    static constexpr double MILES_PER_KM = 0.62137;
    static constexpr double FAHRENHEIT_PER_CELSIUS = 1.8;
    static constexpr double FAHRENHEIT_AT_ZERO_CELSIUS = 32;
    static inline const QString WEATHER_PREFIX = QStringLiteral("yweather");

    // None for a result that is no XML document, or whose channel title
    // holds "Error".
    std::optional<core::weather::WeatherVO> convertToWeatherVO(const QVariant &result) const override;
    std::optional<core::weather::WeatherVO> convertDocument(const QDomDocument &document) const;

    // The title from the second character after its first "-"; without
    // one, from the third character.
    static QString placeOfTitle(const QString &title);
    // The src address of the first img tag, written src="..."; "" without.
    static QString imageOfDescription(const QString &description);
};

} // namespace tolmaren::webapis::yahoo::weather
