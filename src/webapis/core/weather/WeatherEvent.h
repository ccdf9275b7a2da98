#pragma once

#include "webapis/core/weather/WeatherVO.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace tolmaren::webapis::core::weather {

// A weather answer: its weather, or none when the answer held no weather.
class WeatherEvent
{
public:
    static inline const QString WEATHER_LOADED = QStringLiteral("weatherLoaded");

    explicit WeatherEvent(const QString &type = WEATHER_LOADED, bool bubbles = false, bool cancelable = false)
        : type(type)
        , bubbles(bubbles)
        , cancelable(cancelable)
    {
    }

    QString type;
    bool bubbles = false;
    bool cancelable = false;
    std::optional<WeatherVO> weather;
};

} // namespace tolmaren::webapis::core::weather

Q_DECLARE_METATYPE(tolmaren::webapis::core::weather::WeatherEvent)
