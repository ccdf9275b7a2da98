/*
 * Declares the seat manager behind both the game's view of its players and the connection's, which
 * adds the lookup by id, joining and removal. The public calls and the timer's two handlers work
 * on the same seats, count and current turn.
 */
#pragma once

#include "game/engine/core/MutablePlayerManager.h"
#include "log/ILogger.h"

#include <QHash>

#include <map>
#include <memory>

namespace tolmaren::platform {
class Timer;
}

namespace tolmaren::game::engine {

class PlayerImpl;

// The seats of one game and its turn timer: a repeating timer of 1000 ms
// that counts the turn timeout's seconds and then costs the current player
// the seat.
class PlayerManagerImpl : public core::MutablePlayerManager
{
public:
    PlayerManagerImpl(int maxPlayers, int turnTimeoutSeconds);
    // Defined in the .cpp file, where `platform::Timer` is a complete type; deleting it through
    // the `unique_ptr` needs that.
    ~PlayerManagerImpl() override;

    bool kickPlayer(const sdk::PlayerPtr &player) override;
    sdk::PlayerPtr currentPlayer() const override;
    void moveToNextPlayer() override;
    int timeLeftToTurn() const override;
    void addEventListener(const QString &type, sdk::EventDispatcher<sdk::PlayerManagerEvent>::Listener listener) override;

    sdk::PlayerPtr getPlayerByID(const QString &id) const override;
    bool removePlayer(const sdk::PlayerPtr &player) override;
    sdk::PlayerPtr addPlayer(const QString &name) override;

    void kickAllPlayers();
    sdk::PlayerPtr getPlayerByIndex(int seat) const;
    int playerCount() const { return m_playerCount; }
    bool turnTimerRunning() const;

protected:
    void turnTimeout();
    void turnTimeoutComplete();

private:
    void post(const QString &type, const sdk::PlayerPtr &player = nullptr);
    void restartTurnTimer();

    // One entry for each seat from 0 to `m_maxPlayers` - 1, null while the seat is free.
    std::map<int, std::shared_ptr<PlayerImpl>> m_playersByIndex;
    // The seated players again, by id. This map, the seats and `m_playerCount` must change
    // together.
    QHash<QString, std::shared_ptr<PlayerImpl>> m_playersByPlayerID;
    // A seat index, not a player: it stays put when that seat is emptied.
    int m_currentPlayer = 0;
    int m_maxPlayers;
    int m_playerCount = 0;
    std::unique_ptr<platform::Timer> m_turnTimer;
    sdk::EventDispatcher<sdk::PlayerManagerEvent> m_events;
    std::shared_ptr<log::ILogger> log;
};

} // namespace tolmaren::game::engine
