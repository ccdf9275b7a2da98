#pragma once

#include "webapis/core/weather/WeatherVO.h"

#include <QVariant>

#include <optional>

namespace tolmaren::webapis::core::weather {

// Turns a weather service's answer, as its service delivers it, into weather.
class IWeatherConverter
{
public:
    virtual ~IWeatherConverter() = default;
    // None when the answer describes no weather.
    virtual std::optional<WeatherVO> convertToWeatherVO(const QVariant &result) const = 0;
};

} // namespace tolmaren::webapis::core::weather
