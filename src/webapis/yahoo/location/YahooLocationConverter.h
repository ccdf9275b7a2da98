#pragma once

#include "webapis/core/location/ILocationConverter.h"

namespace tolmaren::webapis::yahoo::location {

// Reads the places search's JSON answer into places.
class YahooLocationConverter : public core::location::ILocationConverter
{
public:
    // The answer as text, decoded as JSON (throws utils::JSONC::DecodeError
    // when it is no JSON); each element of `places.place` when that is an
    // array, else none.
    QList<core::location::LocationVO> convertToLocationsVO(const QVariant &result) const override;
    // Nothing or a false value: no values; a text: the fixed place; an
    // object: `woeid` and the seven other members, a missing one "".
    core::location::LocationVO convertToLocationVO(const QJsonValue &item) const override;
};

} // namespace tolmaren::webapis::yahoo::location
