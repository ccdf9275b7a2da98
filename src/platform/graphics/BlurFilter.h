#pragma once

#include "platform/graphics/SameNumber.h"

namespace tolmaren::platform::graphics {

// A box blur of blurX by blurY pixels, run `quality` times over the drawing
// (1 low, 2 medium, 3 high: three passes come close to a Gaussian).
struct BlurFilter
{
    static constexpr int LOW = 1;
    static constexpr int MEDIUM = 2;
    static constexpr int HIGH = 3;

    double blurX = 4;
    double blurY = 4;
    int quality = LOW;

    friend bool operator==(const BlurFilter &a, const BlurFilter &b)
    {
        return sameNumber(a.blurX, b.blurX) && sameNumber(a.blurY, b.blurY) && a.quality == b.quality;
    }
};

} // namespace tolmaren::platform::graphics
