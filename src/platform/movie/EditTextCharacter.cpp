/*
 * Draws a text field as an optional white box with a black border, then its text clipped to the
 * bounds. Each constructor fills one of the two text forms, and paint() draws the one that is
 * present.
 */
#include "platform/movie/EditTextCharacter.h"

#include "platform/movie/MovieData.h"

#include <QPainter>

namespace tolmaren::platform::movie {

EditTextCharacter::EditTextCharacter(QRectF bounds, bool border, ShapeGeometry glyphs)
    : m_bounds(bounds)
    , m_border(border)
    , m_glyphs(std::move(glyphs))
{
}

EditTextCharacter::EditTextCharacter(QRectF bounds, bool border, DeviceText text)
    : m_bounds(bounds)
    , m_border(border)
    , m_device(std::move(text))
{
}

void EditTextCharacter::paint(QPainter &painter, const ColorTransform &cx, int) const
{
    if (m_border) {
        painter.fillRect(m_bounds, cx.apply(QColor(Qt::white)));
        painter.setPen(QPen(cx.apply(QColor(Qt::black)), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_bounds);
    }
    // Saved after the border is drawn, so the clip cuts the text but not the outer half of the
    // border line.
    painter.save();
    painter.setClipRect(m_bounds, Qt::IntersectClip);
    if (m_glyphs) {
        m_glyphs->paint(painter, cx);
    } else if (m_device && !m_device->text.isEmpty()) {
        // Drawn in stage pixels so that the font is laid out at its size.
        constexpr double px = MovieData::TWIPS_PER_PIXEL;
        // Scaling up by px and dividing the area by px cancel out, so the text lands on the same
        // twips.
        painter.scale(px, px);
        const QRectF &a = m_device->area;
        const QRectF area(a.x() / px, a.y() / px, a.width() / px, a.height() / px);
        painter.setFont(m_device->font);
        painter.setPen(cx.apply(m_device->colour));
        painter.drawText(area, m_device->flags, m_device->text);
    }
    painter.restore();
}

void EditTextCharacter::addOutline(QPainterPath &out, const QTransform &transform, int) const
{
    // The whole box counts as covered, not the shapes of the letters.
    QPainterPath box;
    box.addRect(m_bounds);
    out.addPath(transform.map(box));
}

} // namespace tolmaren::platform::movie
