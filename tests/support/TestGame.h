#pragma once

#include "game/sdk/GameClassFactory.h"
#include "game/sdk/GameContext.h"
#include "game/sdk/PlayerManager.h"

#include <QStringList>

#include <memory>

namespace tolmaren::test {

// A two-seat, turn-based game of the tests' own. It writes what the engine
// tells it into a journal shared with the test, and answers a key message
// with the text "key <code> from <name>" (and throws for FAILING_KEY).
// Each start of a game moves the turn on, as the real games do.
class TestGame : public game::sdk::Game
{
public:
    explicit TestGame(std::shared_ptr<QStringList> journal) : m_journal(std::move(journal)) {}

    void init(game::sdk::GameContext &context) override;
    static constexpr qint32 FAILING_KEY = 99;

    void startGame() override;
    void quitGame() override { m_journal->append(QStringLiteral("quitGame")); }
    game::sdk::GameReply onGameMessage(const game::sdk::GameMessage &message, const game::sdk::PlayerPtr &player) override;
    QQuickItem *getDisplayObject() override { return nullptr; }

    game::sdk::GameContext *context = nullptr;

private:
    std::shared_ptr<QStringList> m_journal;
};

class TestGameInfo : public game::sdk::GameInfo
{
public:
    explicit TestGameInfo(int turnTimeout) : m_turnTimeout(turnTimeout) {}
    QString getName() const override { return QStringLiteral("Test Game"); }
    int getNumberOfPlayers() const override { return 2; }
    bool isTurnBased() const override { return true; }
    int getTurnTimeout() const override { return m_turnTimeout; }
    game::sdk::GameSize getGameSize() const override { return {973, 566}; }
    QString getControllerURL() const override { return QStringLiteral("test_controller.html"); }

private:
    int m_turnTimeout;
};

class TestGameFactory : public game::sdk::GameClassFactory
{
public:
    TestGameFactory(std::shared_ptr<QStringList> journal, TestGame **made, int turnTimeout = 60)
        : m_journal(std::move(journal)), m_made(made), m_turnTimeout(turnTimeout) {}

    std::unique_ptr<game::sdk::Game> createGame() override;
    std::unique_ptr<game::sdk::GameInfo> createGameInfo() override { return std::make_unique<TestGameInfo>(m_turnTimeout); }
    QQuickItem *createGameImage() override { return nullptr; }

private:
    std::shared_ptr<QStringList> m_journal;
    TestGame **m_made;
    int m_turnTimeout;
};

} // namespace tolmaren::test
