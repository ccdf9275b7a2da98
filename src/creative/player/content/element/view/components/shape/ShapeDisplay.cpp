/*
 * Turns a shape record into one child drawing and keeps it fitted to the display. A new record
 * deletes the old drawing, looks up the definition and builds another, which then gets the stored
 * fill and stroke. Changes of size or of the proportion setting only request a polish;
 * updatePolish does the layout, measuring the drawing once per build and then fitting or
 * stretching it.
 */
#include "creative/player/content/element/view/components/shape/ShapeDisplay.h"

#include "creative/player/content/element/view/components/shape/ShapeDefinitions.h"
#include "log/Logger.h"
#include "platform/graphics/BlurFilter.h"
#include "platform/graphics/GraphicPath.h"
#include "utils/DisplayUtil.h"

#include <cmath>
#include <limits>

namespace tolmaren::creative::player::content::element::view::components {

using platform::graphics::BlurFilter;
using platform::graphics::GraphicElement;
using platform::graphics::GraphicPath;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A size that is not a positive finite number counts as none.
double extent(double v)
{
    return std::isfinite(v) && v > 0 ? v : 0;
}
} // namespace

ShapeDisplay::ShapeDisplay(QQuickItem *parent)
    : QQuickItem(parent)
    , m_shapeWidth(NaN)
    , m_shapeHeight(NaN)
{
}

ShapeDisplay::~ShapeDisplay() = default;

void ShapeDisplay::setShapeData(const ShapeDataPtr &data)
{
    if (data == m_data || (data && m_data && *data == *m_data))
        return;
    // Stored before the build: when the build throws, the record stays, and a later
    // componentComplete tries it again.
    m_data = data;
    buildShape();
}

void ShapeDisplay::setFill(const std::optional<platform::graphics::Fill> &fill)
{
    // Kept even while there is no drawing, because buildShape applies it to the next one.
    m_fill = fill;
    applyFillAndStroke();
}

void ShapeDisplay::setStroke(const std::optional<platform::graphics::Stroke> &stroke)
{
    m_stroke = stroke;
    applyFillAndStroke();
}

void ShapeDisplay::setKeepAspectRatio(bool keep)
{
    m_keepAspectRatio = keep;
    polish();
}

void ShapeDisplay::removeShape()
{
    m_shapeDefinition = nullptr;
    if (!m_currentShape)
        return;
    // Deleting the drawing empties the guarded pointer, so listeners of the signal already find no
    // shape.
    delete m_currentShape.data();
    emit currentShapeChanged();
}

void ShapeDisplay::buildShape()
{
    // Removed before any check, so that a record that fails leaves the display empty and not with
    // the old shape.
    removeShape();
    if (!m_data)
        return;
    if (!m_data->shapeId)
        throw Error("shape type is not implemented");
    const ShapeDefinition *definition = ShapeDefinitions::getShapeDefinition(*m_data->shapeId);
    if (!definition)
        throw Error(("Shape display: unknown shapeId " + *m_data->shapeId).toStdString());

    GraphicElement *drawing = nullptr;
    if (const auto *pathData = std::get_if<QString>(&definition->shape)) {
        auto *path = new GraphicPath();
        path->setPathData(*pathData);
        drawing = path;
    } else if (const auto *make = std::get_if<ShapeDefinition::DrawingMaker>(&definition->shape); make && *make) {
        drawing = (*make)();
    }
    if (!drawing)
        throw Error("shape type is not implemented");

    drawing->setBlur(BlurFilter{SHAPE_BLUR, SHAPE_BLUR, BlurFilter::LOW});
    m_shapeDefinition = definition;
    // NaN marks the proportions as not measured yet; the next updatePolish takes them from the new
    // drawing.
    m_shapeWidth = NaN;
    m_shapeHeight = NaN;
    m_stretched = !definition->keepAspectRatio;
    // The object parent owns the drawing, while the parent item puts it into the scene; both are
    // needed.
    drawing->setParent(this);
    drawing->setParentItem(this);
    if (m_stretched) {
        drawing->setPosition(QPointF(0, 0));
        drawing->setSize(QSizeF(extent(width()), extent(height())));
    }
    m_currentShape = drawing;
    applyFillAndStroke();
    emit currentShapeChanged();
    polish();
}

void ShapeDisplay::applyFillAndStroke()
{
    if (!m_currentShape)
        return;
    m_currentShape->setFill(m_fill);
    m_currentShape->setStroke(m_stroke);
}

void ShapeDisplay::componentComplete()
{
    QQuickItem::componentComplete();
    // A record set before completion has already built its drawing.
    if (m_currentShape)
        return;
    // Called by the scene machinery: nothing may be thrown back into Qt.
    try {
        buildShape();
    } catch (const std::exception &e) {
        static const auto log = log::Logger::getLogger(QStringLiteral("tolmaren::creative::player::content::element::view::components::ShapeDisplay"));
        log->error(this, QStringLiteral("createChildren"), QString::fromUtf8(e.what()));
    }
}

void ShapeDisplay::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move needs no layout, since the drawing is placed relative to the display.
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void ShapeDisplay::updatePolish()
{
    GraphicElement *shape = m_currentShape;
    if (!shape || !m_shapeDefinition)
        return;
    const double w = extent(width());
    const double h = extent(height());
    // A stretched drawing is laid out over the display first.
    if (m_stretched) {
        shape->setPosition(QPointF(0, 0));
        shape->setSize(QSizeF(w, h));
    }
    // Measured once per build, after the stretching above. A box first laid out at 200 by 100
    // keeps those proportions: with keepAspectRatio on and a display of 300 by 300 it becomes 300
    // by 150.
    if (std::isnan(m_shapeWidth) || std::isnan(m_shapeHeight)) {
        m_shapeWidth = shape->width();
        m_shapeHeight = shape->height();
    }
    if (m_shapeDefinition->keepAspectRatio || m_keepAspectRatio) {
        m_stretched = false;
        const QRectF box = utils::DisplayUtil::fitToAspectRatio(w, h, m_shapeWidth, m_shapeHeight);
        shape->setPosition(box.topLeft());
        shape->setSize(box.size());
    } else if (!m_stretched) {
        // Reached when keepAspectRatio has been switched off: the fitted box is given up and the
        // drawing fills the display again.
        m_stretched = true;
        shape->setPosition(QPointF(0, 0));
        shape->setSize(QSizeF(w, h));
    }
}

} // namespace tolmaren::creative::player::content::element::view::components
