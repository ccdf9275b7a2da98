#include "game/engine/GameManagerFactory.h"

#include "game/engine/GameManagerImpl.h"

namespace tolmaren::game::engine {

// Never destroyed by itself: the managers hold Qt items, which must go
// while the application still exists (destroyAll).
GameManagerFactory &GameManagerFactory::instance()
{
    static auto *factory = new GameManagerFactory();
    return *factory;
}

sdk::GameManager &GameManagerFactory::getGameManager(const QString &gameName, int port)
{
    const auto it = m_activeGames.find(gameName);
    if (it != m_activeGames.end())
        return *it->second;
    auto manager = std::make_unique<GameManagerImpl>(gameName, port);
    return *m_activeGames.emplace(gameName, std::move(manager)).first->second;
}

void GameManagerFactory::destroyAll()
{
    std::map<QString, std::unique_ptr<GameManagerImpl>> managers;
    managers.swap(m_activeGames);
    managers.clear();
}

} // namespace tolmaren::game::engine
