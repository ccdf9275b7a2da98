#include "player/components/MediaElement.h"

#include "platform/FadeEffect.h"

#include <QRandomGenerator>

namespace tolmaren::player::components {

MediaElement::MediaElement(QQuickItem *parent)
    : SkinnableComponent(parent)
    , debugId(int(QRandomGenerator::global()->bounded(100000)))
{
}

MediaElement::~MediaElement() = default;

} // namespace tolmaren::player::components
