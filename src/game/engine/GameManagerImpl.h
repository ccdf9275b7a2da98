#pragma once

#include "game/engine/core/GameManagerEx.h"
#include "game/sdk/GameClassFactory.h"
#include "game/sdk/GameContext.h"
#include "log/ILogger.h"

#include <memory>

namespace tolmaren::game::engine {

namespace core::comm {
class NetworkManager;
}
class PlayerManagerImpl;

// The manager of one game for the whole run: it builds the game, owns the
// seats and the turn timer, opens the proxy connection and lets a key
// message through only while a game runs and, for a turn-based game, only
// from the player whose turn it is.
class GameManagerImpl : public core::GameManagerEx, public sdk::GameContext
{
public:
    // Through the registry; UnknownGameError for a name it does not hold,
    // before anything is built. The port plays no part.
    GameManagerImpl(const QString &gameName, int port);
    // With a class factory of the caller's.
    explicit GameManagerImpl(std::unique_ptr<sdk::GameClassFactory> classFactory);
    ~GameManagerImpl() override;

    // GameContext
    sdk::PlayerManager &getPlayerManager() override;
    QString getPlinvexQRImageURL() const override;
    void notifyGameOver(const sdk::PlayerPtr &winner, int value) override;
    void addEventListener(const QString &type, sdk::EventDispatcher<sdk::MessageEvent>::Listener listener) override;

    // GameManager
    void start() override {}
    void destroy() override {}
    sdk::Game &game() const override { return *m_game; }
    const sdk::GameInfo &gameInfo() const override { return *m_gameInfo; }

    // GameManagerEx
    sdk::GameReply handleMessage(const sdk::GameMessage &message, const sdk::PlayerPtr &player) override;
    void notifyError(const QString &text) override;
    void notifyMessage(const QString &text) override;

    PlayerManagerImpl &playerManager() const { return *m_playerManager; }
    bool gameActive() const { return m_gameActive; }

private:
    void build();
    void allPlayersJoined();
    void playerQuit();
    void post(const sdk::MessageEvent &event);

    std::unique_ptr<sdk::GameClassFactory> m_classFactory;
    std::unique_ptr<sdk::GameInfo> m_gameInfo;
    std::unique_ptr<PlayerManagerImpl> m_playerManager;
    std::unique_ptr<sdk::Game> m_game;
    std::unique_ptr<core::comm::NetworkManager> m_commLayer;
    sdk::EventDispatcher<sdk::MessageEvent> m_events;
    bool m_gameActive = false;
    std::shared_ptr<log::ILogger> log;
};

} // namespace tolmaren::game::engine
