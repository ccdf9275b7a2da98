#pragma once

#include "creative/player/content/element/model/PhotoPlayerVO.h"
#include "creative/player/content/element/view/MediaPlayer.h"
#include <QtQml/qqmlregistration.h>

namespace tolmaren::player::components {
class ImageElement;
}

namespace tolmaren::creative::player::content::element::view {

// The view of a photo record: the picture element of the screen player,
// with its own duration off, shows the picture stretched or letterboxed by
// the record's keepAspectRatio.
class PhotoPlayer : public tolmaren::creative::player::content::element::view::MediaPlayer
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("element views are made by the view factory")
public:
    explicit PhotoPlayer(QQuickItem *parent = nullptr);

    std::shared_ptr<model::PhotoPlayerVO> imageVO() const;
    // The skin's picture element, or none before the skin exists.
    tolmaren::player::components::ImageElement *imageElement() const;

    void updateFromModel(const RecordPtr &previous) override;

protected:
    void createChildren() override;
    tolmaren::player::components::IMediaElement *getMediaElement() const override;
};

} // namespace tolmaren::creative::player::content::element::view
