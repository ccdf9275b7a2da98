#pragma once

#include "platform/graphics/BlurFilter.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/Stroke.h"

#include <QPen>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolmaren::platform::graphics {

// An element of the drawing layer over the item's bounds: an optional fill,
// an optional stroke and an optional blur of the whole drawing. Derived
// elements draw their outline with paintShape().
//
// The stroke lies inside the bounds: a stroke of weight w covers the outer w
// pixels. Its caps and joints follow the stroke. A dashed stroke is drawn as
// dashes and gaps of its pixel lengths along the outline, with flat dash
// ends so that each dash is exactly as long as asked; a dash or gap that is
// not a positive number gives a solid line.
class GraphicElement : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool hasFill READ hasFill NOTIFY fillChanged)
    Q_PROPERTY(bool hasStroke READ hasStroke NOTIFY strokeChanged)
    Q_PROPERTY(bool blurred READ blurred NOTIFY blurChanged)
public:
    explicit GraphicElement(QQuickItem *parent = nullptr);

    const std::optional<Fill> &fill() const { return m_fill; }
    void setFill(const std::optional<Fill> &fill);
    bool hasFill() const { return m_fill.has_value(); }

    const std::optional<Stroke> &stroke() const { return m_stroke; }
    void setStroke(const std::optional<Stroke> &stroke);
    bool hasStroke() const { return m_stroke.has_value(); }

    const std::optional<BlurFilter> &blur() const { return m_blur; }
    void setBlur(const std::optional<BlurFilter> &blur);
    bool blurred() const { return m_blur.has_value(); }

    void paint(QPainter *painter) override;

    // The pen that draws a stroke; a weight that is not a positive number
    // draws a hairline.
    static QPen penOf(const Stroke &stroke);

signals:
    void fillChanged();
    void strokeChanged();
    void blurChanged();

protected:
    // Draws the fill and the stroke over the bounds, unblurred.
    virtual void paintShape(QPainter *painter, const QRectF &bounds) const = 0;

private:
    std::optional<Fill> m_fill;
    std::optional<Stroke> m_stroke;
    std::optional<BlurFilter> m_blur;
};

} // namespace tolmaren::platform::graphics
