#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

namespace tolmaren::webapis::core::weather {

// The current weather of one place as a weather service delivers it. Unset
// texts are null, unset numbers 0.
class WeatherVO
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(int temperature_c MEMBER temperature_c)
    Q_PROPERTY(int temperature_f MEMBER temperature_f)
    Q_PROPERTY(int humidity MEMBER humidity)
    Q_PROPERTY(int visibility_mi MEMBER visibility_mi)
    Q_PROPERTY(int visibility_km MEMBER visibility_km)
    Q_PROPERTY(QString condition MEMBER condition)
public:
    bool operator==(const WeatherVO &other) const = default;
    // The fields as "name=value" pairs, for trace lines.
    QString toString() const;

    QString title;
    QString image;
    qint32 temperature_c = 0;
    qint32 temperature_f = 0;
    qint32 humidity = 0;
    qint32 visibility_mi = 0;
    qint32 visibility_km = 0;
    QString condition;
};

} // namespace tolmaren::webapis::core::weather

Q_DECLARE_METATYPE(tolmaren::webapis::core::weather::WeatherVO)
