/*
 * Announces the raw answer through the base first, then converts the same value and announces the
 * places.
 */
#include "webapis/core/location/LocationService.h"

#include <stdexcept>

namespace tolmaren::webapis::core::location {

LocationService::LocationService(const QString &loggerName, QObject *parent)
    : ApiServiceBase(loggerName, parent)
{
}

void LocationService::searchLocation(const QString &)
{
}

void LocationService::onServiceResult(const QVariant &value)
{
    const QPointer<LocationService> self(this);
    ApiServiceBase::onServiceResult(value);
    // A slot of result() may have deleted the service, and m_converter with it.
    if (!self)
        return;
    if (!m_converter)
        throw AnswerError(NO_CONVERTER.toStdString());
    LocationEvent event(LocationEvent::LOCATIONS_LOADED);
    try {
        event.locations = m_converter->convertToLocationsVO(value);
    } catch (const std::exception &e) {
        // Only an AnswerError becomes a fault; another exception would just be logged.
        throw AnswerError(e.what());
    }
    emit locationsLoaded(event);
}

} // namespace tolmaren::webapis::core::location
