#pragma once

#include <QtGlobal>

namespace tolmaren::game::games::four {

// The board and animation values of Four In A Row. Where the cells stand on
// the screen is the skin's.
class FourConst
{
public:
    static constexpr qint32 NUM_OF_COLS = 7;
    static constexpr qint32 NUM_OF_ROWS = 6;
    static constexpr qint32 VICTORY_LEN = 4;
    static constexpr qint32 TURN_TIMEOUT = 60;
    // The fall is counted in whole units, FALL_UNITS_PER_ROW to a row: the
    // cursor stands CURSOR_UNITS above row 0, and a step of the fall, one
    // every DISC_ANIMATION_INTERVAL ms, goes FALL_STEP_UNITS down.
    static constexpr qint32 FALL_UNITS_PER_ROW = 292;
    static constexpr qint32 CURSOR_UNITS = 350;
    static constexpr qint32 FALL_STEP_UNITS = 25;
    static constexpr qint32 DISC_ANIMATION_INTERVAL = 10;
};

} // namespace tolmaren::game::games::four
