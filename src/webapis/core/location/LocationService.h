#pragma once

#include "webapis/core/ApiServiceBase.h"
#include "webapis/core/location/ILocationConverter.h"
#include "webapis/core/location/LocationEvent.h"

#include <memory>

namespace tolmaren::webapis::core::location {

// A place search: searchLocation() sends it; each answer is announced by
// result() and then locationsLoaded(), each failure by fault().
class LocationService : public ApiServiceBase
{
    Q_OBJECT
public:
    static inline const QString NO_CONVERTER = QStringLiteral("Location converter class not defined. ");

    std::shared_ptr<ILocationConverter> converter() const { return m_converter; }
    void setConverter(std::shared_ptr<ILocationConverter> converter) { m_converter = std::move(converter); }

    // Sends the search; the base sends nothing.
    virtual void searchLocation(const QString &query);

signals:
    void locationsLoaded(const tolmaren::webapis::core::location::LocationEvent &event);

protected:
    explicit LocationService(const QString &loggerName, QObject *parent = nullptr);
    void onServiceResult(const QVariant &result) override;

private:
    std::shared_ptr<ILocationConverter> m_converter;
};

} // namespace tolmaren::webapis::core::location
