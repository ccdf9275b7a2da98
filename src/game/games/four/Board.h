#pragma once

#include "game/games/four/BoardLocation.h"

#include <QList>

#include <optional>
#include <vector>

namespace tolmaren::game::games::four {

// The rules of Four In A Row: discs fall to the lowest free cell of their
// column; four or more in an unbroken line through the disc just dropped
// win; a full top row without a line is a tie. Cells are indexed column
// first, row 0 at the top.
class Board
{
public:
    static constexpr qint32 BLACK = 0;
    static constexpr qint32 WHITE = 1;
    static constexpr qint32 EMPTY = 2;
    static constexpr qint32 INVALID = -1;

    Board(qint32 cols, qint32 rows);

    // INVALID for a position off the board.
    qint32 cellValue(qint32 col, qint32 row) const;
    // The ascending open columns; a list handed out earlier keeps its contents.
    QList<qint32> getValidCols() const { return m_validCols; }
    // The row a disc dropped into the column lands in; -1 for a full column
    // or one off the board.
    qint32 getNextRow(qint32 col) const;
    // Drops a disc; true when the game is over. Throws (and changes nothing)
    // for a colour other than BLACK or WHITE, and for a full column or one
    // off the board.
    bool dropDisc(qint32 col, qint32 color);
    bool checkVictory(qint32 col, qint32 row);
    bool isVictory() const { return m_winningDiscs.has_value(); }
    bool isTie() const { return !isVictory() && m_validCols.isEmpty(); }
    const std::optional<QList<BoardLocation>> &winningDiscs() const { return m_winningDiscs; }

private:
    qint32 countAdj(qint32 col, qint32 row, qint32 dc, qint32 dr, QList<BoardLocation> &run) const;
    void listValidCols();

    qint32 m_cols;
    qint32 m_rows;
    std::vector<qint32> m_cells;
    QList<qint32> m_validCols;
    std::optional<QList<BoardLocation>> m_winningDiscs;
};

} // namespace tolmaren::game::games::four
