#pragma once

#include "creative/player/content/element/model/VideoPlayerVO.h"
#include "creative/player/content/element/view/MediaPlayer.h"
#include <QtQml/qqmlregistration.h>

namespace tolmaren::creative::player::content::element::view {

namespace components {
class SwfDisplay;
}

// The view of a movie record: its movie display plays the movie between the
// record's start and end, fitted or stretched into the element's area.
class SwfPlayer : public tolmaren::creative::player::content::element::view::MediaPlayer
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("element views are made by the view factory")
public:
    explicit SwfPlayer(QQuickItem *parent = nullptr);

    // The record as a video record (the movie record derives from it).
    std::shared_ptr<model::VideoPlayerVO> videoVO() const;
    // The skin's movie display, or none before the skin exists.
    components::SwfDisplay *swfDisplay() const;

    void updateFromModel(const RecordPtr &previous) override;

protected:
    tolmaren::player::components::IMediaElement *getMediaElement() const override;
};

} // namespace tolmaren::creative::player::content::element::view
