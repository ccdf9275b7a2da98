/*
 * Tries the full width first and falls back to the full height when the result is too tall.
 */
#include "platform/ui/AspectFit.h"

namespace tolmaren::platform {

QRectF AspectFit::fitToAspectRatio(double areaWidth, double areaHeight, double sourceWidth, double sourceHeight)
{
    // The negated comparison also catches NaN.
    if (!(sourceWidth > 0) || !(sourceHeight > 0))
        return QRectF(0, 0, 0, 0);
    const double ratio = sourceWidth / sourceHeight;
    const double h = areaWidth / ratio;
    if (h <= areaHeight)
        return QRectF(0, (areaHeight - h) / 2, areaWidth, h);
    // A 4:3 source in 1600 by 900 gets w = 1200 and x = 200.
    const double w = areaHeight * ratio;
    return QRectF((areaWidth - w) / 2, 0, w, areaHeight);
}

} // namespace tolmaren::platform
