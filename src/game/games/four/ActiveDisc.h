#pragma once

#include <QList>
#include "game/games/four/DiscImage.h"

#include <QPointer>

namespace tolmaren::game::games::four {

class Board;

// The cursor of a turn: a disc over one of the columns that were open when
// the turn began, moved left and right (wrapping) and dropped.
class ActiveDisc
{
public:
    ActiveDisc(const Board &board, int color);

    // The cursor's picture; the panel takes it.
    DiscImage *image() const { return m_image; }
    int currentColumn() const { return m_availabelCols.value(m_currentColIndex, -1); }
    int yPos() const { return m_yPos; }
    void moveLeft();
    void moveRight();
    // One step of the fall toward targetY; true on arrival.
    bool animateDropStep(int targetY);

private:
    void place();

    QPointer<DiscImage> m_image;
    QList<int> m_availabelCols;
    int m_currentColIndex = 0;
    int m_yPos;
};

} // namespace tolmaren::game::games::four
