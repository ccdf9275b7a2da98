#pragma once

#include "platform/graphics/SolidColorStroke.h"

#include <limits>

namespace tolmaren::platform::graphics {

// A solid stroke drawn as dashes: dash long, then gap skipped, along the
// outline.
struct SolidColorDashStroke : SolidColorStroke
{
    double dash = std::numeric_limits<double>::quiet_NaN();
    double gap = std::numeric_limits<double>::quiet_NaN();

    friend bool operator==(const SolidColorDashStroke &a, const SolidColorDashStroke &b)
    {
        return static_cast<const SolidColorStroke &>(a) == static_cast<const SolidColorStroke &>(b) && sameNumber(a.dash, b.dash)
            && sameNumber(a.gap, b.gap);
    }
};

} // namespace tolmaren::platform::graphics
