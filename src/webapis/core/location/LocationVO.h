#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tolmaren::webapis::core::location {

// A place as the weather services know it.
class LocationVO
{
public:
    static inline const QString FIXED_LOCATION_ID = QStringLiteral("2347591");

    // Nothing or a value that reads as false: no values. A text: the fixed
    // built-in place. An object: each field from the member of its name
    // (a missing member gives "", null stays none).
    explicit LocationVO(const QJsonValue &source = QJsonValue());

    // A new object with the eight keys, unset ones null.
    QJsonObject toVO() const;

    bool operator==(const LocationVO &other) const = default;

    std::optional<QString> locationId;
    std::optional<QString> country;
    std::optional<QString> admin1;
    std::optional<QString> admin2;
    std::optional<QString> admin3;
    std::optional<QString> locality1;
    std::optional<QString> locality2;
    std::optional<QString> postal;
};

} // namespace tolmaren::webapis::core::location
