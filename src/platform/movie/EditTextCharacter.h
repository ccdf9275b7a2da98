#pragma once

#include "platform/movie/Character.h"
#include "platform/movie/ShapeGeometry.h"

#include <QFont>
#include <QRectF>

#include <optional>

namespace tolmaren::platform::movie {

// An edit text as its first frame shows it: with an embedded font drawn
// from the font's glyphs (laid out once), with a device font drawn with a
// Qt font of a close family. The text is plain; markup is not applied.
class EditTextCharacter : public Character
{
public:
    struct DeviceText
    {
        QFont font; // pixel size in stage pixels
        QString text;
        QRectF area; // twips, inside the gutter and margins
        QColor colour;
        int flags = 0; // Qt alignment and wrap flags
    };

    EditTextCharacter(QRectF bounds, bool border, ShapeGeometry glyphs);
    EditTextCharacter(QRectF bounds, bool border, DeviceText text);

    void paint(QPainter &painter, const ColorTransform &cx, int ratio) const override;
    void addOutline(QPainterPath &out, const QTransform &transform, int ratio) const override;

private:
    QRectF m_bounds; // twips
    bool m_border;
    std::optional<ShapeGeometry> m_glyphs;
    std::optional<DeviceText> m_device;
};

} // namespace tolmaren::platform::movie
