#pragma once

#include <QtGlobal>

namespace tolmaren::platform::graphics {

// A fill of one colour.
struct SolidColorFill
{
    quint32 color = 0; // 0xRRGGBB
    double alpha = 1;  // 0 transparent to 1 opaque
};

} // namespace tolmaren::platform::graphics
