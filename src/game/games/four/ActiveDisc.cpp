/*
 * Steers a disc picture over the columns that were open at construction, then lets it fall in
 * fixed steps. The index counts within that column list, not across the board, and place copies
 * each change to the picture.
 */
#include "game/games/four/ActiveDisc.h"

#include "game/games/four/Board.h"
#include "game/games/four/DiscImage.h"
#include "game/games/four/FourConst.h"

namespace tolmaren::game::games::four {

ActiveDisc::ActiveDisc(const Board &board, int color)
    : m_image(new DiscImage())
    , m_availabelCols(board.getValidCols())
    , m_yPos(FourConst::ACTIVE_DISC_Y)
{
    m_image->setColor(color);
    place();
}

void ActiveDisc::place()
{
    if (!m_image)
        return;
    m_image->setCol(currentColumn());
    m_image->setDiscY(m_yPos);
}

void ActiveDisc::moveLeft()
{
    if (m_availabelCols.isEmpty())
        return;
    // The size is added to keep the remainder from going negative: from index 0 of 7, (0 - 1 + 7)
    // % 7 gives 6.
    m_currentColIndex = (m_currentColIndex - 1 + int(m_availabelCols.size())) % int(m_availabelCols.size());
    place();
}

void ActiveDisc::moveRight()
{
    if (m_availabelCols.isEmpty())
        return;
    m_currentColIndex = (m_currentColIndex + 1) % int(m_availabelCols.size());
    place();
}

bool ActiveDisc::animateDropStep(int targetY)
{
    m_yPos += FourConst::DISC_ANIMATION_SPACING;
    const bool arrived = m_yPos >= targetY;
    // A step may overshoot the target, so the disc is set exactly on its row.
    if (arrived)
        m_yPos = targetY;
    place();
    return arrived;
}

} // namespace tolmaren::game::games::four
