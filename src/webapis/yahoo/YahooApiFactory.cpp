/*
 * Creates the Yahoo services and converters and returns them as their core types, so callers need
 * no Yahoo header.
 */
#include "webapis/yahoo/YahooApiFactory.h"

#include "webapis/yahoo/location/YahooLocationConverter.h"
#include "webapis/yahoo/location/YahooLocationService.h"
#include "webapis/yahoo/weather/YahooWeatherConverter.h"
#include "webapis/yahoo/weather/YahooWeatherService.h"

namespace tolmaren::webapis::yahoo {

// The caller is the sole owner. The service's constructor already looks up a converter, so none is
// set here.
std::unique_ptr<core::weather::WeatherService> YahooApiFactory::createWeatherService() const
{
    return std::make_unique<weather::YahooWeatherService>();
}

// Shared, because WeatherService keeps its converter in a shared_ptr too.
std::shared_ptr<core::weather::IWeatherConverter> YahooApiFactory::createWeatherConverter() const
{
    return std::make_shared<weather::YahooWeatherConverter>();
}

std::unique_ptr<core::location::LocationService> YahooApiFactory::createLocationService() const
{
    return std::make_unique<location::YahooLocationService>();
}

std::shared_ptr<core::location::ILocationConverter> YahooApiFactory::createLocationConverter() const
{
    return std::make_shared<location::YahooLocationConverter>();
}

} // namespace tolmaren::webapis::yahoo
