#pragma once

#include "game/sdk/GameClassFactory.h"

namespace tolmaren::game::games::xmixdrix {

class XMixDrixClassFactory : public sdk::GameClassFactory
{
public:
    std::unique_ptr<sdk::Game> createGame() override;
    std::unique_ptr<sdk::GameInfo> createGameInfo() override;
    // An X mark, owned by the caller.
    QQuickItem *createGameImage() override;
};

} // namespace tolmaren::game::games::xmixdrix
