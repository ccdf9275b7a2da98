/*
 * Passes a shape record on to the ShapeDisplay in the skin. A model update sets the shape data and
 * the aspect ratio, while updateBackground and updateFrame set fill and stroke; each does nothing
 * to the display until the skin part exists.
 */
#include "creative/player/content/element/view/ShapePlayer.h"

#include "creative/player/content/element/view/components/shape/ShapeDisplay.h"
#include "log/ILogger.h"

namespace tolmaren::creative::player::content::element::view {

using components::ShapeDisplay;

ShapePlayer::ShapePlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/skin/ShapePlayerSkin.qml"));
    // The name has to match the one shapeDisplay looks up.
    addSkinPart(QStringLiteral("shapeDisplay"));
}

std::shared_ptr<model::ShapePlayerVO> ShapePlayer::shapeElement() const
{
    return std::dynamic_pointer_cast<model::ShapePlayerVO>(modelElement());
}

ShapeDisplay *ShapePlayer::shapeDisplay() const
{
    return partAs<ShapeDisplay>(QStringLiteral("shapeDisplay"));
}

void ShapePlayer::updateFromModel(const RecordPtr &previous)
{
    base::CreativePlayer::updateFromModel(previous);
    updateShapeModel(previous);
}

void ShapePlayer::updateShapeModel(const RecordPtr &previous)
{
    const std::shared_ptr<model::ShapePlayerVO> record = shapeElement();
    ShapeDisplay *display = shapeDisplay();
    if (!record || !display)
        return;
    // The display holds the record's own shape data, kept alive with it.
    const ShapeDisplay::ShapeDataPtr data(record, &record->shapeData);
    // Compares addresses, not contents: the same record is not set again, a new record is, even
    // with equal values.
    if (display->shapeData() != data) {
        // A shape the table cannot draw stays empty; the creative plays on.
        try {
            // Only ShapeDisplay::Error is caught; the aspect ratio is still applied after it.
            display->setShapeData(data);
        } catch (const ShapeDisplay::Error &e) {
            log->error(this, QStringLiteral("updateFromModel"), QString::fromUtf8(e.what()));
        }
        display->setKeepAspectRatio(record->keepAspectRatio);
    }
    base::CreativePlayer::updateFromModel(previous);
}

// Replaces the base version without calling it, so the fill goes to the shape. No record clears
// it.
void ShapePlayer::updateBackground()
{
    if (ShapeDisplay *display = shapeDisplay())
        display->setFill(modelElement() ? modelElement()->backgroundFill : std::nullopt);
}

// Same path for the outline: an absent record or stroke passes none to the display.
void ShapePlayer::updateFrame()
{
    if (ShapeDisplay *display = shapeDisplay())
        display->setStroke(modelElement() ? modelElement()->frameStroke : std::nullopt);
}

} // namespace tolmaren::creative::player::content::element::view
