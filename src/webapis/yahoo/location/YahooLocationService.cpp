/*
 * Builds the address of a place search from settings and constants and sends it through the base
 * class. The constructor sets the method and the converter once; each searchLocation() call then
 * replaces only the address and clears the form.
 */
#include "webapis/yahoo/location/YahooLocationService.h"

#include "platform/core/Platform.h"
#include "webapis/core/ApiFactoryProvider.h"

#include <QUrl>

namespace tolmaren::webapis::yahoo::location {

YahooLocationService::YahooLocationService(QObject *parent)
    : LocationService(QStringLiteral("tolmaren::webapis::yahoo::location::YahooLocationService"), parent)
{
    service().request.method = platform::HttpRequest::Method::Get;
    if (const auto factory = core::ApiFactoryProvider::getAPIFactory(core::ApiFactoryProvider::YAHOO_API))
        setConverter(factory->createLocationConverter());
}

QString YahooLocationService::APIS_END_POINT()
{
    QString host = platform::Platform::setting(QString::fromLatin1(HOST_SETTING), QString::fromLatin1(DEFAULT_HOST))
                       .toString()
                       .trimmed();
    // Trailing slashes go, so host// and host both give host/v1/places.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + QStringLiteral("/v1/places");
}

QString YahooLocationService::APP_ID()
{
    return platform::Platform::setting(QString::fromLatin1(APP_ID_SETTING), QString::fromLatin1(DEFAULT_APP_ID)).toString();
}

// Encoding turns a quote in the query into %27, so it cannot end the quoted term. New York gives
// .q('New%20York');count=100?select=long&format=json&lang=en and then the encoded id.
QString YahooLocationService::searchAddress(const QString &query)
{
    return APIS_END_POINT() + QStringLiteral(".q('") + QString::fromLatin1(QUrl::toPercentEncoding(query))
           + QStringLiteral("');count=") + QString::number(MAXR_RESULT_COUNT) + QStringLiteral("?select=") + SELECT_TYPE
           + QStringLiteral("&format=") + RESULT_FORMAT + QStringLiteral("&lang=") + LANG_CODE + QStringLiteral("&appid=")
           + QString::fromLatin1(QUrl::toPercentEncoding(APP_ID()));
}

void YahooLocationService::searchLocation(const QString &query)
{
    // The address is already encoded, so strict parsing takes it as it stands instead of
    // correcting it.
    service().request.url = QUrl(searchAddress(query), QUrl::StrictMode);
    service().request.form.clear();
    send({QStringLiteral("appid")});
}

} // namespace tolmaren::webapis::yahoo::location
