#pragma once

#include <QString>

#include <map>
#include <memory>

namespace tolmaren::game::sdk {
class GameManager;
}

namespace tolmaren::game::engine {

class GameManagerImpl;

// The one keeper of game managers: one per exact game name for the whole
// run, made on first demand, so every element of that name shows the same
// game, seats and connection.
class GameManagerFactory
{
public:
    static GameManagerFactory &instance();

    // The manager of the name; the construction's failure (an unregistered
    // name first of all) reaches the caller and nothing is kept.
    sdk::GameManager &getGameManager(const QString &gameName, int port);
    bool hasGameManager(const QString &gameName) const { return m_activeGames.count(gameName) > 0; }
    // Tears every manager down, with its game, panel and connection; the
    // application calls it before its window and engine go.
    void destroyAll();

private:
    GameManagerFactory() = default;

    std::map<QString, std::unique_ptr<GameManagerImpl>> m_activeGames;
};

} // namespace tolmaren::game::engine
