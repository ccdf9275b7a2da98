#pragma once

#include <QtGlobal>

namespace tolmaren::game::games::xmixdrix {

// The board and layout values of Tic Tac Toe.
class XMixDrixConst
{
public:
    static constexpr qint32 BOARD_SIZE = 3;
    static constexpr qint32 TURN_TIMEOUT = 60;
    static constexpr qint32 BOARD_LEFT_COL = 41;
    static constexpr qint32 BOARD_TOP_ROW = 40;
    static constexpr double BOARD_CELL_SPACING_X = 174;
    static constexpr double BOARD_CELL_SPACING_Y = 174;
    static constexpr qint32 DISC_SIZE_W = 148;
    static constexpr qint32 DISC_SIZE_H = 153;
};

} // namespace tolmaren::game::games::xmixdrix
