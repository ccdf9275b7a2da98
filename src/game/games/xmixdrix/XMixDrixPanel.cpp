/*
 * Steers a cursor over the empty cells of a Tic Tac Toe board and places a mark on select, which
 * takes effect at once and ends the turn within the same message. The board decides whether a
 * placement ends the game, and the panel passes that on to endTurn.
 */
#include "game/games/xmixdrix/XMixDrixPanel.h"

#include "game/games/xmixdrix/XMixDrixConst.h"

namespace tolmaren::game::games::xmixdrix {

using sdk::GameMessage;

XMixDrixPanel::XMixDrixPanel(QQuickItem *parent)
    : GamePanel(parent)
{
    setSkinPath(QStringLiteral("game/games/xmixdrix/XMixDrixPanelSkin.qml"));
}

XMixDrixPanel::~XMixDrixPanel() = default;

void XMixDrixPanel::newBoard()
{
    m_board.emplace(XMixDrixConst::BOARD_SIZE);
    m_activeDisc.reset();
}

void XMixDrixPanel::makeCursor(int seat)
{
    m_activeDisc = std::make_unique<ActiveDisc>(*m_board, seat == 0 ? Board::X : Board::O);
    // The cursor starts at column -1, so this step finds the first empty cell row by row: with
    // column 0 of row 0 taken, it stands on column 1.
    m_activeDisc->moveRight();
    m_cursorIndex = addDisc({m_activeDisc->col(), double(m_activeDisc->row()), m_activeDisc->color(), false});
}

void XMixDrixPanel::showCursor()
{
    if (m_activeDisc)
        discs()->moveTo(m_cursorIndex, m_activeDisc->col(), m_activeDisc->row());
}

sdk::GameReply XMixDrixPanel::onMessage(const GameMessage &message, const sdk::PlayerPtr &)
{
    if (!inputAllowed())
        return GameMessage::TextMessage(QStringLiteral("No input Allowed"));
    if (message.type != GameMessage::MSG_KEY_DOWN || !m_activeDisc)
        return std::nullopt;
    switch (message.key) {
    case GameMessage::KEY_LEFT:
        m_activeDisc->moveLeft();
        break;
    case GameMessage::KEY_RIGHT:
        m_activeDisc->moveRight();
        break;
    case GameMessage::KEY_UP:
        m_activeDisc->moveUp();
        break;
    case GameMessage::KEY_DOWN:
        m_activeDisc->moveDown();
        break;
    case GameMessage::KEY_SELECT:
        placeDisc();
        break;
    default:
        break;
    }
    // After a select the cursor may be gone, which showCursor tolerates.
    showCursor();
    return GameMessage::TextMessage(m_board->isVictory() ? QStringLiteral("You Win!") : QString());
}

void XMixDrixPanel::placeDisc()
{
    const int col = m_activeDisc->col();
    const int row = m_activeDisc->row();
    const int color = m_activeDisc->color();
    // If this throws, the cursor is kept and the turn does not end.
    const bool over = m_board->placeDisc(col, row, color);
    m_activeDisc.reset();
    endTurn(over);
}

void XMixDrixPanel::highlightWinningDiscs()
{
    const int color = turnSeat() == 0 ? Board::X : Board::O;
    for (const BoardLocation &cell : m_board->winningDiscs().value_or(QList<BoardLocation>{}))
        addDisc({cell.col, double(cell.row), color, true});
}

} // namespace tolmaren::game::games::xmixdrix
