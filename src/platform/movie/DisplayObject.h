#pragma once

#include "platform/movie/ColorTransform.h"

#include <QTransform>

#include <memory>

namespace tolmaren::platform::movie {

class Character;
class ClipInstance;

// A placed character at a depth of a clip's display list.
struct DisplayObject
{
    int characterId = -1;
    std::shared_ptr<const Character> character;
    QTransform matrix;
    ColorTransform colorTransform;
    int ratio = 0;
    int clipDepth = 0; // masks the depths above it up to this one
    std::unique_ptr<ClipInstance> clip; // sprites only
};

} // namespace tolmaren::platform::movie
