#pragma once

#include "platform/graphics/GradientFill.h"

namespace tolmaren::platform::graphics {

struct LinearGradientFill : GradientFill
{
    // Length of the gradient along its axis; NaN: the filled area's width.
    double scaleX = std::numeric_limits<double>::quiet_NaN();

    friend bool operator==(const LinearGradientFill &a, const LinearGradientFill &b)
    {
        return static_cast<const GradientFill &>(a) == static_cast<const GradientFill &>(b) && sameNumber(a.scaleX, b.scaleX);
    }
};

} // namespace tolmaren::platform::graphics
