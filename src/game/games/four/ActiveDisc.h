#pragma once

#include <QList>

namespace tolmaren::game::games::four {

class Board;

// The cursor of a turn: a disc over one of the columns that were open when
// the turn began, moved left and right (wrapping) and dropped.
class ActiveDisc
{
public:
    ActiveDisc(const Board &board, int color);

    int color() const { return m_color; }
    int currentColumn() const { return m_availabelCols.value(m_currentColIndex, -1); }
    // Its height in rows of the board: above row 0 while it waits, then the
    // fall's way down.
    double row() const;
    void moveLeft();
    void moveRight();
    // One step of the fall toward the row; true on arrival.
    bool animateDropStep(int targetRow);

private:
    int m_color;
    QList<int> m_availabelCols;
    int m_currentColIndex = 0;
    // Below row 0's top, in the fall's units.
    int m_fallUnits;
};

} // namespace tolmaren::game::games::four
