#pragma once

#include "game/games/CellPicture.h"

#include <QtQml/qqmlregistration.h>

namespace tolmaren::game::games::four {

// A disc picture of a seat's colour (a cell value of the board), filling the
// item; glowing, the item is the halo, and the disc takes PLAIN_SHARE of its
// width at its centre. The skin gives the size and the place.
class FourDiscImage : public tolmaren::game::games::CellPicture
{
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr double PLAIN_SHARE = 53.0 / 75.0;

    explicit FourDiscImage(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;
};

} // namespace tolmaren::game::games::four
