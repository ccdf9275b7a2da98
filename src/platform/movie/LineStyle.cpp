/*
 * Makes a Qt pen from a stroke style, and mixes two styles for morphs using the helpers of
 * FillStyle.
 */
#include "platform/movie/LineStyle.h"

namespace tolmaren::platform::movie {

QPen LineStyle::pen(const ColorTransform &cx) const
{
    const QBrush brush = hasFill ? fill.brush(cx) : QBrush(cx.isIdentity() ? colour : cx.apply(colour));
    // A hairline stays one device pixel wide at any scale.
    QPen pen(brush, width, Qt::SolidLine, cap, join);
    if (width <= 0)
        pen.setCosmetic(true);
    pen.setMiterLimit(miterLimit);
    return pen;
}

LineStyle LineStyle::interpolate(const LineStyle &a, const LineStyle &b, double t)
{
    // Cap, join, miter limit and the choice between fill and colour stay those of a. Widths 20 and
    // 60 at 0.5 give 40.
    LineStyle out = a;
    out.width = a.width + (b.width - a.width) * t;
    out.colour = FillStyle::mix(a.colour, b.colour, t);
    if (a.hasFill)
        out.fill = FillStyle::interpolate(a.fill, b.fill, t);
    return out;
}

} // namespace tolmaren::platform::movie
