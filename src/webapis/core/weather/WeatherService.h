#pragma once

#include "webapis/core/ApiServiceBase.h"
#include "webapis/core/location/LocationVO.h"
#include "webapis/core/weather/IWeatherConverter.h"
#include "webapis/core/weather/WeatherEvent.h"

#include <memory>
#include <optional>

namespace tolmaren::webapis::core::weather {

// A weather service: getWeater() asks about one place; each answer is
// announced by result() and then weatherLoaded(), each failure by fault().
class WeatherService : public ApiServiceBase
{
    Q_OBJECT
public:
    static inline const QString NO_CONVERTER = QStringLiteral("Weather converter class not defined. ");

    std::shared_ptr<IWeatherConverter> converter() const { return m_converter; }
    void setConverter(std::shared_ptr<IWeatherConverter> converter) { m_converter = std::move(converter); }

    // Sends the weather request for the location; the base sends nothing.
    virtual void getWeater(const std::optional<location::LocationVO> &location);

signals:
    void weatherLoaded(const tolmaren::webapis::core::weather::WeatherEvent &event);

protected:
    explicit WeatherService(const QString &loggerName, QObject *parent = nullptr);
    void onServiceResult(const QVariant &result) override;

private:
    std::shared_ptr<IWeatherConverter> m_converter;
};

} // namespace tolmaren::webapis::core::weather
