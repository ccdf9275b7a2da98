#pragma once

#include <QtGlobal>

namespace tolmaren::game::games::xmixdrix {

// The board values of Tic Tac Toe. Where the cells stand on the screen is
// the skin's.
class XMixDrixConst
{
public:
    static constexpr qint32 BOARD_SIZE = 3;
    static constexpr qint32 TURN_TIMEOUT = 60;
};

} // namespace tolmaren::game::games::xmixdrix
