#pragma once

#include <QRectF>
#include <QRgb>

#include <utility>
#include <vector>

namespace tolmaren::platform::movie {

// What our runtime keeps of a parsed movie: its header and, per frame, the
// stage's background colour.
struct MovieData
{
    static constexpr QRgb DEFAULT_BACKGROUND = 0xFFFFFFFF;

    int version = 0;
    QRectF stageRect;     // in pixels (the file holds twips)
    double frameRate = 0; // the movie's own rate, frames a second
    int totalFrames = 1;
    // Background changes: the frame from which a colour holds, ascending.
    std::vector<std::pair<int, QRgb>> backgrounds;

    double width() const { return stageRect.width(); }
    double height() const { return stageRect.height(); }
    QRgb backgroundAt(int frame) const;
};

} // namespace tolmaren::platform::movie
