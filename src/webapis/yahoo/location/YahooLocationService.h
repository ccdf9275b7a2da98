#pragma once

#include "webapis/core/location/LocationService.h"

namespace tolmaren::webapis::yahoo::location {

// Sends a place search to the Yahoo places API; the answer is read as text.
class YahooLocationService : public core::location::LocationService
{
    Q_OBJECT
public:
    // The settings that hold the places API's host and application id, and
    // their defaults. The id goes on the wire only; logged addresses mask it.
    static constexpr const char *HOST_SETTING = "webapis/yahoo/placesHost";
    static constexpr const char *DEFAULT_HOST = "http://where.yahooapis.com";
    static constexpr const char *APP_ID_SETTING = "webapis/yahoo/placesAppId";
    static constexpr const char *DEFAULT_APP_ID = "";

    static constexpr int MAXR_RESULT_COUNT = 100;
    static inline const QString RESULT_FORMAT = QStringLiteral("json");
    static inline const QString SELECT_TYPE = QStringLiteral("long");
    static inline const QString LANG_CODE = QStringLiteral("en");

    explicit YahooLocationService(QObject *parent = nullptr);

    // The places resource's address: the host and "/v1/places".
    static QString APIS_END_POINT();
    static QString APP_ID();

    // The address of a search; the query is percent-encoded.
    static QString searchAddress(const QString &query);
    void searchLocation(const QString &query) override;
};

} // namespace tolmaren::webapis::yahoo::location
