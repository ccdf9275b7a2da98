#pragma once

#include "game/sdk/EventDispatcher.h"
#include "game/sdk/PlayerManagerEvent.h"

namespace tolmaren::game::sdk {

// Seats, the current player and the turn timer, as a game sees them.
class PlayerManager
{
public:
    virtual ~PlayerManager() = default;
    virtual bool kickPlayer(const PlayerPtr &player) = 0;
    // The player in the current seat, or none when that seat is empty.
    virtual PlayerPtr currentPlayer() const = 0;
    // The next seat becomes current and the turn timer restarts from full.
    virtual void moveToNextPlayer() = 0;
    virtual int timeLeftToTurn() const = 0;
    virtual void addEventListener(const QString &type, EventDispatcher<PlayerManagerEvent>::Listener listener) = 0;
};

} // namespace tolmaren::game::sdk
