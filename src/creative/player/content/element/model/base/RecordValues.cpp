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

bool RecordValues::isSet(const QJsonObject &record, const QString &key)
{
    const QJsonValue v = record.value(key);
    return !v.isUndefined() && !v.isNull();
}

QJsonValue RecordValues::fromText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonObject RecordValues::existingObject(const QJsonObject &target, const QString &key)
{
    const QJsonValue v = target.value(key);
    return v.isObject() ? v.toObject() : QJsonObject();
}

} // namespace tolmaren::creative::player::content::element::model::base
