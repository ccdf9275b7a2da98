#pragma once

#include <cmath>

namespace tolmaren::platform::graphics {

// Equality of two numbers of the drawing layer, where NaN means "not set":
// two unset values are equal.
inline bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace tolmaren::platform::graphics
