#pragma once

#include <QtGlobal>

namespace tolmaren::game::games::four {

// A cell's address: column, then row.
class BoardLocation
{
public:
    constexpr BoardLocation(qint32 col, qint32 row) : col(col), row(row) {}
    bool operator==(const BoardLocation &o) const = default;

    qint32 col;
    qint32 row;
};

} // namespace tolmaren::game::games::four
