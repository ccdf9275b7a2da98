/*
 * Holds the settings common to gradient fills as plain values, with defaults that describe an
 * unrotated, padded gradient without an explicit origin or matrix.
 */
#pragma once

#include "platform/graphics/GradientEntry.h"
#include "platform/graphics/GradientMatrix.h"

#include <QList>
#include <QString>

#include <limits>
#include <optional>

namespace tolmaren::platform::graphics {

// What linear and radial gradient fills share.
struct GradientFill
{
    static constexpr const char *INTERPOLATION_RGB = "rgb";
    static constexpr const char *SPREAD_PAD = "pad";

    QList<GradientEntry> entries;
    double rotation = 0; // degrees
    // The gradient's origin; NaN when not set.
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = std::numeric_limits<double>::quiet_NaN();
    QString interpolationMethod = QString::fromLatin1(INTERPOLATION_RGB);
    QString spreadMethod = QString::fromLatin1(SPREAD_PAD);
    // When set, FillBrush takes the layout from it and ignores rotation, x and y.
    std::optional<GradientMatrix> matrix;

    // x and y are NaN by default and NaN never equals itself, so a plain == on them would make two
    // default fills differ.
    friend bool operator==(const GradientFill &a, const GradientFill &b)
    {
        return a.entries == b.entries && sameNumber(a.rotation, b.rotation) && sameNumber(a.x, b.x)
            && sameNumber(a.y, b.y) && a.interpolationMethod == b.interpolationMethod
            && a.spreadMethod == b.spreadMethod && a.matrix == b.matrix;
    }
};

} // namespace tolmaren::platform::graphics
