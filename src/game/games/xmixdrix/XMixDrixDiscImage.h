#pragma once

#include "game/games/CellPicture.h"

#include <QtQml/qqmlregistration.h>

namespace tolmaren::game::games::xmixdrix {

// A mark picture filling the item: seat 0's X or seat 1's O (a cell value
// of the board), plain or glowing. The skin gives the size and the place.
class XMixDrixDiscImage : public tolmaren::game::games::CellPicture
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit XMixDrixDiscImage(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};

} // namespace tolmaren::game::games::xmixdrix
