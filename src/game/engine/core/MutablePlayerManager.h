#pragma once

#include "game/sdk/PlayerManager.h"

#include <stdexcept>

namespace tolmaren::game::engine::core {

// Every seat is taken: the one refusal of a join.
class NoAvailableSpotError : public std::runtime_error
{
public:
    NoAvailableSpotError() : std::runtime_error("No available spot") {}
};

// The seat manager as the proxy connection sees it.
class MutablePlayerManager : public sdk::PlayerManager
{
public:
    virtual sdk::PlayerPtr getPlayerByID(const QString &id) const = 0;
    virtual bool removePlayer(const sdk::PlayerPtr &player) = 0;
    // Seats a new player in the lowest free seat; NoAvailableSpotError when
    // none is free.
    virtual sdk::PlayerPtr addPlayer(const QString &name) = 0;
};

} // namespace tolmaren::game::engine::core
