#pragma once

#include "game/sdk/Game.h"
#include "game/sdk/GameInfo.h"

namespace tolmaren::game::sdk {

class PlayerManager;

// A game manager as the game element sees it.
class GameManager
{
public:
    virtual ~GameManager() = default;
    virtual void start() = 0;
    virtual void destroy() = 0;
    virtual PlayerManager &getPlayerManager() = 0;
    virtual Game &game() const = 0;
    virtual const GameInfo &gameInfo() const = 0;
};

} // namespace tolmaren::game::sdk
