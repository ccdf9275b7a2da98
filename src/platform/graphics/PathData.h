#pragma once

#include <QPainterPath>
#include <QString>

namespace tolmaren::platform::graphics {

// Reads the path data of the drawing layer: the commands M, L, H, V, C, S,
// Q, T and Z, in capitals for absolute and in small letters for relative
// coordinates, numbers separated by blanks or commas, a command's numbers
// repeated for further segments of the same kind (after M: lines).
// Reading stops at the first command or number it cannot read; what was
// read before stays.
class PathData
{
public:
    PathData() = delete;

    static QPainterPath parse(const QString &data);
};

} // namespace tolmaren::platform::graphics
