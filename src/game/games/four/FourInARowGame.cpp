/*
 * Supplies the PanelGame base with a new FourPanel on each createPanel call.
 */
#include "game/games/four/FourInARowGame.h"

#include "game/games/four/FourPanel.h"

namespace tolmaren::game::games::four {

std::unique_ptr<GamePanel> FourInARowGame::createPanel()
{
    return std::make_unique<FourPanel>();
}

} // namespace tolmaren::game::games::four
