#pragma once

#include "game/games/PanelGame.h"

namespace tolmaren::game::games::xmixdrix {

// Tic Tac Toe as a game of the engine, over its panel.
class XMixDrixGame : public PanelGame
{
protected:
    std::unique_ptr<GamePanel> createPanel() override;
};

} // namespace tolmaren::game::games::xmixdrix
