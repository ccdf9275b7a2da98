/*
 * Passes the game's title, its controller page and the turn timeout to the BoardGameInfo base.
 */
#include "game/games/four/FourInARowGameInfo.h"

#include "game/games/four/FourConst.h"

namespace tolmaren::game::games::four {

FourInARowGameInfo::FourInARowGameInfo()
    : BoardGameInfo(QStringLiteral("Four In A Row"), QStringLiteral("four_controller.html"), FourConst::TURN_TIMEOUT)
{
}

} // namespace tolmaren::game::games::four
