/*
 * Builds one table of four predefined shapes on first use and answers lookups by shape id. Each
 * row holds either path data or a function that makes a new drawing, so displays can share a row
 * but not a drawing. The id lookup is filled once from the table, and the label lookup goes
 * through it.
 */
#include "creative/player/content/element/view/components/shape/ShapeDefinitions.h"

#include "platform/graphics/GraphicPath.h"
#include "platform/graphics/GraphicRect.h"

#include <QHash>

namespace tolmaren::creative::player::content::element::view::components {

using platform::graphics::GraphicElement;
using platform::graphics::GraphicPath;
using platform::graphics::GraphicRect;

namespace {
// Declared size of the drawings that keep their proportions.
constexpr double SIDE = 100;

// Circle and oval share this maker and differ only in whether the row keeps its proportions. Each
// call returns a new path without a parent, so the caller must take ownership.
GraphicElement *ellipse()
{
    auto *path = new GraphicPath();
    QPainterPath p;
    p.addEllipse(QRectF(0, 0, SIDE, SIDE));
    path->setPath(p);
    return path;
}
} // namespace

const ShapeDefinitions &ShapeDefinitions::SHAPES()
{
    // Never deleted, so the row pointers handed out stay valid until the program ends.
    static const ShapeDefinitions *table = new ShapeDefinitions();
    return *table;
}

ShapeDefinitions::ShapeDefinitions()
{
    box = {QStringLiteral("box"), QStringLiteral("Box"), ShapeDefinition::DrawingMaker([] {
               auto *rect = new GraphicRect();
               rect->setImplicitWidth(SIDE);
               rect->setImplicitHeight(SIDE);
               return static_cast<GraphicElement *>(rect);
           }),
           false};
    circle = {QStringLiteral("circle"), QStringLiteral("Circle"), ShapeDefinition::DrawingMaker(ellipse), true};
    oval = {QStringLiteral("oval"), QStringLiteral("Oval"), ShapeDefinition::DrawingMaker(ellipse), false};
    // Both %1 marks become 100, which gives M 0 0 H 100 V 100 H 0 Z.
    square = {QStringLiteral("square"), QStringLiteral("Square"),
              QStringLiteral("M 0 0 H %1 V %1 H 0 Z").arg(SIDE), true};
    // These pointers lead into this very object; a copied table would still point at the rows of
    // the first one.
    predefinedShapes = {&box, &circle, &oval, &square};
}

const ShapeDefinition *ShapeDefinitions::getShapeDefinition(const QString &id)
{
    static const QHash<QString, const ShapeDefinition *> byId = [] {
        QHash<QString, const ShapeDefinition *> map;
        // A later row with the same id wins.
        for (const ShapeDefinition *d : SHAPES().predefinedShapes)
            map.insert(d->shapeId, d);
        return map;
    }();
    return byId.value(id, nullptr);
}

QString ShapeDefinitions::getShapeLabel(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return QStringLiteral("Custom");
    const ShapeDefinition *d = getShapeDefinition(*id);
    if (d && !d->label.isEmpty())
        return d->label;
    return *id;
}

} // namespace tolmaren::creative::player::content::element::view::components
