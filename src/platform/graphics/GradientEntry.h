#pragma once

#include "platform/graphics/SameNumber.h"

#include <QtGlobal>

#include <limits>

namespace tolmaren::platform::graphics {

// One colour stop of a gradient.
struct GradientEntry
{
    quint32 color = 0; // 0xRRGGBB
    // Place along the gradient, 0 to 1; NaN when the record gave none.
    double ratio = std::numeric_limits<double>::quiet_NaN();
    double alpha = std::numeric_limits<double>::quiet_NaN();

    friend bool operator==(const GradientEntry &a, const GradientEntry &b)
    {
        return a.color == b.color && sameNumber(a.ratio, b.ratio) && sameNumber(a.alpha, b.alpha);
    }
};

} // namespace tolmaren::platform::graphics
