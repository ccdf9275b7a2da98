#pragma once

#include "platform/movie/ColorTransform.h"

#include <QString>
#include <QTransform>

#include <map>
#include <optional>
#include <vector>

namespace tolmaren::platform::movie {

// A change of the display list at one depth.
struct PlaceCommand
{
    bool remove = false;
    bool move = false; // changes the object already at the depth
    int depth = 0;
    int characterId = -1;
    std::optional<QTransform> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<int> ratio;
    std::optional<int> clipDepth;
};

// A frame action of the simple kind a banner uses; every other action is
// not kept.
struct FrameAction
{
    enum class Kind { Stop, Play, GotoFrame, GotoLabel, NextFrame, PreviousFrame };
    Kind kind = Kind::Stop;
    int frame = 1; // GotoFrame, from 1
    QString label; // GotoLabel
};

// The frames of the root or of a sprite: per frame, the display list
// changes and the actions run at its end. Frames count from 1.
struct Timeline
{
    int frameCount = 1;
    std::vector<std::vector<PlaceCommand>> commands; // frameCount entries
    std::vector<std::vector<FrameAction>> actions;   // frameCount entries
    std::map<QString, int> labels;

    explicit Timeline(int frames = 1);
    // The frame of a label (case-insensitive, as the player looks them up),
    // 0 when there is none.
    int frameOf(const QString &label) const;
};

} // namespace tolmaren::platform::movie
