#pragma once

#include <QColor>
#include <QImage>

namespace tolmaren::platform::movie {

// A colour transform of the display list: each channel is multiplied, then
// added to, then clamped to 0..255. Channels are red, green, blue, alpha.
struct ColorTransform
{
    double mult[4] = {1, 1, 1, 1};
    double add[4] = {0, 0, 0, 0};

    bool isIdentity() const;
    // Changes nothing but alpha by a factor: drawn as painter opacity.
    bool isAlphaOnly() const;
    QColor apply(const QColor &colour) const;
    QRgb apply(QRgb colour) const;
    QImage apply(const QImage &image) const;
    // This transform applied first, then outer.
    ColorTransform then(const ColorTransform &outer) const;

    bool operator==(const ColorTransform &other) const;
};

} // namespace tolmaren::platform::movie
