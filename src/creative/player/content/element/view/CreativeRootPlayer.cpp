/*
 * Gives the root container its starting size and position and reads the aspect ratio choice from
 * its record; a missing record, or one of another class, counts as keeping the ratio.
 */
#include "creative/player/content/element/view/CreativeRootPlayer.h"

namespace tolmaren::creative::player::content::element::view {

CreativeRootPlayer::CreativeRootPlayer(QQuickItem *parent)
    : base::ContainerPlayer(parent)
{
    setSize(QSizeF(DEFAULT_SIZE, DEFAULT_SIZE));
    setPosition(QPointF(0, 0));
}

std::shared_ptr<model::CreativeRootPlayerVO> CreativeRootPlayer::rootVO() const
{
    return std::dynamic_pointer_cast<model::CreativeRootPlayerVO>(modelElement());
}

bool CreativeRootPlayer::keepAspectRatio() const
{
    const auto root = rootVO();
    return !root || root->keepAspectRatio;
}

} // namespace tolmaren::creative::player::content::element::view
