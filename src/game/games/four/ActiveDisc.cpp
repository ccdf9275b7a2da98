/*
 * Moves a turn's cursor over the columns open at its start and counts its fall in whole units,
 * which row() turns into a fraction of a row.
 */
#include "game/games/four/ActiveDisc.h"

#include "game/games/four/Board.h"
#include "game/games/four/FourConst.h"

namespace tolmaren::game::games::four {

ActiveDisc::ActiveDisc(const Board &board, int color)
    : m_color(color)
    , m_availabelCols(board.getValidCols())
    , m_fallUnits(-FourConst::CURSOR_UNITS)
{
}

double ActiveDisc::row() const
{
    return double(m_fallUnits) / FourConst::FALL_UNITS_PER_ROW;
}

void ActiveDisc::moveLeft()
{
    if (m_availabelCols.isEmpty())
        return;
    // Adding the size keeps the remainder from going negative: with 7 columns, index 0 gives 6.
    m_currentColIndex = (m_currentColIndex - 1 + int(m_availabelCols.size())) % int(m_availabelCols.size());
}

void ActiveDisc::moveRight()
{
    if (m_availabelCols.isEmpty())
        return;
    m_currentColIndex = (m_currentColIndex + 1) % int(m_availabelCols.size());
}

bool ActiveDisc::animateDropStep(int targetRow)
{
    const int target = targetRow * FourConst::FALL_UNITS_PER_ROW;
    m_fallUnits += FourConst::FALL_STEP_UNITS;
    const bool arrived = m_fallUnits >= target;
    // The last step may overshoot: for row 5 the target is 1460, and step 73 reaches 1475, so it
    // is set back.
    if (arrived)
        m_fallUnits = target;
    return arrived;
}

} // namespace tolmaren::game::games::four
