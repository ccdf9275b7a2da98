/*
 * Pairs an event type with the player it concerns, if there is one. Listeners are registered under
 * a type text, so posters and listeners share the constants here.
 */
#pragma once

#include "game/sdk/Player.h"

namespace tolmaren::game::sdk {

// Seats and turns, posted by the player manager.
class PlayerManagerEvent
{
public:
    static inline const QString PLAYER_JOIN = QStringLiteral("PlayerJoinEvent");
    static inline const QString PLAYER_QUIT = QStringLiteral("PlayerQuitEvent");
    static inline const QString MAX_PLAYERS_REACHED = QStringLiteral("MaxPlayersReachedEvent");
    static inline const QString TURN_TIMEOUT_TICK = QStringLiteral("TurnTimeoutTick");
    static inline const QString TURN_TIMEOUT_COMPLETE = QStringLiteral("TurnTimeoutComplete");

    // The player stays null unless given, so a listener must test it. The shared pointer keeps a
    // given player alive as long as the event.
    explicit PlayerManagerEvent(const QString &type, PlayerPtr player = nullptr)
        : m_type(type)
        , m_player(std::move(player))
    {
    }

    const QString &type() const { return m_type; }
    const PlayerPtr &player() const { return m_player; }

private:
    QString m_type;
    PlayerPtr m_player;
};

} // namespace tolmaren::game::sdk
