#pragma once

#include "game/sdk/GameClassFactory.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tolmaren::game::engine {

// A game name that no row of the registry holds.
class UnknownGameError : public std::runtime_error
{
public:
    explicit UnknownGameError(const QString &gameName);
};

// Maps game names, compared exactly, to the makers of their class factories.
class GameRegistry
{
public:
    using FactoryMaker = std::function<std::unique_ptr<sdk::GameClassFactory>()>;

    static inline const QString FOUR_IN_A_ROW = QStringLiteral("Four In A Row");
    static inline const QString X_MIX_DRIX = QStringLiteral("Tic Tac Toe");

    static GameRegistry &instance();

    // A new class factory for the name; UnknownGameError when none is
    // registered under it.
    std::unique_ptr<sdk::GameClassFactory> getGameClassFactory(const QString &gameName) const;
    QStringList getGameList() const;

private:
    GameRegistry();
    void map(const QString &gameName, FactoryMaker maker);

    QHash<QString, FactoryMaker> m_gameMap;
};

} // namespace tolmaren::game::engine
