/*
 * Turns controller keys into cursor moves and placed marks on a tic-tac-toe board. Select records
 * the mark at once, drops the cursor and passes the game-over result to endTurn. newBoard has to
 * come before makeCursor, since the cursor keeps a reference to the board.
 */
#include "game/games/xmixdrix/XMixDrixPanel.h"

#include "game/games/xmixdrix/DiscImage.h"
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

void XMixDrixPanel::showTurn(int seat)
{
    m_player1Turn = seat == 0;
    m_player2Turn = seat != 0;
    // One signal serves both turn properties, so it is sent after both flags are set.
    emit turnChanged();
}

void XMixDrixPanel::makeCursor(int seat)
{
    m_activeDisc = std::make_unique<ActiveDisc>(*m_board, seat == 0 ? Board::X : Board::O);
    // The cursor starts at column -1, row 0; this step puts it on the first empty cell, row by
    // row: (1,0) when only (0,0) is taken.
    m_activeDisc->moveRight();
    addDiscImage(m_activeDisc->image(), false);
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
    // Read after the key is handled, so that a line completed by this very select can count.
    return GameMessage::TextMessage(m_board->isVictory() ? QStringLiteral("You Win!") : QString());
}

void XMixDrixPanel::placeDisc()
{
    // These values are reached through the cursor, so they are copied before it is reset.
    const int col = m_activeDisc->col();
    const int row = m_activeDisc->row();
    const int color = m_activeDisc->image()->color();
    const bool over = m_board->placeDisc(col, row, color);
    m_activeDisc.reset();
    endTurn(over);
}

void XMixDrixPanel::highlightWinningDiscs()
{
    // Relies on the turn still belonging to the winner.
    const int color = turnSeat() == 0 ? Board::X : Board::O;
    for (const BoardLocation &cell : m_board->winningDiscs().value_or(QList<BoardLocation>{})) {
        auto *image = new DiscImage();
        image->setColor(color);
        image->setGlow(true);
        image->setCol(cell.col);
        image->setRow(cell.row);
        addDiscImage(image, true);
    }
}

} // namespace tolmaren::game::games::xmixdrix
