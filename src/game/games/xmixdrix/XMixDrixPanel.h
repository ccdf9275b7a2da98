#pragma once

#include "game/games/GamePanel.h"
#include "game/games/xmixdrix/ActiveDisc.h"
#include "game/games/xmixdrix/Board.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tolmaren::game::games::xmixdrix {

// The Tic Tac Toe panel: the marks on the board, the cursor that the seat to
// move steers over the empty cells with four arrows and places with select,
// the last of the discs.
class XMixDrixPanel : public tolmaren::game::games::GamePanel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the game")
public:
    explicit XMixDrixPanel(QQuickItem *parent = nullptr);
    ~XMixDrixPanel() override;

    sdk::GameReply onMessage(const sdk::GameMessage &message, const sdk::PlayerPtr &player) override;

    const std::optional<Board> &board() const { return m_board; }
    const ActiveDisc *activeDisc() const { return m_activeDisc.get(); }

protected:
    void newBoard() override;
    bool hasCursor() const override { return bool(m_activeDisc); }
    void makeCursor(int seat) override;
    bool isVictory() const override { return m_board && m_board->isVictory(); }
    void highlightWinningDiscs() override;

private:
    void placeDisc();
    void showCursor();

    std::optional<Board> m_board;
    std::unique_ptr<ActiveDisc> m_activeDisc;
    int m_cursorIndex = -1;
};

} // namespace tolmaren::game::games::xmixdrix
