#pragma once

#include "platform/graphics/GradientFill.h"

namespace tolmaren::platform::graphics {

struct RadialGradientFill : GradientFill
{
    // Focal point from the centre (0) to the edge (-1 or 1).
    double focalPointRatio = 0;
};

} // namespace tolmaren::platform::graphics
