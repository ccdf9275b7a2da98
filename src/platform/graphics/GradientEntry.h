#pragma once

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
};

} // namespace tolmaren::platform::graphics
