#include "creative/player/content/element/model/ShapePlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;

ShapePlayerVO::ShapePlayerVO(const QJsonValue &record) : CreativePlayerVO(record)
{
    if (RecordValues::hasRecord(record))
        shapeData = base::ShapeData(RecordValues::keysOf(record).value(QStringLiteral("shapeData")));
}

QJsonObject ShapePlayerVO::toVO(QJsonObject target) const
{
    target = CreativePlayerVO::toVO(target);
    target.insert(QStringLiteral("shapeData"),
                  shapeData.toVO(RecordValues::existingObject(target, QStringLiteral("shapeData"))));
    return target;
}

void ShapePlayerVO::setShapeProperties(const base::ShapeData &data)
{
    shapeData = data;
}

} // namespace tolmaren::creative::player::content::element::model
