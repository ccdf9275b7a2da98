/*
 * Holds the shape description of an element, filled either from a JSON record at construction or
 * by setShapeProperties() later.
 */
#pragma once

#include "creative/player/content/element/model/base/CreativePlayerVO.h"
#include "creative/player/content/element/model/base/ShapeData.h"

namespace tolmaren::creative::player::content::element::model {

// A predefined shape, filled and outlined by the element's fill and stroke.
class ShapePlayerVO : public base::CreativePlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::ShapePlayerVO");

    // Without an argument the record is a null JSON value, and explicit stops a QJsonValue from
    // converting silently into an element.
    explicit ShapePlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setShapeProperties(const base::ShapeData &shapeData);

    base::ShapeData shapeData;

private:
    static const base::RecordFields<ShapePlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
