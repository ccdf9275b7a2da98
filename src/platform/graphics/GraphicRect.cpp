#include "platform/graphics/GraphicRect.h"

#include "platform/graphics/BoxBlur.h"
#include "platform/graphics/FillBrush.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace tolmaren::platform::graphics {

namespace {
Qt::PenCapStyle capOf(const QString &caps)
{
    if (caps == QLatin1String("square"))
        return Qt::SquareCap;
    if (caps == QLatin1String("none"))
        return Qt::FlatCap;
    return Qt::RoundCap;
}

Qt::PenJoinStyle jointOf(const QString &joints)
{
    if (joints == QLatin1String("miter"))
        return Qt::MiterJoin;
    if (joints == QLatin1String("bevel"))
        return Qt::BevelJoin;
    return Qt::RoundJoin;
}

// Largest picture a blur is drawn into (its cost grows with the area); a
// larger drawing, such as one of a malformed record's size, is drawn sharp.
constexpr double MAX_BLUR_PIXELS = 4096.0 * 4096.0;

bool positive(double v)
{
    return std::isfinite(v) && v > 0;
}

// A weight that is not a positive number draws a hairline.
double weightOf(const SolidColorStroke &s)
{
    return positive(s.weight) ? s.weight : 0;
}

QPen penOf(const Stroke &stroke)
{
    const SolidColorStroke &s = std::visit([](const auto &v) -> const SolidColorStroke & { return v; }, stroke);
    const double w = weightOf(s);
    QPen pen(FillBrush::color(s.color, s.alpha));
    pen.setWidthF(w);
    pen.setCapStyle(capOf(s.caps));
    pen.setJoinStyle(jointOf(s.joints));
    if (const auto *dashed = std::get_if<SolidColorDashStroke>(&stroke); dashed && positive(dashed->dash) && positive(dashed->gap)) {
        // Qt counts dash lengths in pen widths (a hairline counts as 1 px).
        const double unit = w > 0 ? w : 1;
        pen.setDashPattern({dashed->dash / unit, dashed->gap / unit});
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}
} // namespace

GraphicRect::GraphicRect(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GraphicRect::setFill(const std::optional<Fill> &fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
    emit fillChanged();
}

void GraphicRect::setStroke(const std::optional<Stroke> &stroke)
{
    if (stroke == m_stroke)
        return;
    m_stroke = stroke;
    update();
    emit strokeChanged();
}

void GraphicRect::setBlur(const std::optional<BlurFilter> &blur)
{
    if (blur == m_blur)
        return;
    m_blur = blur;
    update();
    emit blurChanged();
}

void GraphicRect::paintShape(QPainter *painter, const QRectF &bounds) const
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (m_fill)
        painter->fillRect(bounds, FillBrush::brush(*m_fill, bounds));
    if (m_stroke) {
        const QPen pen = penOf(*m_stroke);
        const double half = pen.widthF() / 2;
        const QRectF outline = bounds.adjusted(half, half, -half, -half);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(outline.normalized());
    }
}

void GraphicRect::paint(QPainter *painter)
{
    const QRectF bounds(0, 0, width(), height());
    if ((!m_fill && !m_stroke) || bounds.isEmpty())
        return;
    if (!m_blur) {
        paintShape(painter, bounds);
        return;
    }
    // Blurred: draw into a picture with room for the spread, blur it, and
    // show the part that lies over the bounds.
    const int padX = BoxBlur::spreadX(*m_blur);
    const int padY = BoxBlur::spreadY(*m_blur);
    const double imageWidth = std::ceil(bounds.width()) + 2.0 * padX;
    const double imageHeight = std::ceil(bounds.height()) + 2.0 * padY;
    if (!(imageWidth * imageHeight <= MAX_BLUR_PIXELS)) {
        paintShape(painter, bounds);
        return;
    }
    QImage image(int(imageWidth), int(imageHeight), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.translate(padX, padY);
        paintShape(&p, bounds);
    }
    BoxBlur::apply(image, *m_blur);
    painter->drawImage(QPointF(-padX, -padY), image);
}

} // namespace tolmaren::platform::graphics
