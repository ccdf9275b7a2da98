/*
 * Keeps the marks of a square board and decides when a game ends. placeDisc checks the colour and
 * the cell before it writes, counts the mark, then has the columns, rows and diagonals tested in
 * that order until one holds equal marks. That line is stored, and its presence is what makes
 * isVictory true.
 */
#include "game/games/xmixdrix/Board.h"

#include "log/Logger.h"

#include <stdexcept>
#include <string>

namespace tolmaren::game::games::xmixdrix {

// A negative size is taken as 0, which gives a board without cells.
Board::Board(qint32 size)
    : m_size(qMax(size, 0))
    , m_cells(std::size_t(m_size) * std::size_t(m_size), EMPTY)
{
}

qint32 Board::cellValue(qint32 col, qint32 row) const
{
    if (col < 0 || row < 0 || col >= m_size || row >= m_size)
        return INVALID;
    // On a 3 x 3 board column 2, row 1 is index 2 * 3 + 1 = 7.
    return m_cells[std::size_t(col) * std::size_t(m_size) + std::size_t(row)];
}

bool Board::placeDisc(qint32 col, qint32 row, qint32 color)
{
    if (color != X && color != O)
        throw std::invalid_argument("Invalid color " + std::to_string(color));
    // An off-board cell reads as INVALID, which also differs from EMPTY, so this test keeps the
    // write below in range.
    if (cellValue(col, row) != EMPTY)
        throw std::invalid_argument("Place already taken");
    m_cells[std::size_t(col) * std::size_t(m_size) + std::size_t(row)] = color;
    ++m_numberOfDiscPlaced;
    // Has to run before isTie(), which depends on the stored line: a last mark that completes a
    // line is a win, not a tie.
    checkVictory();
    return isVictory() || isTie();
}

bool Board::isBoardLocationArrayEqualAndNotEmpty(const QList<BoardLocation> &line) const
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const qint32 value = cellValue(line[i].col, line[i].row);
        if (value == EMPTY || value == INVALID)
            return false;
        if (i > 0 && value != cellValue(line[i - 1].col, line[i - 1].row))
            return false;
    }
    // An empty line passes the loop untested, and a board of size 0 must not win by it.
    return !line.isEmpty();
}

bool Board::takeLine(const QList<BoardLocation> &line, const char *trace)
{
    if (!isBoardLocationArrayEqualAndNotEmpty(line))
        return false;
    m_winningDiscs = line;
    static const auto log = log::Logger::getLogger(QStringLiteral("tolmaren::game::games::xmixdrix::Board"));
    if (log->isTrace())
        log->tracemsg(log::LogSource::named(QStringLiteral("tolmaren::game::games::xmixdrix::Board"), -1, QStringLiteral("Board")),
                      QStringLiteral("checkVictory"), QString::fromLatin1(trace));
    return true;
}

bool Board::checkVictory()
{
    const qint32 last = m_size - 1;
    for (qint32 c = 0; c < m_size; ++c) {
        QList<BoardLocation> line;
        for (qint32 r = 0; r < m_size; ++r)
            line.append(BoardLocation(c, r));
        if (takeLine(line, "win vertical"))
            return true;
    }
    for (qint32 r = 0; r < m_size; ++r) {
        QList<BoardLocation> line;
        for (qint32 c = 0; c < m_size; ++c)
            line.append(BoardLocation(c, r));
        if (takeLine(line, "win horizontal"))
            return true;
    }
    QList<BoardLocation> diagonal;
    QList<BoardLocation> other;
    for (qint32 i = 0; i < m_size; ++i) {
        diagonal.append(BoardLocation(i, i));
        // For size 3 this collects (0,2), (1,1) and (2,0).
        other.append(BoardLocation(i, last - i));
    }
    if (takeLine(diagonal, "win diagonal left") || takeLine(other, "win diagonal right"))
        return true;
    return isVictory();
}

} // namespace tolmaren::game::games::xmixdrix
