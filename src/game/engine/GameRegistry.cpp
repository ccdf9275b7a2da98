#include "game/engine/GameRegistry.h"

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
    // The two games' panels are not built yet: their rows refuse for now.
    const auto notYet = [](const QString &name) {
        return [name]() -> std::unique_ptr<sdk::GameClassFactory> {
            throw std::runtime_error(("The game \"" + name + "\" cannot be played yet").toStdString());
        };
    };
    map(FOUR_IN_A_ROW, notYet(FOUR_IN_A_ROW));
    map(X_MIX_DRIX, notYet(X_MIX_DRIX));
}

void GameRegistry::map(const QString &gameName, FactoryMaker maker)
{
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
    return m_gameMap.keys();
}

} // namespace tolmaren::game::engine
