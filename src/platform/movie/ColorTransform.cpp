/*
 * Does the colour arithmetic of the display list for single colours and whole images, and folds
 * nested transforms into one.
 */
#include "platform/movie/ColorTransform.h"

#include <algorithm>

namespace tolmaren::platform::movie {

namespace {
int channel(double value)
{
    // Adding 0.5 makes the cut to int round to nearest: 99.6 gives 100, and 255 stays 255.
    return int(std::clamp(value, 0.0, 255.0) + 0.5);
}
} // namespace

bool ColorTransform::isIdentity() const
{
    return *this == ColorTransform();
}

bool ColorTransform::isAlphaOnly() const
{
    return mult[0] == 1 && mult[1] == 1 && mult[2] == 1 && add[0] == 0 && add[1] == 0 && add[2] == 0 && add[3] == 0;
}

QRgb ColorTransform::apply(QRgb c) const
{
    return qRgba(channel(qRed(c) * mult[0] + add[0]), channel(qGreen(c) * mult[1] + add[1]),
                 channel(qBlue(c) * mult[2] + add[2]), channel(qAlpha(c) * mult[3] + add[3]));
}

QColor ColorTransform::apply(const QColor &colour) const
{
    return QColor::fromRgba(apply(colour.rgba()));
}

QImage ColorTransform::apply(const QImage &image) const
{
    // ARGB32 keeps colour unmultiplied by alpha, which apply() expects of each pixel.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = apply(line[x]);
    }
    return out;
}

ColorTransform ColorTransform::then(const ColorTransform &outer) const
{
    ColorTransform out;
    for (int i = 0; i < 4; ++i) {
        out.mult[i] = mult[i] * outer.mult[i];
        // The outer factor also scales the inner addend: 0.5 and +10, then 2 and +5, give 1 and
        // +25. No clamping happens in between.
        out.add[i] = add[i] * outer.mult[i] + outer.add[i];
    }
    return out;
}

bool ColorTransform::operator==(const ColorTransform &other) const
{
    return std::equal(mult, mult + 4, other.mult) && std::equal(add, add + 4, other.add);
}

} // namespace tolmaren::platform::movie
