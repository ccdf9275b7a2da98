#pragma once

#include "platform/movie/Character.h"
#include "platform/movie/ShapeGeometry.h"

#include <map>

namespace tolmaren::platform::movie {

// A morph shape: start and end edges and styles, drawn in between at the
// ratio of its place. Paths are built once per ratio and kept.
class MorphShapeCharacter : public Character
{
public:
    static constexpr size_t MAX_CACHED_RATIOS = 128;

    struct Ends
    {
        std::vector<FillStyle> fills;
        std::vector<LineStyle> lines;
        std::vector<ShapeEdge> edges;
    };

    MorphShapeCharacter(Ends start, Ends end);

    void paint(QPainter &painter, const ColorTransform &cx, int ratio) const override;
    void addOutline(QPainterPath &out, const QTransform &transform, int ratio) const override;

    // The shape at ratio (0..65535).
    const ShapeGeometry &at(int ratio) const;

private:
    Ends m_start;
    Ends m_end;
    mutable std::map<int, ShapeGeometry> m_cache;
};

} // namespace tolmaren::platform::movie
