#pragma once

#include "platform/movie/FillStyle.h"
#include "platform/movie/LineStyle.h"

#include <QPainterPath>
#include <QPointF>

#include <vector>

namespace tolmaren::platform::movie {

// One edge of a shape in twips, with the styles in force when it was read.
// Style numbers index the shape's whole fill and line lists from 1; 0 is
// none. Each new style table starts a new group, drawn above the ones before.
struct ShapeEdge
{
    QPointF from;
    QPointF control; // curved edges only
    QPointF to;
    bool curved = false;
    int group = 0;
    int fill0 = 0;
    int fill1 = 0;
    int line = 0;
};

// A path ready to paint: filled with fills[style - 1] or stroked with
// lines[style - 1].
struct ShapeLayer
{
    QPainterPath path;
    bool stroke = false;
    int style = 0;
};

// Turns the edge list of a shape into filled and stroked paths: for each
// fill, the edges that have it on their right (fill 1) or, reversed, on
// their left (fill 0) are joined into closed outlines.
class ShapeGeometry
{
public:
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeLayer> layers;

    static std::vector<ShapeLayer> build(const std::vector<ShapeEdge> &edges, int fillCount, int lineCount);

    void paint(QPainter &painter, const ColorTransform &cx) const;
    // The filled area, for masks.
    void addOutline(QPainterPath &out, const QTransform &transform) const;
};

} // namespace tolmaren::platform::movie
