#pragma once

#include <QString>

#include <memory>

namespace tolmaren::game::sdk {

// A seated player. The same object from its join to its removal; players are
// compared by identity.
class Player
{
public:
    virtual ~Player() = default;
    virtual QString id() const = 0;
    virtual int index() const = 0;
    virtual QString name() const = 0;
};

using PlayerPtr = std::shared_ptr<Player>;

} // namespace tolmaren::game::sdk
