/*
 * A text view that adds only its own type and inherits all behaviour from TextPlayer.
 */
#include "creative/player/content/element/view/TextSimplePlayer.h"

namespace tolmaren::creative::player::content::element::view {

TextSimplePlayer::TextSimplePlayer(QQuickItem *parent)
    : TextPlayer(parent)
{
}

} // namespace tolmaren::creative::player::content::element::view
