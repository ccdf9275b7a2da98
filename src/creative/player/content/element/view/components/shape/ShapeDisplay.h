#pragma once

#include "creative/player/content/element/model/base/ShapeData.h"
#include "platform/graphics/Fill.h"
#include "platform/graphics/GraphicElement.h"
#include "platform/graphics/Stroke.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tolmaren::creative::player::content::element::view::components {

struct ShapeDefinition;

// Shows the predefined shape that a shape record names, with the fill and
// stroke it is given, fitted into the display: a shape that keeps its
// proportions, or any shape while keepAspectRatio is set, is the largest
// box of its proportions centred in the display; any other shape stretches
// over the display. The proportions are measured at the first layout after
// each build (the declared size of a shape that keeps its own, else the
// display's size at that time).
class ShapeDisplay : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool keepAspectRatio READ keepAspectRatio WRITE setKeepAspectRatio)
    Q_PROPERTY(bool hasShape READ hasShape NOTIFY currentShapeChanged)
public:
    using ShapeDataPtr = std::shared_ptr<const model::base::ShapeData>;

    // A record whose shape cannot be drawn.
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit ShapeDisplay(QQuickItem *parent = nullptr);
    ~ShapeDisplay() override;

    const ShapeDataPtr &shapeData() const { return m_data; }
    // A record equal to the shown one changes nothing (the shown object is
    // kept); another one builds the drawing anew. Throws an Error when its
    // shape cannot be drawn; the display then stays empty.
    void setShapeData(const ShapeDataPtr &data);

    const std::optional<platform::graphics::Fill> &fill() const { return m_fill; }
    void setFill(const std::optional<platform::graphics::Fill> &fill);
    const std::optional<platform::graphics::Stroke> &stroke() const { return m_stroke; }
    void setStroke(const std::optional<platform::graphics::Stroke> &stroke);

    bool keepAspectRatio() const { return m_keepAspectRatio; }
    void setKeepAspectRatio(bool keep);

    // The drawing shown, or none.
    platform::graphics::GraphicElement *currentShape() const { return m_currentShape; }
    bool hasShape() const { return m_currentShape; }
    const ShapeDefinition *shapeDefinition() const { return m_shapeDefinition; }
    double shapeWidth() const { return m_shapeWidth; }
    double shapeHeight() const { return m_shapeHeight; }

    static constexpr double SHAPE_BLUR = 2;

signals:
    void currentShapeChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void buildShape();
    void removeShape();
    void applyFillAndStroke();

    ShapeDataPtr m_data;
    std::optional<platform::graphics::Fill> m_fill;
    std::optional<platform::graphics::Stroke> m_stroke;
    const ShapeDefinition *m_shapeDefinition = nullptr;
    QPointer<platform::graphics::GraphicElement> m_currentShape;
    double m_shapeWidth;
    double m_shapeHeight;
    bool m_keepAspectRatio = false;
    // The drawing follows the display's size (else it has a fitted box).
    bool m_stretched = false;
};

} // namespace tolmaren::creative::player::content::element::view::components
