#pragma once

#include "creative/player/content/element/view/TextPlayer.h"

namespace tolmaren::creative::player::content::element::view {

// The view of a simple text record: a text view of its own class, so that
// the view factory maps simple-text records to it.
class TextSimplePlayer : public TextPlayer
{
    Q_OBJECT
public:
    explicit TextSimplePlayer(QQuickItem *parent = nullptr);
};

} // namespace tolmaren::creative::player::content::element::view
