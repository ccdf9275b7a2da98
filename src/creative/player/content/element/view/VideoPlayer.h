#pragma once

#include "creative/player/content/element/model/VideoPlayerVO.h"
#include "creative/player/content/element/view/MediaPlayer.h"
#include <QtQml/qqmlregistration.h>

namespace tolmaren::player::components {
class VideoElement;
}

namespace tolmaren::creative::player::content::element::view {

// The view of a video record: the screen player's video element, with its
// own duration off, plays the record's range at the record's volume, fitted
// or stretched by its keepAspectRatio.
class VideoPlayer : public tolmaren::creative::player::content::element::view::MediaPlayer
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("element views are made by the view factory")
public:
    explicit VideoPlayer(QQuickItem *parent = nullptr);

    std::shared_ptr<model::VideoPlayerVO> videoVO() const;
    // The skin's video element, or none before the skin exists.
    tolmaren::player::components::VideoElement *videoElement() const;

    void updateFromModel(const RecordPtr &previous) override;

protected:
    void createChildren() override;
    tolmaren::player::components::IMediaElement *getMediaElement() const override;
};

} // namespace tolmaren::creative::player::content::element::view
