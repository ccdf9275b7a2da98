/*
 * Runs one game from its construction to its teardown, reacting to what the seats and the
 * connection report. A full table starts the game, a lost seat quits it, and key messages reach it
 * only past the checks in `handleMessage`. `m_gameActive` ties these paths together. Notices
 * travel the other way, from the connection through `post` to the listeners.
 */
#include "game/engine/GameManagerImpl.h"

#include "game/engine/GameRegistry.h"
#include "game/engine/PlayerManagerImpl.h"
#include "game/engine/core/comm/proxyserver/ProxyServerConnector.h"
#include "log/Logger.h"

namespace tolmaren::game::engine {

using sdk::GameMessage;
using sdk::MessageEvent;
using sdk::PlayerManagerEvent;

namespace {
const QString QUALIFIED_NAME = QStringLiteral("tolmaren::game::engine::GameManagerImpl");

log::LogSource source()
{
    return log::LogSource::named(QUALIFIED_NAME, -1, QStringLiteral("GameManagerImpl"));
}
} // namespace

GameManagerImpl::GameManagerImpl(const QString &gameName, int)
    : GameManagerImpl(GameRegistry::instance().getGameClassFactory(gameName))
{
}

GameManagerImpl::GameManagerImpl(std::unique_ptr<sdk::GameClassFactory> classFactory)
    : m_classFactory(std::move(classFactory))
    , log(log::Logger::getLogger(QUALIFIED_NAME))
{
    build();
}

// The game is destroyed before the seats and the connection it listens to.
GameManagerImpl::~GameManagerImpl()
{
    // Both resets are needed although the members destroy themselves: in plain reverse order
    // `m_events` would go before the connection and the game. The connection goes first because
    // its broker refers to this manager and its seats.
    m_commLayer.reset();
    m_game.reset();
}

void GameManagerImpl::build()
{
    m_gameInfo = m_classFactory->createGameInfo();
    m_game = m_classFactory->createGame();
    m_playerManager = std::make_unique<PlayerManagerImpl>(m_gameInfo->getNumberOfPlayers(), m_gameInfo->getTurnTimeout());
    m_playerManager->addEventListener(PlayerManagerEvent::MAX_PLAYERS_REACHED,
                                      [this](const PlayerManagerEvent &) { allPlayersJoined(); });
    m_playerManager->addEventListener(PlayerManagerEvent::PLAYER_QUIT,
                                      [this](const PlayerManagerEvent &) { playerQuit(); });
    // The seats must exist by now, since the connector's broker takes `getPlayerManager()` while
    // it is constructed. The connector precedes `init` so that the game can already ask for the QR
    // image URL, and `start` comes last so that listeners added in `init` hear the first notice.
    m_commLayer = std::make_unique<core::comm::proxyserver::ProxyServerConnector>(*this);
    m_game->init(*this);
    m_commLayer->start();
}

sdk::PlayerManager &GameManagerImpl::getPlayerManager()
{
    return *m_playerManager;
}

QString GameManagerImpl::getPlinvexQRImageURL() const
{
    return m_commLayer->getPlinvexQRImageURL();
}

void GameManagerImpl::allPlayersJoined()
{
    // The flag follows the call: if `startGame` throws, the game stays inactive and keys are
    // refused.
    m_game->startGame();
    m_gameActive = true;
}

void GameManagerImpl::playerQuit()
{
    if (!m_gameActive)
        return;
    // Inactive first: a game that fails to quit is still not running.
    m_gameActive = false;
    m_game->quitGame();
}

void GameManagerImpl::notifyGameOver(const sdk::PlayerPtr &winner, int)
{
    // Cleared before the kicks: each removal posts PLAYER_QUIT, and `playerQuit` would otherwise
    // call `quitGame` on a game that is already over.
    m_gameActive = false;
    if (log->isTrace()) {
        log->tracemsg(source(), QStringLiteral("notifyGameOver"),
                      winner ? QStringLiteral("Game Over winner is ") + winner->name()
                             : QStringLiteral("Game Over - no winner"));
    }
    m_playerManager->kickAllPlayers();
}

sdk::GameReply GameManagerImpl::handleMessage(const GameMessage &message, const sdk::PlayerPtr &player)
{
    if (!m_gameActive)
        return GameMessage::TextMessage(QStringLiteral("Game is not active"));
    // With seat 0 to play, a key from seat 1 gets this text and the game sees nothing. A null
    // player skips the turn check.
    if (player && m_gameInfo->isTurnBased() && player != m_playerManager->currentPlayer())
        return GameMessage::TextMessage(QStringLiteral("Wait for your turn"));
    return m_game->onGameMessage(message, player);
}

void GameManagerImpl::addEventListener(const QString &type, sdk::EventDispatcher<MessageEvent>::Listener listener)
{
    m_events.addEventListener(type, std::move(listener));
}

void GameManagerImpl::post(const MessageEvent &event)
{
    m_events.dispatchEvent(event, [this, &event](const std::exception &e) {
        log->error(source(), event.type(), QString::fromUtf8(e.what()));
    });
}

void GameManagerImpl::notifyError(const QString &text)
{
    post(MessageEvent(MessageEvent::ERROR, text));
}

void GameManagerImpl::notifyMessage(const QString &text)
{
    post(MessageEvent(MessageEvent::NOTIFICATION, text));
}

} // namespace tolmaren::game::engine
