/*
 * Reads, writes and compares a shape's three texts through one static field table, so a field
 * added there also joins the comparison.
 */
#include "creative/player/content/element/model/base/ShapeData.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model::base {

ShapeData::ShapeData(const QJsonValue &record) : PlayerDataVO(record)
{
    fields().read(*this, record);
}

QJsonObject ShapeData::toVO(QJsonObject target) const
{
    return fields().write(*this, PlayerDataVO::toVO(target));
}

bool ShapeData::operator==(const ShapeData &other) const
{
    // Compares the listed fields and nothing held by PlayerDataVO. A text that is none equals
    // another none, but not the default "box".
    return fields().same(*this, other);
}

const RecordFields<ShapeData> &ShapeData::fields()
{
    static const RecordFields<ShapeData> table{
        {QStringLiteral("data"), &ShapeData::data, FieldKinds::text()},
        {QStringLiteral("shapeType"), &ShapeData::shapeType, FieldKinds::text()},
        {QStringLiteral("shapeId"), &ShapeData::shapeId, FieldKinds::text()},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model::base
