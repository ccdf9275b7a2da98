/*
 * Turns loose shape edges into painter paths and draws them. build sorts the edges by group and
 * style, then fillPath chains each fill's edges into closed outlines while linePath keeps strokes
 * in reading order. The layers it returns run from bottom to top, and paint and addOutline walk
 * them in that order.
 */
#include "platform/movie/ShapeGeometry.h"

#include <QPainter>

#include <algorithm>
#include <map>
#include <utility>

namespace tolmaren::platform::movie {

namespace {

struct Directed
{
    QPointF from;
    QPointF control;
    QPointF to;
    bool curved;
};

void append(QPainterPath &path, const Directed &e)
{
    if (e.curved)
        path.quadTo(e.control, e.to);
    else
        path.lineTo(e.to);
}

using Key = std::pair<double, double>;

Key keyOf(const QPointF &p)
{
    return {p.x(), p.y()};
}

// Follows edges from end to start until the outline is back at its first point, then opens the
// next outline with the first unused edge. If no edge continues the chain, closeSubpath bridges
// the gap with a straight line.
QPainterPath fillPath(const std::vector<Directed> &edges)
{
    std::map<Key, std::vector<size_t>> byStart;
    // Filled backwards so that pop_back in take yields the lowest index first, which keeps reading
    // order among edges leaving the same point.
    for (size_t i = edges.size(); i-- > 0;)
        byStart[keyOf(edges[i].from)].push_back(i);
    std::vector<bool> used(edges.size(), false);
    auto take = [&](const QPointF &at) -> long {
        auto it = byStart.find(keyOf(at));
        if (it == byStart.end())
            return -1;
        while (!it->second.empty()) {
            const size_t i = it->second.back();
            it->second.pop_back();
            // An edge that opened an outline is marked used but still sits in its list, so it has
            // to be skipped here.
            if (!used[i])
                return long(i);
        }
        return -1;
    };

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first])
            continue;
        used[first] = true;
        const QPointF start = edges[first].from;
        path.moveTo(start);
        append(path, edges[first]);
        QPointF at = edges[first].to;
        while (at != start) {
            const long next = take(at);
            if (next < 0)
                break;
            used[size_t(next)] = true;
            append(path, edges[size_t(next)]);
            at = edges[size_t(next)].to;
        }
        path.closeSubpath();
    }
    return path;
}

QPainterPath linePath(const std::vector<Directed> &edges)
{
    QPainterPath path;
    bool started = false;
    QPointF at;
    for (const Directed &e : edges) {
        // Only a gap starts a new subpath; edges that touch stay in one, so the pen draws a join
        // between them.
        if (!started || e.from != at)
            path.moveTo(e.from);
        append(path, e);
        at = e.to;
        started = true;
    }
    return path;
}

} // namespace

std::vector<ShapeLayer> ShapeGeometry::build(const std::vector<ShapeEdge> &edges, int fillCount, int lineCount)
{
    // Edges by group, then per style in the group: fills below lines.
    std::map<int, std::map<int, std::vector<Directed>>> fillsByGroup;
    std::map<int, std::map<int, std::vector<Directed>>> linesByGroup;
    // An edge from (0,0) to (10,0) with fill1 = 1 and fill0 = 2 goes to fill 1 as it is and to
    // fill 2 as (10,0) to (0,0). Numbers beyond the counts are dropped, so style - 1 stays a valid
    // index in paint as long as the counts match the lists.
    for (const ShapeEdge &e : edges) {
        // An edge with one fill on both sides lies inside it.
        if (e.fill1 > 0 && e.fill1 <= fillCount && e.fill0 != e.fill1)
            fillsByGroup[e.group][e.fill1].push_back({e.from, e.control, e.to, e.curved});
        if (e.fill0 > 0 && e.fill0 <= fillCount && e.fill0 != e.fill1)
            fillsByGroup[e.group][e.fill0].push_back({e.to, e.control, e.from, e.curved});
        if (e.line > 0 && e.line <= lineCount)
            linesByGroup[e.group][e.line].push_back({e.from, e.control, e.to, e.curved});
    }
    // Serves as an ordered set, so a group that has only lines still gets its turn.
    std::map<int, bool> groups;
    for (const auto &g : fillsByGroup)
        groups[g.first] = true;
    for (const auto &g : linesByGroup)
        groups[g.first] = true;

    std::vector<ShapeLayer> layers;
    for (const auto &group : groups) {
        for (const auto &[style, list] : fillsByGroup[group.first])
            layers.push_back({fillPath(list), false, style});
        for (const auto &[style, list] : linesByGroup[group.first])
            layers.push_back({linePath(list), true, style});
    }
    return layers;
}

void ShapeGeometry::paint(QPainter &painter, const ColorTransform &cx) const
{
    for (const ShapeLayer &layer : layers) {
        if (layer.stroke)
            painter.strokePath(layer.path, lines[size_t(layer.style - 1)].pen(cx));
        else
            fills[size_t(layer.style - 1)].fill(painter, layer.path, cx);
    }
}

void ShapeGeometry::addOutline(QPainterPath &out, const QTransform &transform) const
{
    for (const ShapeLayer &layer : layers)
        if (!layer.stroke)
            out.addPath(transform.map(layer.path));
}

} // namespace tolmaren::platform::movie
