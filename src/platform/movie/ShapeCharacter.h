#pragma once

#include "platform/movie/Character.h"
#include "platform/movie/ShapeGeometry.h"

namespace tolmaren::platform::movie {

// A shape or a static text: paths and styles built once when the movie loads.
class ShapeCharacter : public Character
{
public:
    explicit ShapeCharacter(ShapeGeometry geometry);

    void paint(QPainter &painter, const ColorTransform &cx, int ratio) const override;
    void addOutline(QPainterPath &out, const QTransform &transform, int ratio) const override;

    const ShapeGeometry &geometry() const { return m_geometry; }

private:
    ShapeGeometry m_geometry;
};

} // namespace tolmaren::platform::movie
