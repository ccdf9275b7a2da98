/*
 * Supplies the PanelGame base with a new XMixDrixPanel on each createPanel call.
 */
#include "game/games/xmixdrix/XMixDrixGame.h"

#include "game/games/xmixdrix/XMixDrixPanel.h"

namespace tolmaren::game::games::xmixdrix {

std::unique_ptr<GamePanel> XMixDrixGame::createPanel()
{
    return std::make_unique<XMixDrixPanel>();
}

} // namespace tolmaren::game::games::xmixdrix
