#pragma once

#include "platform/movie/Character.h"
#include "platform/movie/Timeline.h"

#include <QRectF>
#include <QRgb>
#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolmaren::platform::movie {

// What our runtime keeps of a parsed movie: its header, the characters of
// its dictionary, the root timeline and, per frame, the stage's background
// colour. Coordinates inside the movie are twips.
struct MovieData
{
    static constexpr QRgb DEFAULT_BACKGROUND = 0xFFFFFFFF;
    static constexpr double TWIPS_PER_PIXEL = 20.0;

    int version = 0;
    QRectF stageRect;     // in pixels (the file holds twips)
    double frameRate = 0; // the movie's own rate, frames a second
    int totalFrames = 1;
    // Background changes: the frame from which a colour holds, ascending.
    std::vector<std::pair<int, QRgb>> backgrounds;
    std::unordered_map<int, std::shared_ptr<const Character>> dictionary;
    Timeline root;
    // What was read but can not be shown (a picture that does not decode).
    std::vector<QString> warnings;

    double width() const { return stageRect.width(); }
    double height() const { return stageRect.height(); }
    QRgb backgroundAt(int frame) const;
};

} // namespace tolmaren::platform::movie
