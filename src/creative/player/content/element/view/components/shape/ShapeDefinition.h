#pragma once

#include <QString>

#include <functional>
#include <variant>

namespace tolmaren::platform::graphics {
class GraphicElement;
}

namespace tolmaren::creative::player::content::element::view::components {

// One predefined shape of the shape element: the id that records name it
// by, its name for people and its drawing, either path data or a maker of a
// drawing element (each display gets a drawing of its own).
struct ShapeDefinition
{
    using DrawingMaker = std::function<platform::graphics::GraphicElement *()>;

    QString shapeId;
    QString label;
    std::variant<QString, DrawingMaker> shape;
    // The drawing keeps its own proportions whatever the element asks.
    bool keepAspectRatio = false;
};

} // namespace tolmaren::creative::player::content::element::view::components
