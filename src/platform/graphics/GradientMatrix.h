#pragma once

#include "platform/graphics/SameNumber.h"

namespace tolmaren::platform::graphics {

// The 2D affine matrix that places a gradient: x' = a·x + c·y + tx,
// y' = b·x + d·y + ty.
struct GradientMatrix
{
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    friend bool operator==(const GradientMatrix &a, const GradientMatrix &b)
    {
        return sameNumber(a.a, b.a) && sameNumber(a.b, b.b) && sameNumber(a.c, b.c) && sameNumber(a.d, b.d)
            && sameNumber(a.tx, b.tx) && sameNumber(a.ty, b.ty);
    }
};

} // namespace tolmaren::platform::graphics
