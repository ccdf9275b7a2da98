#pragma once

namespace tolmaren::game::games::xmixdrix {

// One coordinate of the cursor's scan, stepping by -1, 0 or +1 and wrapping
// within the board's side.
class BoardIterator
{
public:
    BoardIterator(int val, int step, int size) : val(val), m_step(step), m_size(size) {}

    // Steps; true when the coordinate wrapped.
    bool next()
    {
        if (m_step == 0)
            return false;
        val += m_step;
        if (val >= m_size) {
            val = 0;
            return true;
        }
        if (val < 0) {
            val = m_size - 1;
            return true;
        }
        return false;
    }

    int val;

private:
    int m_step;
    int m_size;
};

} // namespace tolmaren::game::games::xmixdrix
