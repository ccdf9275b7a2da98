#pragma once

#include <QRectF>

namespace tolmaren::platform {

// Fitting content of one proportion into an area of another.
class AspectFit
{
public:
    AspectFit() = delete;

    // The largest rectangle of the source's proportions that fits in the
    // area, centred along the axis it does not fill. A source size that is
    // not a number above 0 (a video whose size has not arrived) gives an
    // empty rectangle at 0, 0.
    static QRectF fitToAspectRatio(double areaWidth, double areaHeight, double sourceWidth, double sourceHeight);
};

} // namespace tolmaren::platform
