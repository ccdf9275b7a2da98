/*
 * Passes the game's title, its controller page and the turn timeout to the BoardGameInfo base.
 */
#include "game/games/xmixdrix/XMixDrixGameInfo.h"

#include "game/games/xmixdrix/XMixDrixConst.h"

namespace tolmaren::game::games::xmixdrix {

XMixDrixGameInfo::XMixDrixGameInfo()
    : BoardGameInfo(QStringLiteral("Tic Tac Toe"), QStringLiteral("tictactoe_controller.html"), XMixDrixConst::TURN_TIMEOUT)
{
}

} // namespace tolmaren::game::games::xmixdrix
