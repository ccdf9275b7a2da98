#pragma once

namespace tolmaren::game::games::xmixdrix {

class Board;

// The cursor of a turn: the mark of the seat to move, on an empty cell.
// Before its first move it stands just left of the top-left cell.
class ActiveDisc
{
public:
    ActiveDisc(const Board &board, int color);

    int color() const { return m_color; }
    int col() const { return m_colPos; }
    int row() const { return m_rowPos; }
    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();

private:
    // Scans the cells in the order of the direction, once round the board
    // at most, and takes the first empty one; stays when none is.
    void move(int step, bool alongRow);

    int m_color;
    const Board &m_board;
    int m_colPos = -1;
    int m_rowPos = 0;
};

} // namespace tolmaren::game::games::xmixdrix
