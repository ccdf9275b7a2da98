/*
 * Converts a place from and to JSON, both ways driven by one table that pairs each key with its
 * field.
 */
#include "webapis/core/location/LocationVO.h"

#include "utils/ValueReadings.h"

#include <utility>

namespace tolmaren::webapis::core::location {

using utils::ValueReadings;

namespace {
using Field = std::optional<QString> LocationVO::*;
// A field left out of this table would be neither read nor written.
const std::pair<const char *, Field> FIELDS[] = {
    {"locationId", &LocationVO::locationId}, {"country", &LocationVO::country},
    {"admin1", &LocationVO::admin1},         {"admin2", &LocationVO::admin2},
    {"admin3", &LocationVO::admin3},         {"locality1", &LocationVO::locality1},
    {"locality2", &LocationVO::locality2},   {"postal", &LocationVO::postal},
};
} // namespace

LocationVO::LocationVO(const QJsonValue &source)
{
    if (!ValueReadings::isTrue(source))
        return;
    if (source.isString()) {
        locationId = FIXED_LOCATION_ID;
        admin1 = QStringLiteral("NY");
        admin2 = QStringLiteral("New york");
        return;
    }
    // A value that is neither text nor object counts as an object without members, so its fields
    // become "" and not none.
    const QJsonObject o = source.isObject() ? source.toObject() : QJsonObject();
    for (const auto &[key, field] : FIELDS) {
        // From {"country": "US", "postal": null} come country "US", postal none and admin1 "".
        // toVO() writes them back as "US", null and "".
        const QString k = QLatin1String(key);
        this->*field = o.contains(k) ? ValueReadings::text(o.value(k)) : std::optional<QString>(QString());
    }
}

QJsonObject LocationVO::toVO() const
{
    QJsonObject o;
    for (const auto &[key, field] : FIELDS) {
        const std::optional<QString> &v = this->*field;
        o.insert(QLatin1String(key), v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null));
    }
    return o;
}

} // namespace tolmaren::webapis::core::location
