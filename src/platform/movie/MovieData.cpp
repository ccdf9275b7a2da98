/*
 * Finds a frame's stage colour by binary search over the changes, which must be sorted by frame.
 */
#include "platform/movie/MovieData.h"

#include <algorithm>

namespace tolmaren::platform::movie {

QRgb MovieData::backgroundAt(int frame) const
{
    auto it = std::upper_bound(backgrounds.begin(), backgrounds.end(), frame,
                               [](int f, const std::pair<int, QRgb> &change) { return f < change.first; });
    // With changes at frames 1 and 10, frame 9 finds the entry for 10 and steps back to 1.
    return it == backgrounds.begin() ? DEFAULT_BACKGROUND : std::prev(it)->second;
}

} // namespace tolmaren::platform::movie
