/*
 * Journals what reaches the game, so that a test can compare the order of events as lines of text.
 * init() has to run before startGame(), which uses the context stored there. The factory hands its
 * one journal to each game it makes.
 */
#include "support/TestGame.h"

#include <stdexcept>

namespace tolmaren::test {

using game::sdk::MessageEvent;
using game::sdk::PlayerManagerEvent;

void TestGame::init(game::sdk::GameContext &context)
{
    this->context = &context;
    m_journal->append(QStringLiteral("init"));
    auto &players = context.getPlayerManager();
    for (const QString &type : {PlayerManagerEvent::PLAYER_JOIN, PlayerManagerEvent::PLAYER_QUIT,
                                PlayerManagerEvent::MAX_PLAYERS_REACHED, PlayerManagerEvent::TURN_TIMEOUT_COMPLETE}) {
        players.addEventListener(type, [this](const PlayerManagerEvent &e) {
            // An event without a player is written as its type alone, with no trailing space.
            m_journal->append(e.type() + (e.player() ? u' ' + e.player()->name() : QString()));
        });
    }
    for (const QString &type : {MessageEvent::NOTIFICATION, MessageEvent::ERROR})
        context.addEventListener(type, [this](const MessageEvent &e) { m_journal->append(e.type() + u' ' + e.message()); });
}

void TestGame::startGame()
{
    m_journal->append(QStringLiteral("startGame"));
    // As the real games do: every turn, the first included, moves the seat on.
    context->getPlayerManager().moveToNextPlayer();
}

game::sdk::GameReply TestGame::onGameMessage(const game::sdk::GameMessage &message, const game::sdk::PlayerPtr &player)
{
    if (message.key == FAILING_KEY)
        throw std::runtime_error("the test game fails on this key");
    // Key 5 from a player named Ann gives "key 5 from Ann"; a null player gives "key 5 from none".
    return game::sdk::GameMessage::TextMessage(QStringLiteral("key %1 from %2").arg(message.key).arg(player ? player->name() : QStringLiteral("none")));
}

std::unique_ptr<game::sdk::Game> TestGameFactory::createGame()
{
    auto game = std::make_unique<TestGame>(m_journal);
    // The caller of createGame() owns the game; this plain pointer is good only while that owner
    // keeps it.
    if (m_made)
        *m_made = game.get();
    return game;
}

} // namespace tolmaren::test
