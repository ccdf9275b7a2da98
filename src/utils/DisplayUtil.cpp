/*
 * Forwards both calls to the platform layer, the fitting to AspectFit and the frame rate to
 * FrameTicker's constant, and keeps no state.
 */
#include "utils/DisplayUtil.h"

#include "platform/ui/AspectFit.h"
#include "platform/core/FrameTicker.h"

namespace tolmaren::utils {

QRectF DisplayUtil::fitToAspectRatio(double areaWidth, double areaHeight, double sourceWidth, double sourceHeight)
{
    return platform::AspectFit::fitToAspectRatio(areaWidth, areaHeight, sourceWidth, sourceHeight);
}

double DisplayUtil::stageFrameRate()
{
    return platform::FrameTicker::FRAME_RATE;
}

} // namespace tolmaren::utils
