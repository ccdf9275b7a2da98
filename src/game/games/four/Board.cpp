/*
 * Keeps the cells, the open columns and the winning line of a game. dropDisc is the path that
 * changes the cells; it then refreshes the open columns and looks for a line through the new disc,
 * and the victory and tie answers are read from those two results.
 */
#include "game/games/four/Board.h"

#include "game/games/four/FourConst.h"

#include <stdexcept>
#include <string>

namespace tolmaren::game::games::four {

Board::Board(qint32 cols, qint32 rows)
    : m_cols(qMax(cols, 0))
    , m_rows(qMax(rows, 0))
    , m_cells(std::size_t(m_cols) * std::size_t(m_rows), EMPTY)
{
    listValidCols();
}

qint32 Board::cellValue(qint32 col, qint32 row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return INVALID;
    // Columns are stored one after another: with 6 rows, column 2, row 3 is at 2 * 6 + 3 = 15.
    return m_cells[std::size_t(col) * std::size_t(m_rows) + std::size_t(row)];
}

qint32 Board::getNextRow(qint32 col) const
{
    if (cellValue(col, 0) != EMPTY)
        return -1;
    qint32 row = 0;
    // Needs no bounds check, as the position below the last row reads as INVALID and ends the
    // loop.
    while (cellValue(col, row + 1) == EMPTY)
        ++row;
    return row;
}

void Board::listValidCols()
{
    QList<qint32> cols;
    for (qint32 col = 0; col < m_cols; ++col) {
        if (cellValue(col, 0) == EMPTY)
            cols.append(col);
    }
    m_validCols = cols;
}

bool Board::dropDisc(qint32 col, qint32 color)
{
    // Both checks come before the first write, which is what leaves the board unchanged on a
    // throw.
    if (color != BLACK && color != WHITE)
        throw std::invalid_argument("Invalid color " + std::to_string(color));
    const qint32 row = getNextRow(col);
    if (row < 0)
        throw std::invalid_argument("dropping disc in a full column");
    m_cells[std::size_t(col) * std::size_t(m_rows) + std::size_t(row)] = color;
    // isTie reads this list, so it has to be current before the result is returned.
    listValidCols();
    checkVictory(col, row);
    return isVictory() || isTie();
}

qint32 Board::countAdj(qint32 col, qint32 row, qint32 dc, qint32 dr, QList<BoardLocation> &run) const
{
    qint32 count = 0;
    qint32 c = col;
    qint32 r = row;
    while (cellValue(c + dc, r + dr) == cellValue(c, r) && cellValue(c, r) != INVALID) {
        c += dc;
        r += dr;
        run.append(BoardLocation(c, r));
        ++count;
    }
    return count;
}

bool Board::checkVictory(qint32 col, qint32 row)
{
    static constexpr qint32 AXES[4][4] = {{0, 1, 0, -1}, {1, 0, -1, 0}, {1, 1, -1, -1}, {-1, 1, 1, -1}};
    // An empty cell lines up with nothing.
    const qint32 value = cellValue(col, row);
    if (value == BLACK || value == WHITE) {
        for (const auto &axis : AXES) {
            QList<BoardLocation> run{BoardLocation(col, row)};
            const qint32 found = countAdj(col, row, axis[0], axis[1], run) + countAdj(col, row, axis[2], axis[3], run);
            // The dropped disc is not in the count, hence one less. With a length of four, a disc
            // in column 3 beside its colour in 1, 2 and 4 finds 2 + 1 = 3 and wins. The first axis
            // that succeeds ends the search, so a second line made by the same disc is not
            // recorded.
            if (found >= FourConst::VICTORY_LEN - 1) {
                m_winningDiscs = run;
                return true;
            }
        }
    }
    m_winningDiscs.reset();
    return false;
}

} // namespace tolmaren::game::games::four
