/*
 * Connects a movie record to the skin's movie display. updateFromModel copies the aspect-ratio
 * flag and the start and end to the display before the base class applies the record, and
 * getMediaElement gives the base that same display.
 */
#include "creative/player/content/element/view/SwfPlayer.h"

#include "creative/player/content/element/view/components/movie/SwfDisplay.h"

namespace tolmaren::creative::player::content::element::view {

SwfPlayer::SwfPlayer(QQuickItem *parent)
    : MediaPlayer(parent)
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/skin/SwfPlayerSkin.qml"));
    addSkinPart(QStringLiteral("swfDisplay"), true);
}

std::shared_ptr<model::VideoPlayerVO> SwfPlayer::videoVO() const
{
    return std::dynamic_pointer_cast<model::VideoPlayerVO>(modelElement());
}

components::SwfDisplay *SwfPlayer::swfDisplay() const
{
    return partAs<components::SwfDisplay>(QStringLiteral("swfDisplay"));
}

tolmaren::player::components::IMediaElement *SwfPlayer::getMediaElement() const
{
    return swfDisplay();
}

// Without a video record or a display nothing is copied, but the base update still runs.
void SwfPlayer::updateFromModel(const RecordPtr &previous)
{
    components::SwfDisplay *display = swfDisplay();
    if (const auto video = videoVO(); video && display) {
        display->setKeepAspectRatio(video->keepAspectRatio);
        display->setPlayStart(video->start);
        display->setPlayEnd(video->end);
    }
    MediaPlayer::updateFromModel(previous);
}

} // namespace tolmaren::creative::player::content::element::view
