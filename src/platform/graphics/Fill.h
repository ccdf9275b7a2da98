#pragma once

#include "platform/graphics/LinearGradientFill.h"
#include "platform/graphics/RadialGradientFill.h"
#include "platform/graphics/SolidColorFill.h"

#include <variant>

namespace tolmaren::platform::graphics {

// The fills the drawing layer paints.
using Fill = std::variant<SolidColorFill, LinearGradientFill, RadialGradientFill>;

} // namespace tolmaren::platform::graphics
