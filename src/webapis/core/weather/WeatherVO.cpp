/*
 * Formats a weather record as one line for trace output.
 */
#include "webapis/core/weather/WeatherVO.h"

namespace tolmaren::webapis::core::weather {

QString WeatherVO::toString() const
{
    // Title and image go in through one arg() call, so a "%2" inside the title is not replaced by
    // the image.
    return QStringLiteral("title=%1 image=%2 temperature_c=%3 temperature_f=%4 humidity=%5 visibility_mi=%6 "
                          "visibility_km=%7 condition=%8")
        .arg(title, image)
        .arg(temperature_c)
        .arg(temperature_f)
        .arg(humidity)
        .arg(visibility_mi)
        .arg(visibility_km)
        .arg(condition);
}

} // namespace tolmaren::webapis::core::weather
