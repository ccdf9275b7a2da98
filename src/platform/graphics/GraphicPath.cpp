/*
 * Fits the stored path to whatever bounds the item is laid out at and draws it there, the fill
 * first and the stroke over it. Setting a path publishes its bounding size as the implicit size.
 * Painting maps that bounding box onto the item's bounds, one axis at a time.
 */
#include "platform/graphics/GraphicPath.h"

#include "platform/graphics/FillBrush.h"
#include "platform/graphics/PathData.h"

#include <QPainter>

namespace tolmaren::platform::graphics {

namespace {
// The factor and offset that map [from, from + fromLength] onto
// [to, to + toLength]; a path without extent along an axis is centred.
void mapAxis(double from, double fromLength, double to, double toLength, double &scale, double &offset)
{
    if (fromLength > 0) {
        // For example, 10 to 30 onto 0 to 100 gives scale 5 and offset -50: 10 lands on 0 and 30
        // on 100.
        scale = toLength / fromLength;
        offset = to - from * scale;
    } else {
        scale = 1;
        offset = to + toLength / 2 - from;
    }
}
} // namespace

GraphicPath::GraphicPath(QQuickItem *parent)
    : GraphicElement(parent)
{
}

void GraphicPath::setPath(const QPainterPath &path)
{
    m_path = path;
    const QRectF bounds = m_path.boundingRect();
    setImplicitSize(bounds.width(), bounds.height());
    update();
}

void GraphicPath::setPathData(const QString &data)
{
    setPath(PathData::parse(data));
}

void GraphicPath::paintShape(QPainter *painter, const QRectF &bounds) const
{
    if (m_path.isEmpty())
        return;
    std::optional<QPen> pen;
    if (stroke())
        pen = penOf(*stroke());
    const double half = pen ? pen->widthF() / 2 : 0;
    // A pen straddles its outline, so the outline moves in by half the width: weight 4 in 100
    // pixels runs from 2 to 98.
    QRectF target = bounds.adjusted(half, half, -half, -half);
    // A stroke wider than the bounds: the outline shrinks to their centre.
    if (!(target.width() >= 0))
        target = QRectF(bounds.center().x(), target.y(), 0, target.height());
    if (!(target.height() >= 0))
        target = QRectF(target.x(), bounds.center().y(), target.width(), 0);
    const QRectF from = m_path.boundingRect();
    double sx = 1;
    double dx = 0;
    double sy = 1;
    double dy = 0;
    mapAxis(from.x(), from.width(), target.x(), target.width(), sx, dx);
    mapAxis(from.y(), from.height(), target.y(), target.height(), sy, dy);
    // The points are mapped rather than the painter scaled, so the stroke keeps its width.
    const QPainterPath shape = QTransform(sx, 0, 0, sy, dx, dy).map(m_path);

    painter->setRenderHint(QPainter::Antialiasing, true);
    if (fill())
        painter->fillPath(shape, FillBrush::brush(*fill(), bounds));
    if (pen) {
        painter->setPen(*pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(shape);
    }
}

} // namespace tolmaren::platform::graphics
