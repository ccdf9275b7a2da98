#pragma once

#include "game/sdk/GameManager.h"
#include "game/sdk/GameMessage.h"
#include "game/sdk/Player.h"

namespace tolmaren::game::engine::core {

// The game manager as its proxy connection sees it.
class GameManagerEx : public sdk::GameManager
{
public:
    // A key message of a seated player; none is an empty reply.
    virtual sdk::GameReply handleMessage(const sdk::GameMessage &message, const sdk::PlayerPtr &player) = 0;
    virtual void notifyError(const QString &text) = 0;
    virtual void notifyMessage(const QString &text) = 0;
};

} // namespace tolmaren::game::engine::core
