#include "game/games/xmixdrix/ActiveDisc.h"

#include "game/games/xmixdrix/Board.h"
#include "game/games/xmixdrix/BoardIterator.h"

namespace tolmaren::game::games::xmixdrix {

ActiveDisc::ActiveDisc(const Board &board, int color)
    : m_color(color)
    , m_board(board)
{
}

void ActiveDisc::move(int step, bool alongRow)
{
    const int size = m_board.size();
    BoardIterator col(m_colPos, step, size);
    BoardIterator row(m_rowPos, step, size);
    BoardIterator &leading = alongRow ? col : row;
    BoardIterator &other = alongRow ? row : col;
    // Every cell once: from the cursor's own cell the last step comes back
    // to it; from its starting place left of the board it reaches them all.
    for (int steps = 0; steps < size * size; ++steps) {
        if (leading.next())
            other.next();
        const bool own = col.val == m_colPos && row.val == m_rowPos;
        if (!own && m_board.cellValue(col.val, row.val) == Board::EMPTY) {
            m_colPos = col.val;
            m_rowPos = row.val;
            return;
        }
    }
}

void ActiveDisc::moveLeft()
{
    move(-1, true);
}

void ActiveDisc::moveRight()
{
    move(+1, true);
}

void ActiveDisc::moveUp()
{
    move(-1, false);
}

void ActiveDisc::moveDown()
{
    move(+1, false);
}

} // namespace tolmaren::game::games::xmixdrix
