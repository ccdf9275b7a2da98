/*
 * Holds a cell value and a glow flag for a subclass to paint; setting the value already held
 * neither signals nor repaints.
 */
#include "game/games/CellPicture.h"

namespace tolmaren::game::games {

CellPicture::CellPicture(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CellPicture::setColor(int color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit changed();
    update();
}

void CellPicture::setGlow(bool on)
{
    if (m_glow == on)
        return;
    m_glow = on;
    emit changed();
    update();
}

} // namespace tolmaren::game::games
