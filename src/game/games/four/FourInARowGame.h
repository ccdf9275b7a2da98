#pragma once

#include "game/games/PanelGame.h"

namespace tolmaren::game::games::four {

// Four In A Row as a game of the engine, over its panel.
class FourInARowGame : public PanelGame
{
protected:
    std::unique_ptr<GamePanel> createPanel() override;
};

} // namespace tolmaren::game::games::four
