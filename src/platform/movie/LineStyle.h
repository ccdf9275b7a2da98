#pragma once

#include "platform/movie/FillStyle.h"

#include <QPen>

namespace tolmaren::platform::movie {

// A stroke of a shape; its width in twips (0 is a hairline).
struct LineStyle
{
    double width = 20;
    QColor colour = Qt::black;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    double miterLimit = 3;
    bool hasFill = false;
    FillStyle fill;

    QPen pen(const ColorTransform &cx) const;

    static LineStyle interpolate(const LineStyle &a, const LineStyle &b, double t);
};

} // namespace tolmaren::platform::movie
