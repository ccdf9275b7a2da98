#pragma once

#include "platform/graphics/SameNumber.h"

#include <QtGlobal>

namespace tolmaren::platform::graphics {

// A fill of one colour.
struct SolidColorFill
{
    quint32 color = 0; // 0xRRGGBB
    double alpha = 1;  // 0 transparent to 1 opaque

    friend bool operator==(const SolidColorFill &a, const SolidColorFill &b)
    {
        return a.color == b.color && sameNumber(a.alpha, b.alpha);
    }
};

} // namespace tolmaren::platform::graphics
