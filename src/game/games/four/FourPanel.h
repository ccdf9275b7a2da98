#pragma once

#include "game/games/GamePanel.h"
#include "game/games/four/ActiveDisc.h"
#include "game/games/four/Board.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tolmaren::platform {
class Timer;
}

namespace tolmaren::game::games::four {

class DiscImage;

// The Four In A Row panel: the board with its discs, the cursor disc that
// the seat to move steers over the open columns and lets fall (5 px every
// 10 ms since the select, by the clock), and the two turn indicators, which
// glow for the seat to move.
class FourPanel : public tolmaren::game::games::GamePanel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the game")
public:
    explicit FourPanel(QQuickItem *parent = nullptr);
    ~FourPanel() override;

    sdk::GameReply onMessage(const sdk::GameMessage &message, const sdk::PlayerPtr &player) override;
    // A quit during a fall stops the fall and discards its disc.
    void quitGame() override;

    const std::optional<Board> &board() const { return m_board; }
    const ActiveDisc *activeDisc() const { return m_activeDisc.get(); }
    DiscImage *imgPlayer1Turn() const { return m_imgPlayer1Turn; }
    DiscImage *imgPlayer2Turn() const { return m_imgPlayer2Turn; }
    bool falling() const;
    int targetY() const { return m_targetY; }

protected:
    void newBoard() override;
    bool hasCursor() const override { return bool(m_activeDisc); }
    void makeCursor(int seat) override;
    void showTurn(int seat) override;
    bool isVictory() const override { return m_board && m_board->isVictory(); }
    void highlightWinningDiscs() override;
    void stopTurnWork() override;

private:
    void startDropDiscAnimation();
    void animationStep();
    void stopDropDiscAnimation();
    void discardFall();

    std::optional<Board> m_board;
    std::unique_ptr<ActiveDisc> m_activeDisc;
    DiscImage *m_imgPlayer1Turn;
    DiscImage *m_imgPlayer2Turn;
    std::unique_ptr<platform::Timer> m_animationTimer;
    int m_targetY = 0;
    qint64 m_fallStart = 0;
    qint64 m_fallSteps = 0;
};

} // namespace tolmaren::game::games::four
