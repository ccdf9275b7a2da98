/*
 * Fills the whole bounds, then strokes a rectangle over them.
 */
#include "platform/graphics/GraphicRect.h"

#include "platform/graphics/FillBrush.h"

#include <QPainter>

namespace tolmaren::platform::graphics {

GraphicRect::GraphicRect(QQuickItem *parent)
    : GraphicElement(parent)
{
}

void GraphicRect::paintShape(QPainter *painter, const QRectF &bounds) const
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (fill())
        painter->fillRect(bounds, FillBrush::brush(*fill(), bounds));
    if (stroke()) {
        const QPen pen = penOf(*stroke());
        const double half = pen.widthF() / 2;
        // Half the pen lies on either side of the line: weight 4 on 100 pixels puts it at 2 and
        // 98, with ink reaching 0 and 100.
        const QRectF outline = bounds.adjusted(half, half, -half, -half);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(outline.normalized());
    }
}

} // namespace tolmaren::platform::graphics
