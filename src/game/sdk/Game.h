#pragma once

#include "game/sdk/GameMessage.h"
#include "game/sdk/Player.h"

class QQuickItem;

namespace tolmaren::game::sdk {

class GameContext;

// A pluggable game, driven by its manager.
class Game
{
public:
    virtual ~Game() = default;
    // Once, with the manager; the game builds its panel and its listeners.
    virtual void init(GameContext &context) = 0;
    // Every seat is taken: a new game begins (on the same object each time).
    virtual void startGame() = 0;
    // A player left a game that was running.
    virtual void quitGame() = 0;
    // A key message of a seated player; none is an empty reply.
    virtual GameReply onGameMessage(const GameMessage &message, const PlayerPtr &player) = 0;
    // The game's panel; the same object on every call, owned by the game.
    virtual QQuickItem *getDisplayObject() = 0;
};

} // namespace tolmaren::game::sdk
