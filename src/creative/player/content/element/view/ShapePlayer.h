#pragma once

#include "creative/player/content/element/model/ShapePlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"
#include <QtQml/qqmlregistration.h>

namespace tolmaren::creative::player::content::element::view {

namespace components {
class ShapeDisplay;
}

// The view of a shape record: the predefined shape that the record names,
// filled with the element's background fill and outlined with its frame
// stroke, in the shape display of its skin. It draws no background or frame
// of its own and does not play.
class ShapePlayer : public tolmaren::creative::player::content::element::view::base::CreativePlayer
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("element views are made by the view factory")
public:
    explicit ShapePlayer(QQuickItem *parent = nullptr);

    std::shared_ptr<model::ShapePlayerVO> shapeElement() const;
    // The skin's shape display, or none before the skin exists.
    components::ShapeDisplay *shapeDisplay() const;

    // Throws when the record's shape cannot be drawn.
    void updateFromModel(const RecordPtr &previous) override;

protected:
    void updateShapeModel(const RecordPtr &previous);
    void updateBackground() override;
    void updateFrame() override;
};

} // namespace tolmaren::creative::player::content::element::view
