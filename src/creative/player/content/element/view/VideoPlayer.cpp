#include "creative/player/content/element/view/VideoPlayer.h"

#include "platform/video/MediaBackend.h"
#include "player/components/VideoElement.h"
#include "player/components/VideoLoader.h"

namespace tolmaren::creative::player::content::element::view {

using tolmaren::player::components::VideoElement;
using tolmaren::player::components::VideoLoader;

VideoPlayer::VideoPlayer(QQuickItem *parent)
    : MediaPlayer(parent)
{
    // Made with the creative's view tree, before the skin and its video
    // element: the media back end gets ready meanwhile.
    platform::video::MediaBackend::warmUp();
    setSkinPath(QStringLiteral("creative/player/content/element/view/skin/VideoPlayerSkin.qml"));
    addSkinPart(QStringLiteral("videoElement"), true);
}

std::shared_ptr<model::VideoPlayerVO> VideoPlayer::videoVO() const
{
    return std::dynamic_pointer_cast<model::VideoPlayerVO>(modelElement());
}

VideoElement *VideoPlayer::videoElement() const
{
    return partAs<VideoElement>(QStringLiteral("videoElement"));
}

tolmaren::player::components::IMediaElement *VideoPlayer::getMediaElement() const
{
    return videoElement();
}

void VideoPlayer::createChildren()
{
    MediaPlayer::createChildren();
    VideoElement *video = videoElement();
    // The base call above makes the parts, so the element can be looked up only after it.
    if (!video)
        return;
    // Inside a creative the creative's turn is the only duration.
    video->setDisableDuration(true);
    // Its video surface is needed before the record is applied.
    video->createSkin();
    // The fit is applied here as well as in updateFromModel(), so a record already present takes
    // effect as soon as the container exists.
    if (const auto record = videoVO(); record && video->videoContainer())
        video->videoContainer()->setKeepAspectRatio(record->keepAspectRatio);
}

void VideoPlayer::updateFromModel(const RecordPtr &previous)
{
    VideoElement *video = videoElement();
    // Without a container nothing from the record is set, not even range or volume; the base
    // update still runs.
    if (const auto record = videoVO(); record && video && video->videoContainer()) {
        video->videoContainer()->setKeepAspectRatio(record->keepAspectRatio);
        video->setStart(record->start);
        video->setEnd(record->end);
        video->setSoundVolume(record->soundVolume);
    }
    MediaPlayer::updateFromModel(previous);
}

} // namespace tolmaren::creative::player::content::element::view
