#pragma once

#include "platform/graphics/GradientFill.h"

namespace tolmaren::platform::graphics {

struct RadialGradientFill : GradientFill
{
    // Focal point from the centre (0) to the edge (-1 or 1).
    double focalPointRatio = 0;

    friend bool operator==(const RadialGradientFill &a, const RadialGradientFill &b)
    {
        return static_cast<const GradientFill &>(a) == static_cast<const GradientFill &>(b)
            && sameNumber(a.focalPointRatio, b.focalPointRatio);
    }
};

} // namespace tolmaren::platform::graphics
