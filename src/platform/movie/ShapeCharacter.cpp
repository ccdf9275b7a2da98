/*
 * Hands painting and outline requests to the geometry it takes over at construction; ratio is
 * ignored, so the shape looks the same at each.
 */
#include "platform/movie/ShapeCharacter.h"

namespace tolmaren::platform::movie {

ShapeCharacter::ShapeCharacter(ShapeGeometry geometry)
    : m_geometry(std::move(geometry))
{
}

void ShapeCharacter::paint(QPainter &painter, const ColorTransform &cx, int) const
{
    m_geometry.paint(painter, cx);
}

void ShapeCharacter::addOutline(QPainterPath &out, const QTransform &transform, int) const
{
    m_geometry.addOutline(out, transform);
}

} // namespace tolmaren::platform::movie
