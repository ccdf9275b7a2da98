#pragma once

#include "game/sdk/EventDispatcher.h"
#include "game/sdk/MessageEvent.h"
#include "game/sdk/Player.h"

namespace tolmaren::game::sdk {

class PlayerManager;

// What the engine offers a game: its seats, the QR image of its join URL and
// the game-over notice.
class GameContext
{
public:
    virtual ~GameContext() = default;
    virtual PlayerManager &getPlayerManager() = 0;
    virtual QString getPlinvexQRImageURL() const = 0;
    // The winner, or none for a game without one; the number is not read.
    virtual void notifyGameOver(const PlayerPtr &winner, int value) = 0;
    virtual void addEventListener(const QString &type, EventDispatcher<MessageEvent>::Listener listener) = 0;
};

} // namespace tolmaren::game::sdk
