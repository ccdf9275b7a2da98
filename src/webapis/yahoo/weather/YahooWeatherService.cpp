/*
 * Turns a place id into a forecast request and has the base class parse the reply as XML, the form
 * its converter reads. The host is looked up in the settings for each request, while the converter
 * is set once at construction.
 */
#include "webapis/yahoo/weather/YahooWeatherService.h"

#include "log/ILogger.h"
#include "platform/core/Clock.h"
#include "platform/core/Platform.h"
#include "webapis/core/ApiFactoryProvider.h"

#include <QUrl>

namespace tolmaren::webapis::yahoo::weather {

YahooWeatherService::YahooWeatherService(QObject *parent)
    : WeatherService(QStringLiteral("tolmaren::webapis::yahoo::weather::YahooWeatherService"), parent)
{
    service().resultFormat = ResultFormat::Xml;
    // When the provider has no such factory, the service stays without a converter.
    if (const auto factory = core::ApiFactoryProvider::getAPIFactory(core::ApiFactoryProvider::YAHOO_API))
        setConverter(factory->createWeatherConverter());
}

QString YahooWeatherService::SERVICE_ENDPOIT()
{
    QString host = platform::Platform::setting(QString::fromLatin1(HOST_SETTING), QString::fromLatin1(DEFAULT_HOST))
                       .toString()
                       .trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + QStringLiteral("/forecastrss");
}

void YahooWeatherService::getWeater(const std::optional<core::location::LocationVO> &location)
{
    // As no request goes out, neither result() nor fault() follows.
    if (!location)
        return;
    const QString id = location->locationId.value_or(QStringLiteral("null"));
    const QString address = SERVICE_ENDPOIT() + QStringLiteral("?w=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    platform::HttpRequest request(QUrl(address, QUrl::StrictMode), platform::HttpRequest::Method::Get);
    // The time in milliseconds makes requests sent at different moments differ. The request is
    // built anew each time, so nothing of an earlier one is left in it.
    request.form = {{QStringLiteral("noCacheControlVar"), QString::number(platform::Clock::currentMSecsSinceEpoch())}};
    service().request = request;
    send();
}

} // namespace tolmaren::webapis::yahoo::weather
