#include "creative/player/content/element/view/PhotoPlayer.h"

#include "platform/ui/ImageControl.h"
#include "player/components/ImageElement.h"

namespace tolmaren::creative::player::content::element::view {

using tolmaren::player::components::ImageElement;

PhotoPlayer::PhotoPlayer(QQuickItem *parent)
    : MediaPlayer(parent)
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/skin/PhotoPlayerSkin.qml"));
    addSkinPart(QStringLiteral("imageElement"), true);
}

std::shared_ptr<model::PhotoPlayerVO> PhotoPlayer::imageVO() const
{
    return std::dynamic_pointer_cast<model::PhotoPlayerVO>(modelElement());
}

ImageElement *PhotoPlayer::imageElement() const
{
    return partAs<ImageElement>(QStringLiteral("imageElement"));
}

// The media base reaches the picture through this override, so the address set by
// MediaPlayer::updateFromModel ends up in the image element.
tolmaren::player::components::IMediaElement *PhotoPlayer::getMediaElement() const
{
    return imageElement();
}

void PhotoPlayer::createChildren()
{
    MediaPlayer::createChildren();
    if (ImageElement *image = imageElement()) {
        // Inside a creative the creative's turn is the only duration.
        image->setDisableDuration(true);
        // Its image part is needed before the record is applied.
        image->createSkin();
    }
}

void PhotoPlayer::updateFromModel(const RecordPtr &previous)
{
    ImageElement *image = imageElement();
    if (modelElement() && image) {
        if (platform::ImageControl *container = image->imageContainer())
            container->setScaleMode(QString::fromLatin1(modelElement()->keepAspectRatio ? platform::ImageControl::LETTERBOX
                                                                                        : platform::ImageControl::STRETCH));
    }
    // Last, because this call sets the address: the picture then starts loading with the scale
    // mode already chosen.
    MediaPlayer::updateFromModel(previous);
}

} // namespace tolmaren::creative::player::content::element::view
