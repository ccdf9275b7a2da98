#pragma once

#include "game/games/xmixdrix/BoardLocation.h"

#include <QList>

#include <optional>
#include <vector>

namespace tolmaren::game::games::xmixdrix {

// The rules of Tic Tac Toe: marks on empty cells; three of one seat in a
// column, a row or a diagonal win; a full board without a line is a tie.
// Cells are indexed column first, row 0 at the top.
class Board
{
public:
    static constexpr qint32 X = 0;
    static constexpr qint32 O = 1;
    static constexpr qint32 EMPTY = 2;
    static constexpr qint32 INVALID = -1;

    explicit Board(qint32 size);

    qint32 size() const { return m_size; }
    // INVALID for a position off the board.
    qint32 cellValue(qint32 col, qint32 row) const;
    // Places a mark; true when the game is over. Throws (and changes
    // nothing) for a mark other than X or O, a taken cell or one off the
    // board.
    bool placeDisc(qint32 col, qint32 row, qint32 color);
    // Scans the lines in their fixed order; a run found earlier stays.
    bool checkVictory();
    bool isVictory() const { return m_winningDiscs.has_value(); }
    bool isTie() const { return !isVictory() && m_numberOfDiscPlaced == m_size * m_size; }
    const std::optional<QList<BoardLocation>> &winningDiscs() const { return m_winningDiscs; }
    qint32 numberOfDiscPlaced() const { return m_numberOfDiscPlaced; }

private:
    bool isBoardLocationArrayEqualAndNotEmpty(const QList<BoardLocation> &line) const;
    bool takeLine(const QList<BoardLocation> &line, const char *trace);

    qint32 m_size;
    std::vector<qint32> m_cells;
    qint32 m_numberOfDiscPlaced = 0;
    std::optional<QList<BoardLocation>> m_winningDiscs;
};

} // namespace tolmaren::game::games::xmixdrix
