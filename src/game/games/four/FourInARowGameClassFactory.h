#pragma once

#include "game/sdk/GameClassFactory.h"

namespace tolmaren::game::games::four {

class FourInARowGameClassFactory : public sdk::GameClassFactory
{
public:
    std::unique_ptr<sdk::Game> createGame() override;
    std::unique_ptr<sdk::GameInfo> createGameInfo() override;
    // A disc of seat 0, owned by the caller.
    QQuickItem *createGameImage() override;
};

} // namespace tolmaren::game::games::four
