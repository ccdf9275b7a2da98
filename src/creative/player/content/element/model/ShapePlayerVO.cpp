/*
 * Stores a shape element as the common element record plus one nested shapeData object, read and
 * written through a shared table.
 */
#include "creative/player/content/element/model/ShapePlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;

ShapePlayerVO::ShapePlayerVO(const QJsonValue &record) : CreativePlayerVO(record)
{
    fields().read(*this, record);
}

QJsonObject ShapePlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, CreativePlayerVO::toVO(target));
}

const base::RecordFields<ShapePlayerVO> &ShapePlayerVO::fields()
{
    // Built on the first call and reused by every ShapePlayerVO; C++ initialises a local static
    // once even when several threads arrive together.
    static const base::RecordFields<ShapePlayerVO> table{
        {QStringLiteral("shapeData"), &ShapePlayerVO::shapeData, FieldKinds::nested<base::ShapeData>()},
    };
    return table;
}

void ShapePlayerVO::setShapeProperties(const base::ShapeData &data)
{
    shapeData = data;
}

} // namespace tolmaren::creative::player::content::element::model
