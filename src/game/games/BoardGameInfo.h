/*
 * Describes a game to its host: name, controller address and turn timeout are returned as given to
 * the constructor, the rest is fixed.
 */
#pragma once

#include "game/sdk/GameInfo.h"

namespace tolmaren::game::games {

// The facts of a two-seat, turn-based board game with a 973 x 566 panel.
class BoardGameInfo : public sdk::GameInfo
{
public:
    BoardGameInfo(const QString &name, const QString &controllerURL, int turnTimeout)
        : m_name(name), m_controllerURL(controllerURL), m_turnTimeout(turnTimeout) {}

    QString getName() const override { return m_name; }
    int getNumberOfPlayers() const override { return 2; }
    bool isTurnBased() const override { return true; }
    int getTurnTimeout() const override { return m_turnTimeout; }
    // GamePanel::WIDTH and HEIGHT hold the same numbers separately, so a new size has to be
    // entered in both places.
    sdk::GameSize getGameSize() const override { return {973, 566}; }
    QString getControllerURL() const override { return m_controllerURL; }

private:
    QString m_name;
    QString m_controllerURL;
    int m_turnTimeout;
};

} // namespace tolmaren::game::games
