/*
 * Describes four-in-a-row through values handed to the BoardGameInfo constructor.
 */
#pragma once

#include "game/games/BoardGameInfo.h"

namespace tolmaren::game::games::four {

class FourInARowGameInfo : public BoardGameInfo
{
public:
    FourInARowGameInfo();
};

} // namespace tolmaren::game::games::four
