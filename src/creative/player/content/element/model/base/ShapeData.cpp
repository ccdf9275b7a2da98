#include "creative/player/content/element/model/base/ShapeData.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model::base {

using utils::ValueReadings;

ShapeData::ShapeData(const QJsonValue &record) : PlayerDataVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    data = ValueReadings::text(o, QStringLiteral("data"));
    shapeType = ValueReadings::text(o, QStringLiteral("shapeType"));
    shapeId = ValueReadings::text(o, QStringLiteral("shapeId"));
}

QJsonObject ShapeData::toVO(QJsonObject target) const
{
    target = PlayerDataVO::toVO(target);
    target.insert(QStringLiteral("data"), RecordValues::fromText(data));
    target.insert(QStringLiteral("shapeType"), RecordValues::fromText(shapeType));
    target.insert(QStringLiteral("shapeId"), RecordValues::fromText(shapeId));
    return target;
}

bool ShapeData::operator==(const ShapeData &other) const
{
    return data == other.data && shapeType == other.shapeType && shapeId == other.shapeId;
}

} // namespace tolmaren::creative::player::content::element::model::base
