#pragma once

#include "webapis/core/location/LocationVO.h"

#include <QJsonValue>
#include <QList>
#include <QVariant>

namespace tolmaren::webapis::core::location {

// Turns a place search answer into places.
class ILocationConverter
{
public:
    virtual ~ILocationConverter() = default;
    // The places the answer names, empty when none. May throw
    // std::runtime_error when the answer cannot be read at all.
    virtual QList<LocationVO> convertToLocationsVO(const QVariant &result) const = 0;
    virtual LocationVO convertToLocationVO(const QJsonValue &item) const = 0;
};

} // namespace tolmaren::webapis::core::location
