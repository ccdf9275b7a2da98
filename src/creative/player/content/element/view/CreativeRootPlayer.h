#pragma once

#include "creative/player/content/element/model/CreativeRootPlayerVO.h"
#include "creative/player/content/element/view/base/ContainerPlayer.h"

#include <QtQml/qqmlregistration.h>

namespace tolmaren::creative::player::content::element::view {

// The root view of a creative, the top of its view tree: the container view
// of the root record. The content playlist element's skin declares it as its
// rootPlayer part; the element scales it to the screen.
class CreativeRootPlayer : public tolmaren::creative::player::content::element::view::base::ContainerPlayer
{
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr double DEFAULT_SIZE = 200;

    explicit CreativeRootPlayer(QQuickItem *parent = nullptr);

    std::shared_ptr<model::CreativeRootPlayerVO> rootVO() const;
    // True without a root record, and unless the root record says false.
    bool keepAspectRatio() const;
};

} // namespace tolmaren::creative::player::content::element::view
