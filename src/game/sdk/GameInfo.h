#pragma once

#include "game/sdk/GameSize.h"

#include <QString>

namespace tolmaren::game::sdk {

// A game's fixed facts.
class GameInfo
{
public:
    virtual ~GameInfo() = default;
    virtual QString getName() const = 0;
    virtual int getNumberOfPlayers() const = 0;
    // Only the current player's keys reach a turn-based game.
    virtual bool isTurnBased() const = 0;
    // Seconds a turn may last.
    virtual int getTurnTimeout() const = 0;
    virtual GameSize getGameSize() const = 0;
    // The phone controller page within the games web folder.
    virtual QString getControllerURL() const = 0;
};

} // namespace tolmaren::game::sdk
