/*
 * Converts fill descriptions into Qt brushes. Gradients are defined once in a small unit space,
 * and a transform on the brush stretches, turns and moves them onto the bounds. The linear and
 * radial paths differ in how they build that transform, then meet in finish(), which adds stops
 * and spread. NaN marks values that were not given, so each is replaced by a default before it
 * reaches Qt.
 */
#include "platform/graphics/FillBrush.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace tolmaren::platform::graphics {

namespace {
constexpr double PI = 3.14159265358979323846;

QGradient::Spread spreadOf(const QString &method)
{
    if (method == QLatin1String("reflect"))
        return QGradient::ReflectSpread;
    if (method == QLatin1String("repeat"))
        return QGradient::RepeatSpread;
    // Any other name, including an unknown one, extends the end colours.
    return QGradient::PadSpread;
}

// Stops in entry order; a missing ratio takes its place evenly between the
// nearest entries that have one (the ends default to 0 and 1).
QGradientStops stopsOf(const QList<GradientEntry> &entries)
{
    const qsizetype n = entries.size();
    std::vector<double> ratios(n);
    for (qsizetype i = 0; i < n; ++i)
        ratios[i] = entries[i].ratio;
    if (n > 0 && std::isnan(ratios[0]))
        ratios[0] = 0;
    if (n > 1 && std::isnan(ratios[n - 1]))
        ratios[n - 1] = 1;
    for (qsizetype i = 1; i < n - 1; ++i) {
        if (!std::isnan(ratios[i]))
            continue;
        // The scan always ends, because the last ratio has been given a value above.
        qsizetype next = i;
        while (std::isnan(ratios[next]))
            ++next;
        const double from = ratios[i - 1];
        const double to = ratios[next];
        // Ratios 0, NaN, NaN, 1 give i = 1 and next = 3, so the gaps become 1/3 and 2/3.
        for (qsizetype k = i; k < next; ++k)
            ratios[k] = from + (to - from) * double(k - i + 1) / double(next - i + 1);
        // The loop's increment then lands on next, which already has its ratio.
        i = next - 1;
    }
    QGradientStops stops;
    double last = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Qt wants ascending positions within [0, 1].
        const double r = std::max(last, std::clamp(ratios[i], 0.0, 1.0));
        // A ratio below its predecessor is raised to it: 0.6 followed by 0.4 gives two stops at
        // 0.6, a hard colour edge.
        last = r;
        const double alpha = std::isnan(entries[i].alpha) ? 1.0 : entries[i].alpha;
        stops.append({r, FillBrush::color(entries[i].color, alpha)});
    }
    return stops;
}

double orIdentity(double v, double identity)
{
    return std::isnan(v) ? identity : v;
}

QTransform matrixOf(const GradientMatrix &m, const QRectF &bounds)
{
    const QTransform t(orIdentity(m.a, 1), orIdentity(m.b, 0), orIdentity(m.c, 0), orIdentity(m.d, 1),
                       orIdentity(m.tx, 0), orIdentity(m.ty, 0));
    // Qt applies the left factor first, so the gradient's own matrix acts before the shift to the
    // bounds' corner.
    return t * QTransform::fromTranslate(bounds.left(), bounds.top());
}

// The length of the line through the centre of the bounds at that angle.
double chordLength(const QRectF &bounds, double degrees)
{
    const double c = std::abs(std::cos(degrees * PI / 180.0));
    const double s = std::abs(std::sin(degrees * PI / 180.0));
    // The line leaves through whichever pair of sides it meets first, hence the smaller length.
    // Bounds of 200 by 100 give 200 at 0 degrees, 100 at 90 and about 141 at 45. A direction
    // nearly parallel to a pair of sides skips that pair, avoiding a division by almost zero.
    double length = std::numeric_limits<double>::infinity();
    if (c > 1e-9)
        length = bounds.width() / c;
    if (s > 1e-9)
        length = std::min(length, bounds.height() / s);
    return std::isfinite(length) ? length : 0;
}

