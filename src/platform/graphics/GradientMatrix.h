#pragma once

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
};

} // namespace tolmaren::platform::graphics
