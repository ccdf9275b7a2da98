/*
 * Sizes the per-frame lists of a timeline and finds the frame of a label.
 */
#include "platform/movie/Timeline.h"

namespace tolmaren::platform::movie {

// A count of 0 or less gives one frame.
Timeline::Timeline(int frames)
    : frameCount(qMax(1, frames))
    , commands(size_t(frameCount))
    , actions(size_t(frameCount))
{
}

int Timeline::frameOf(const QString &label) const
{
    const auto it = labels.find(label.toLower());
    return it == labels.end() ? 0 : it->second;
}

} // namespace tolmaren::platform::movie