// The origin that x and y give: when only one is set the other is 0.
bool originOf(const GradientFill &g, const QRectF &bounds, QPointF &origin)
{
    // Returning false leaves origin untouched; the caller then uses the centre of the bounds.
    if (std::isnan(g.x) && std::isnan(g.y))
        return false;
    origin = bounds.topLeft() + QPointF(std::isnan(g.x) ? 0 : g.x, std::isnan(g.y) ? 0 : g.y);
    return true;
}

double rotationOf(const GradientFill &g)
{
    return std::isfinite(g.rotation) ? g.rotation : 0;
}

QBrush finish(QGradient &gradient, const GradientFill &g, const QTransform &transform)
{
    // A matrix that flattens the plane, such as one with zero scale, cannot be undone to look up
    // colours, so nothing is painted.
    if (g.entries.isEmpty() || !transform.isInvertible())
        return QBrush(Qt::NoBrush);
    gradient.setStops(stopsOf(g.entries));
    gradient.setSpread(spreadOf(g.spreadMethod));
    QBrush brush(gradient);
    brush.setTransform(transform);
    return brush;
}

QBrush linear(const LinearGradientFill &g, const QRectF &bounds)
{
    QLinearGradient gradient(0, 0, 1, 0);
    QTransform t;
    if (g.matrix) {
        t = matrixOf(*g.matrix, bounds);
    } else {
        double length = std::isnan(g.scaleX) ? chordLength(bounds, rotationOf(g)) : g.scaleX;
        // A gradient needs some length to have a direction.
        if (std::abs(length) < 1)
            length = length < 0 ? -1 : 1;
        QPointF origin;
        const bool placed = originOf(g, bounds, origin);
        if (!placed)
            origin = bounds.center();
        // These calls act on a point in reverse order: shift, scale, rotate, then move. For bounds
        // 200 wide at 0 degrees, x = 0 becomes -0.5, then -100, and lands on the left edge.
        t.translate(origin.x(), origin.y());
        t.rotate(rotationOf(g));
        t.scale(length, 1);
        // Centres the unit line on the origin; a placed gradient starts there instead.
        if (!placed)
            t.translate(-0.5, 0);
    }
    return finish(gradient, g, t);
}

QBrush radial(const RadialGradientFill &g, const QRectF &bounds)
{
    const double focal = std::isfinite(g.focalPointRatio) ? std::clamp(g.focalPointRatio, -1.0, 1.0) : 0.0;
    QTransform t;
    QPointF centre(0, 0);
    if (g.matrix) {
        t = matrixOf(*g.matrix, bounds);
        // A matrix maps the unit square from its corner, so the circle sits in the middle of it.
        // Without one the circle is centred on zero, letting rotation and scaling act around its
        // centre.
        centre = QPointF(0.5, 0.5);
    } else {
        QPointF origin;
        if (!originOf(g, bounds, origin))
            origin = bounds.center();
        t.translate(origin.x(), origin.y());
        t.rotate(rotationOf(g));
        // At least one pixel each way keeps the transform invertible for empty bounds.
        t.scale(std::max(bounds.width(), 1.0), std::max(bounds.height(), 1.0));
    }
    // The circle's radius is 0.5, so a ratio of 1 or -1 puts the focal point on its rim.
    QRadialGradient gradient(centre, 0.5, centre + QPointF(0.5 * focal, 0));
    return finish(gradient, g, t);
}
} // namespace

QColor FillBrush::color(quint32 rgb, double alpha)
{
    // Drops the top byte, so bits above 0xRRGGBB cannot affect the colour.
    QColor c = QColor::fromRgb(QRgb(rgb & 0xffffffu));
    c.setAlphaF(float(std::isnan(alpha) ? 1.0 : std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QBrush FillBrush::brush(const Fill &fill, const QRectF &bounds)
{
    if (const auto *solid = std::get_if<SolidColorFill>(&fill))
        return QBrush(color(solid->color, solid->alpha));
    if (const auto *l = std::get_if<LinearGradientFill>(&fill))
        return linear(*l, bounds);
    return radial(std::get<RadialGradientFill>(fill), bounds);
}

} // namespace tolmaren::platform::graphics
