#pragma once

#include "platform/movie/ColorTransform.h"

#include <QBrush>
#include <QGradient>
#include <QImage>
#include <QTransform>

class QPainter;
class QPainterPath;

namespace tolmaren::platform::movie {

// A fill of a shape: a colour, a gradient in the 32768-twip gradient square
// placed by its matrix, or a bitmap placed by its matrix (pixels to twips).
struct FillStyle
{
    enum class Kind { Solid, Linear, Radial, Focal, Bitmap };

    Kind kind = Kind::Solid;
    QColor colour = Qt::transparent;
    QTransform matrix;
    QGradientStops stops;
    QGradient::Spread spread = QGradient::PadSpread;
    double focal = 0; // -1..1 along the radius
    QImage bitmap;    // null when the bitmap is missing
    bool repeat = true;
    bool smooth = true;

    // Paints path (already in the painter's coordinates) with this fill.
    void fill(QPainter &painter, const QPainterPath &path, const ColorTransform &cx) const;
    // The fill as a brush, for strokes and solid or gradient fills.
    QBrush brush(const ColorTransform &cx) const;

    // Between a and b at t (0..1), for morph shapes.
    static FillStyle interpolate(const FillStyle &a, const FillStyle &b, double t);
    static QColor mix(const QColor &a, const QColor &b, double t);

private:
    // The bitmap under the last colour transform it was drawn with.
    const QImage &tinted(const ColorTransform &cx) const;

    mutable ColorTransform m_tint;
    mutable QImage m_tinted;
};

} // namespace tolmaren::platform::movie
