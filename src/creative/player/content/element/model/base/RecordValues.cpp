/*
 * Decides whether a JSON value counts as a record or as set, and turns values into the forms that
 * record readers and writers need.
 */
#include "creative/player/content/element/model/base/RecordValues.h"

#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model::base {

using utils::ValueReadings;

bool RecordValues::hasRecord(const QJsonValue &record)
{
    return ValueReadings::isTrue(record);
}

QJsonObject RecordValues::keysOf(const QJsonValue &record)
{
    return record.isObject() ? record.toObject() : QJsonObject();
}

bool RecordValues::isSet(const QJsonValue &value)
{
    // Differs from a truth test: false and 0 count as set here.
    return !value.isUndefined() && !value.isNull();
}

QJsonValue RecordValues::fromText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace tolmaren::creative::player::content::element::model::base
