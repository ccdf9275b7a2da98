#pragma once

#include "platform/graphics/Fill.h"
#include "platform/graphics/Stroke.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <stdexcept>

namespace tolmaren::utils {

// Converts between the fill and stroke records of element records and the
// fills and strokes of the drawing layer.
//
// Record rules that stored creatives rely on: optional keys count only when
// they read as true, so a solid fill's alpha 0 reads as 1, a stroke's weight
// 0 as 1, and a gradient's x or y of 0 stays unset.
class ColorObjectUtil
{
public:
    // An unknown objectType in a record.
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr const char *SOLID_COLOR = "SolidColor";
    static constexpr const char *LINEAR_GRADIENT = "LinearGradient";
    static constexpr const char *RADIAL_GRADIENT = "RadialGradient";
    static constexpr const char *SOLID_COLOR_STROKE = "SolidColorStroke";
    static constexpr const char *SOLID_COLOR_DASH = "SolidColorDash";

    ColorObjectUtil() = delete;

    // A record that does not read as true gives none; throws Error for an
    // objectType that names no fill.
    static std::optional<platform::graphics::Fill> fillFromVO(const QJsonValue &record);
    static std::optional<QJsonObject> fillToVO(const std::optional<platform::graphics::Fill> &fill);

    // A record that does not read as true gives none; throws Error for an
    // objectType that names no stroke.
    static std::optional<platform::graphics::Stroke> strokeFromVO(const QJsonValue &record);
    static std::optional<QJsonObject> strokeToVO(const std::optional<platform::graphics::Stroke> &stroke);

    // Copies through the record form, so the record rules apply.
    static std::optional<platform::graphics::Fill> cloneFill(const std::optional<platform::graphics::Fill> &fill);
    static std::optional<platform::graphics::Stroke> cloneStroke(const std::optional<platform::graphics::Stroke> &stroke);
};

} // namespace tolmaren::utils
