/*
 * Announces the raw answer through the base first, then the weather the converter reads from it.
 */
#include "webapis/core/weather/WeatherService.h"

#include <stdexcept>

namespace tolmaren::webapis::core::weather {

WeatherService::WeatherService(const QString &loggerName, QObject *parent)
    : ApiServiceBase(loggerName, parent)
{
}

void WeatherService::getWeater(const std::optional<location::LocationVO> &)
{
}

void WeatherService::onServiceResult(const QVariant &value)
{
    const QPointer<WeatherService> self(this);
    ApiServiceBase::onServiceResult(value);
    // A slot of result() may have deleted the service.
    if (!self)
        return;
    if (!m_converter)
        throw AnswerError(NO_CONVERTER.toStdString());
    WeatherEvent event(WeatherEvent::WEATHER_LOADED);
    try {
        event.weather = m_converter->convertToWeatherVO(value);
    } catch (const std::exception &e) {
        // Changed to the one type the base turns into a fault.
        throw AnswerError(e.what());
    }
    // Sent even when the converter found no weather, so listeners must check event.weather.
    emit weatherLoaded(event);
}

} // namespace tolmaren::webapis::core::weather
