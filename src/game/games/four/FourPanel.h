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

// The Four In A Row panel: the board with its discs, and the cursor disc
// that the seat to move steers over the open columns and lets fall (a step
// every 10 ms since the select, by the clock), the last of the discs.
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
    bool falling() const;
    // The row the falling disc lands in.
    int targetRow() const { return m_targetRow; }

protected:
    void newBoard() override;
    bool hasCursor() const override { return bool(m_activeDisc); }
    void makeCursor(int seat) override;
    bool isVictory() const override { return m_board && m_board->isVictory(); }
    void highlightWinningDiscs() override;
    void stopTurnWork() override;

private:
    void startDropDiscAnimation();
    void animationStep();
    void stopDropDiscAnimation();
    void discardFall();
    void showCursor();

    std::optional<Board> m_board;
    std::unique_ptr<ActiveDisc> m_activeDisc;
    int m_cursorIndex = -1;
    std::unique_ptr<platform::Timer> m_animationTimer;
    int m_targetRow = 0;
    qint64 m_fallStart = 0;
    qint64 m_fallSteps = 0;
};

} // namespace tolmaren::game::games::four
