/*
 * Draws a shape between two sets of edges and styles. Painting and outlines both go through at(),
 * which mixes the ends for a ratio, builds the geometry and caches it.
 */
#include "platform/movie/MorphShapeCharacter.h"

namespace tolmaren::platform::movie {

namespace {
QPointF mix(const QPointF &a, const QPointF &b, double t)
{
    return a + (b - a) * t;
}

// A straight edge as a curve, for pairing with a curved one.
QPointF controlOf(const ShapeEdge &e)
{
    // The midpoint as control point makes a curve that traces the same straight line.
    return e.curved ? e.control : (e.from + e.to) / 2;
}
} // namespace

MorphShapeCharacter::MorphShapeCharacter(Ends start, Ends end)
    : m_start(std::move(start))
    , m_end(std::move(end))
{
    // Ends that do not pair up edge for edge hold still at the start.
    if (m_end.edges.size() != m_start.edges.size())
        m_end.edges = m_start.edges;
    // at() indexes both ends by the start's counts, so the end is cut or padded with default
    // styles to match.
    m_end.fills.resize(m_start.fills.size());
    m_end.lines.resize(m_start.lines.size());
}

const ShapeGeometry &MorphShapeCharacter::at(int ratio) const
{
    ratio = qBound(0, ratio, 65535);
    auto it = m_cache.find(ratio);
    if (it != m_cache.end())
        return it->second;
    // A full cache is emptied as a whole, so a reference returned by at() holds only until a later
    // call clears it.
    if (m_cache.size() >= MAX_CACHED_RATIOS)
        m_cache.clear();
    const double t = ratio / 65535.0;
    ShapeGeometry g;
    for (size_t i = 0; i < m_start.fills.size(); ++i)
        g.fills.push_back(FillStyle::interpolate(m_start.fills[i], m_end.fills[i], t));
    for (size_t i = 0; i < m_start.lines.size(); ++i)
        g.lines.push_back(LineStyle::interpolate(m_start.lines[i], m_end.lines[i], t));
    // Copied from the start, so whatever is not mixed below keeps the start's value.
    std::vector<ShapeEdge> edges = m_start.edges;
    for (size_t i = 0; i < edges.size(); ++i) {
        const ShapeEdge &a = m_start.edges[i];
        const ShapeEdge &b = m_end.edges[i];
        ShapeEdge &e = edges[i];
        e.from = mix(a.from, b.from, t);
        e.to = mix(a.to, b.to, t);
        // If either edge is curved the mix is too; with both straight, the control point stays the
        // midpoint.
        e.curved = a.curved || b.curved;
        e.control = mix(controlOf(a), controlOf(b), t);
    }
    g.layers = ShapeGeometry::build(edges, int(g.fills.size()), int(g.lines.size()));
    return m_cache.emplace(ratio, std::move(g)).first->second;
}

void MorphShapeCharacter::paint(QPainter &painter, const ColorTransform &cx, int ratio) const
{
    at(ratio).paint(painter, cx);
}

void MorphShapeCharacter::addOutline(QPainterPath &out, const QTransform &transform, int ratio) const
{
    at(ratio).addOutline(out, transform);
}

} // namespace tolmaren::platform::movie
