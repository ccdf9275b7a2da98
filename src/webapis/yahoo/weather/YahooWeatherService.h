#pragma once

#include "webapis/core/weather/WeatherService.h"

namespace tolmaren::webapis::yahoo::weather {

// Asks the Yahoo forecast feed about one place id; the answer is read as XML.
class YahooWeatherService : public core::weather::WeatherService
{
    Q_OBJECT
public:
    // The setting that holds the weather API's host, and its default.
    static constexpr const char *HOST_SETTING = "webapis/yahoo/weatherHost";
    static constexpr const char *DEFAULT_HOST = "http://weather.yahooapis.com";

    explicit YahooWeatherService(QObject *parent = nullptr);

    // The forecast feed's address: the host and "/forecastrss".
    static QString SERVICE_ENDPOIT();

    // Without a location nothing is sent. The id goes into the "w"
    // parameter, percent-encoded; an unset id reads "null".
    void getWeater(const std::optional<core::location::LocationVO> &location) override;
};

} // namespace tolmaren::webapis::yahoo::weather
