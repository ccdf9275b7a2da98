#pragma once

#include "platform/graphics/Fill.h"

#include <QBrush>
#include <QRectF>

namespace tolmaren::platform::graphics {

// The Qt brush that paints a fill over given bounds.
//
// Gradients are laid out in a unit space where a linear gradient runs from
// x = 0 to x = 1 and a radial one fills the circle of diameter 1:
// - with a matrix, the matrix maps that space onto the bounds' coordinates
//   (from their top-left corner);
// - without one, a linear gradient is `scaleX` long (default: the length of
//   the line through the bounds' centre at the gradient's angle), rotated by
//   `rotation` degrees clockwise, and centred on the bounds, or starting at
//   (x, y) from their top-left corner when either is set; a radial gradient
//   spans the bounds' width and height, rotated, centred on the bounds or on
//   (x, y).
// Entries without a ratio share the room between their neighbours evenly;
// entries without an alpha are opaque. Colours blend in sRGB whatever the
// interpolation method.
class FillBrush
{
public:
    FillBrush() = delete;

    static QBrush brush(const Fill &fill, const QRectF &bounds);
    static QColor color(quint32 rgb, double alpha);
};

} // namespace tolmaren::platform::graphics
