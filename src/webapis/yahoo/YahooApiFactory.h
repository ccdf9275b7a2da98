#pragma once

#include "webapis/core/IApiFactory.h"

namespace tolmaren::webapis::yahoo {

// The services and converters of the Yahoo weather and places APIs; a new
// object on every call.
class YahooApiFactory : public core::IApiFactory
{
public:
    std::unique_ptr<core::weather::WeatherService> createWeatherService() const override;
    std::shared_ptr<core::weather::IWeatherConverter> createWeatherConverter() const override;
    std::unique_ptr<core::location::LocationService> createLocationService() const override;
    std::shared_ptr<core::location::ILocationConverter> createLocationConverter() const override;
};

} // namespace tolmaren::webapis::yahoo
