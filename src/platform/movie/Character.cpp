/*
 * Supplies the defaults of a dictionary character: it paints nothing, covers no area and has no
 * timeline.
 */
#include "platform/movie/Character.h"

namespace tolmaren::platform::movie {

Character::~Character() = default;

void Character::paint(QPainter &, const ColorTransform &, int) const
{
}

void Character::addOutline(QPainterPath &, const QTransform &, int) const
{
}

const Timeline *Character::timeline() const
{
    return nullptr;
}

} // namespace tolmaren::platform::movie
