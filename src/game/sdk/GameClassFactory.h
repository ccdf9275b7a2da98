#pragma once

#include "game/sdk/Game.h"
#include "game/sdk/GameInfo.h"

#include <memory>

class QQuickItem;

namespace tolmaren::game::sdk {

// Makes a game and its facts; one per game manager.
class GameClassFactory
{
public:
    virtual ~GameClassFactory() = default;
    virtual std::unique_ptr<Game> createGame() = 0;
    virtual std::unique_ptr<GameInfo> createGameInfo() = 0;
    // A picture control showing the game's picture, owned by the caller.
    virtual QQuickItem *createGameImage() = 0;
};

} // namespace tolmaren::game::sdk
