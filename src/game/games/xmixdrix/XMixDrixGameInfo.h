/*
 * Describes tic-tac-toe through values handed to the BoardGameInfo constructor.
 */
#pragma once

#include "game/games/BoardGameInfo.h"

namespace tolmaren::game::games::xmixdrix {

class XMixDrixGameInfo : public BoardGameInfo
{
public:
    XMixDrixGameInfo();
};

} // namespace tolmaren::game::games::xmixdrix
