#include "platform/graphics/GraphicElement.h"

#include "platform/graphics/BoxBlur.h"
#include "platform/graphics/FillBrush.h"

#include <QPainter>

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
} // namespace

GraphicElement::GraphicElement(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QPen GraphicElement::penOf(const Stroke &stroke)
{
    const SolidColorStroke &s = std::visit([](const auto &v) -> const SolidColorStroke & { return v; }, stroke);
    const double w = positive(s.weight) ? s.weight : 0;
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

void GraphicElement::setFill(const std::optional<Fill> &fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
    emit fillChanged();
}

void GraphicElement::setStroke(const std::optional<Stroke> &stroke)
{
    if (stroke == m_stroke)
        return;
    m_stroke = stroke;
    update();
    emit strokeChanged();
}

void GraphicElement::setBlur(const std::optional<BlurFilter> &blur)
{
    if (blur == m_blur)
        return;
    m_blur = blur;
    update();
    emit blurChanged();
}

void GraphicElement::paint(QPainter *painter)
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
