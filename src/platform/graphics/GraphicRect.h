#pragma once

#include "platform/graphics/GraphicElement.h"
#include <QtQml/qqmlregistration.h>

namespace tolmaren::platform::graphics {

// A rectangle of the drawing layer over the item's bounds (fill, stroke and
// blur as every drawing element). Round joints round the outer corners; a
// dashed outline runs from the top-left corner clockwise.
class GraphicRect : public tolmaren::platform::graphics::GraphicElement
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit GraphicRect(QQuickItem *parent = nullptr);

protected:
    void paintShape(QPainter *painter, const QRectF &bounds) const override;
};

} // namespace tolmaren::platform::graphics
