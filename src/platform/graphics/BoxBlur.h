#pragma once

#include "platform/graphics/BlurFilter.h"

#include <QImage>

namespace tolmaren::platform::graphics {

// The blur filter in software, so that it looks the same on every renderer.
class BoxBlur
{
public:
    BoxBlur() = delete;

    // How far the blur spreads beyond a drawing, in pixels on each side.
    static int spreadX(const BlurFilter &filter);
    static int spreadY(const BlurFilter &filter);

    // Blurs a premultiplied ARGB image in place; what lies outside the image
    // counts as transparent. Leave spreadX/spreadY of room around a drawing
    // for its blurred edges.
    static void apply(QImage &image, const BlurFilter &filter);
};

} // namespace tolmaren::platform::graphics
