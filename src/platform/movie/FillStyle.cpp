/*
 * Turns a fill style into painting, with colours passed through the caller's transform. Solid and
 * gradient fills go through brush(), while fill() handles bitmaps itself to control smoothing,
 * opacity and tiling. Both take recoloured bitmaps from tinted(), which keeps the last one;
 * interpolate() mixes two styles for morphs.
 */
#include "platform/movie/FillStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace tolmaren::platform::movie {

namespace {
constexpr double GRADIENT_HALF = 16384.0;

QTransform mixMatrix(const QTransform &a, const QTransform &b, double t)
{
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QTransform(lerp(a.m11(), b.m11()), lerp(a.m12(), b.m12()), lerp(a.m21(), b.m21()),
                      lerp(a.m22(), b.m22()), lerp(a.dx(), b.dx()), lerp(a.dy(), b.dy()));
}
} // namespace

QBrush FillStyle::brush(const ColorTransform &cx) const
{
    if (kind == Kind::Solid)
        return QBrush(cx.isIdentity() ? colour : cx.apply(colour));
    if (kind == Kind::Bitmap) {
        if (bitmap.isNull())
            return QBrush();
        QBrush brush(tinted(cx));
        brush.setTransform(matrix);
        return brush;
    }
    QGradientStops transformed = stops;
    if (!cx.isIdentity())
        for (auto &stop : transformed)
            stop.second = cx.apply(stop.second);
    // Qt gives a gradient without stops a default black to white ramp, so an empty list is handled
    // here.
    if (transformed.isEmpty())
        return QBrush(Qt::transparent);
    QGradient gradient;
    // The gradient is laid out around the origin and the matrix places it. A focal value of 0.5
    // puts the focus at x = 8192.
    if (kind == Kind::Linear)
        gradient = QLinearGradient(-GRADIENT_HALF, 0, GRADIENT_HALF, 0);
    else
        gradient = QRadialGradient(QPointF(0, 0), GRADIENT_HALF,
                                   QPointF(kind == Kind::Focal ? focal * GRADIENT_HALF : 0, 0));
    gradient.setStops(transformed);
    gradient.setSpread(spread);
    QBrush brush(gradient);
    brush.setTransform(matrix);
    return brush;
}

void FillStyle::fill(QPainter &painter, const QPainterPath &path, const ColorTransform &cx) const
{
    if (kind != Kind::Bitmap) {
        painter.fillPath(path, brush(cx));
        return;
    }
    if (bitmap.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // Alpha changes alone (fades) need no copy of the picture.
    const bool opacityOnly = cx.isAlphaOnly();
    // Multiplied into the painter's opacity so that one set by the caller still counts: 0.5 under
    // 0.5 draws at 0.25.
    if (opacityOnly)
        painter.setOpacity(painter.opacity() * qBound(0.0, cx.mult[3], 1.0));
    const QImage &image = opacityOnly ? bitmap : tinted(cx);
    if (repeat) {
        QBrush brush(image);
        brush.setTransform(matrix);
        painter.fillPath(path, brush);
    } else {
        // The clip is set before the matrix is added, because the path is in the painter's
        // coordinates and the image in its own pixels. Outside the image nothing is painted.
        painter.setClipPath(path, Qt::IntersectClip);
        painter.setTransform(matrix, true);
        painter.drawImage(QPointF(0, 0), image);
    }
    painter.restore();
}

const QImage &FillStyle::tinted(const ColorTransform &cx) const
{
    if (cx.isIdentity())
        return bitmap;
    // Only the transform is compared, so the copy holds for the bitmap it was made from. The
    // returned reference shows other pixels once a different transform is asked for.
    if (m_tinted.isNull() || !(m_tint == cx)) {
        m_tint = cx;
        m_tinted = cx.apply(bitmap);
    }
    return m_tinted;
}

QColor FillStyle::mix(const QColor &a, const QColor &b, double t)
{
    auto lerp = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

FillStyle FillStyle::interpolate(const FillStyle &a, const FillStyle &b, double t)
{
    // Kind, spread, bitmap and the repeat and smooth flags come from a alone. Stops are paired by
    // index, and those of a beyond the end of b stay unmixed.
    FillStyle out = a;
    out.colour = mix(a.colour, b.colour, t);
    out.matrix = mixMatrix(a.matrix, b.matrix, t);
    out.focal = a.focal + (b.focal - a.focal) * t;
    for (qsizetype i = 0; i < out.stops.size() && i < b.stops.size(); ++i) {
        out.stops[i].first = a.stops[i].first + (b.stops[i].first - a.stops[i].first) * t;
        out.stops[i].second = mix(a.stops[i].second, b.stops[i].second, t);
    }
    return out;
}

} // namespace tolmaren::platform::movie
