#pragma once

#include "creative/player/content/element/view/components/shape/ShapeDefinition.h"

#include <QList>

#include <optional>

namespace tolmaren::creative::player::content::element::view::components {

// The table of predefined shapes: a box and an oval that stretch over the
// element, a circle and a square that keep their proportions.
class ShapeDefinitions
{
public:
    // The one table, made on first use.
    static const ShapeDefinitions &SHAPES();

    // The predefined shape with that id, or none.
    static const ShapeDefinition *getShapeDefinition(const QString &id);
    // "Custom" for an empty id or none, else the shape's label when it has
    // one, else the id.
    static QString getShapeLabel(const std::optional<QString> &id);

    ShapeDefinition box;
    ShapeDefinition circle;
    ShapeDefinition oval;
    ShapeDefinition square;
    QList<const ShapeDefinition *> predefinedShapes;

private:
    ShapeDefinitions();
    ShapeDefinitions(const ShapeDefinitions &) = delete;
    ShapeDefinitions &operator=(const ShapeDefinitions &) = delete;
};

} // namespace tolmaren::creative::player::content::element::view::components
