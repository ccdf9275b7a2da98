#pragma once

#include "platform/graphics/SolidColorDashStroke.h"
#include "platform/graphics/SolidColorStroke.h"

#include <variant>

namespace tolmaren::platform::graphics {

// The strokes the drawing layer paints.
using Stroke = std::variant<SolidColorStroke, SolidColorDashStroke>;

} // namespace tolmaren::platform::graphics
