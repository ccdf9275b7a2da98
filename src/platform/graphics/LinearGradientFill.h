#pragma once

#include "platform/graphics/GradientFill.h"

namespace tolmaren::platform::graphics {

struct LinearGradientFill : GradientFill
{
    // Length of the gradient along its axis; NaN: the filled area's width.
    double scaleX = std::numeric_limits<double>::quiet_NaN();
};

} // namespace tolmaren::platform::graphics
