#pragma once

#include <QRectF>

namespace tolmaren::utils {

// Fitting content into an area, and the stage's fixed frame rate.
class DisplayUtil
{
public:
    DisplayUtil() = delete;

    // The platform's AspectFit::fitToAspectRatio.
    static QRectF fitToAspectRatio(double areaWidth, double areaHeight, double sourceWidth, double sourceHeight);

    // Frames per second at which the stage, and movies, run.
    static double stageFrameRate();
};

} // namespace tolmaren::utils
