/*
 * Fixes the grid size, pixel layout and fall timing of the four-in-a-row board as compile-time
 * values.
 */
#pragma once

#include <QtGlobal>

namespace tolmaren::game::games::four {

// The board, layout and animation values of Four In A Row.
class FourConst
{
public:
    static constexpr qint32 NUM_OF_COLS = 7;
    static constexpr qint32 NUM_OF_ROWS = 6;
    static constexpr qint32 VICTORY_LEN = 4;
    static constexpr qint32 TURN_TIMEOUT = 60;
    static constexpr qint32 BOARD_COL_0 = 72;
    static constexpr qint32 BOARD_ROW_0 = 185;
    static constexpr double BOARD_CELL_SPACING_X = 76.3;
    // A landing height is BOARD_ROW_0 + row * this value, cut to an int: row 3 gives 185 + 175.2,
    // so 360.
    static constexpr double BOARD_CELL_SPACING_Y = 58.4;
    static constexpr qint32 DISC_SIZE = 53;
    static constexpr qint32 DISC_GLOW_SIZE = 75;
    static constexpr qint32 ACTIVE_DISC_Y = 115;
    static constexpr qint32 DISC_ANIMATION_SPACING = 5;
    static constexpr qint32 DISC_ANIMATION_INTERVAL = 10;
};

} // namespace tolmaren::game::games::four
