/*
 * Fills a table of game names once, on the first call of `instance`, and hands out a new class
 * factory on each lookup.
 */
#include "game/engine/GameRegistry.h"

#include "game/games/four/FourInARowGameClassFactory.h"
#include "game/games/xmixdrix/XMixDrixClassFactory.h"

namespace tolmaren::game::engine {

UnknownGameError::UnknownGameError(const QString &gameName)
    : std::runtime_error(("No game is registered under the name \"" + gameName + "\"").toStdString())
{
}

GameRegistry &GameRegistry::instance()
{
    static GameRegistry registry;
    return registry;
}

GameRegistry::GameRegistry()
{
    map(FOUR_IN_A_ROW, [] { return std::make_unique<games::four::FourInARowGameClassFactory>(); });
    map(X_MIX_DRIX, [] { return std::make_unique<games::xmixdrix::XMixDrixClassFactory>(); });
}

void GameRegistry::map(const QString &gameName, FactoryMaker maker)
{
    // `insert` replaces an earlier row of the same name, so the last maker mapped wins.
    m_gameMap.insert(gameName, std::move(maker));
}

std::unique_ptr<sdk::GameClassFactory> GameRegistry::getGameClassFactory(const QString &gameName) const
{
    const auto it = m_gameMap.constFind(gameName);
    if (it == m_gameMap.cend())
        throw UnknownGameError(gameName);
    return (*it)();
}

QStringList GameRegistry::getGameList() const
{
    // The order is that of the hash, which is arbitrary: sort the list before showing it if order
    // matters.
    return m_gameMap.keys();
}

} // namespace tolmaren::game::engine
