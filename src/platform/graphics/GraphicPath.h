#pragma once

#include "platform/graphics/GraphicElement.h"

#include <QPainterPath>

namespace tolmaren::platform::graphics {

// A path of the drawing layer (fill, stroke and blur as every drawing
// element). Its declared size is the size of the path's bounds; laid out at
// another size, the path is scaled to fill the item's bounds, its stroke
// inside them.
class GraphicPath : public GraphicElement
{
    Q_OBJECT
public:
    explicit GraphicPath(QQuickItem *parent = nullptr);

    const QPainterPath &path() const { return m_path; }
    void setPath(const QPainterPath &path);
    // Path data text, read by PathData.
    void setPathData(const QString &data);

protected:
    void paintShape(QPainter *painter, const QRectF &bounds) const override;

private:
    QPainterPath m_path;
};

} // namespace tolmaren::platform::graphics
