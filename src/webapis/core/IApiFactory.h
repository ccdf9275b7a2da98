#pragma once

#include <memory>

namespace tolmaren::webapis::core {

namespace weather {
class WeatherService;
class IWeatherConverter;
} // namespace weather
namespace location {
class LocationService;
class ILocationConverter;
} // namespace location

// Makes the services and converters of one outside web API.
class IApiFactory
{
public:
    virtual ~IApiFactory() = default;
    virtual std::unique_ptr<weather::WeatherService> createWeatherService() const = 0;
    virtual std::shared_ptr<weather::IWeatherConverter> createWeatherConverter() const = 0;
    virtual std::unique_ptr<location::LocationService> createLocationService() const = 0;
    virtual std::shared_ptr<location::ILocationConverter> createLocationConverter() const = 0;
};

} // namespace tolmaren::webapis::core
