/*
 * Draws a disc and turns board columns and rows into item positions. Callers place the plain disc;
 * while the glow is on, the item is larger and shifted by GLOW_OFFSET, and the setters allow for
 * that. Nothing is painted until setColor has been called.
 */
#include "game/games/four/DiscImage.h"

#include "game/games/four/Board.h"
#include "game/games/four/FourConst.h"

#include <QPainter>
#include <QRadialGradient>

namespace tolmaren::game::games::four {

DiscImage::DiscImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setSize(QSizeF(FourConst::DISC_SIZE, FourConst::DISC_SIZE));
}

void DiscImage::setColor(int color)
{
    m_color = color;
    m_hasColor = true;
    setGlow(false);
    update();
}

void DiscImage::setGlow(bool on)
{
    // Without this return, a repeated call would shift the position a second time.
    if (m_glow == on)
        return;
    m_glow = on;
    // Turning the glow on moves the corner up and left, turning it off moves it back by the same
    // amount.
    const double shift = on ? -GLOW_OFFSET : GLOW_OFFSET;
    const int side = on ? FourConst::DISC_GLOW_SIZE : FourConst::DISC_SIZE;
    setPosition(QPointF(x() + shift, y() + shift));
    setSize(QSizeF(side, side));
    update();
}

void DiscImage::setDiscX(double x)
{
    setX(m_glow ? x - GLOW_OFFSET : x);
}

void DiscImage::setDiscY(double y)
{
    setY(m_glow ? y - GLOW_OFFSET : y);
}

void DiscImage::setCol(int col)
{
    // Column -1, which ActiveDisc reports when no column is open, lands one spacing left of the
    // first column.
    setDiscX(FourConst::BOARD_COL_0 + col * FourConst::BOARD_CELL_SPACING_X);
}

void DiscImage::setRow(int row)
{
    setDiscY(FourConst::BOARD_ROW_0 + row * FourConst::BOARD_CELL_SPACING_Y);
}

// Our own discs: seat 0 a deep red, seat 1 a warm yellow, each with a rim
// and a soft light; the glowing variant adds a bright halo around it.
void DiscImage::paint(QPainter *painter)
{
    if (!m_hasColor)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2, height() / 2);
    if (m_glow) {
        // Painted before the disc, which covers its middle. The halo is opaque up to 0.6 of its
        // radius and fades to nothing at the edge.
        QRadialGradient halo(centre, FourConst::DISC_GLOW_SIZE / 2.0);
        halo.setColorAt(0.6, QColor(255, 255, 210, 255));
        halo.setColorAt(0.8, QColor(255, 240, 120, 170));
        halo.setColorAt(1.0, QColor(255, 230, 80, 0));
        painter->setPen(Qt::NoPen);
        painter->setBrush(halo);
        painter->drawEllipse(centre, FourConst::DISC_GLOW_SIZE / 2.0, FourConst::DISC_GLOW_SIZE / 2.0);
    }
    // Any value other than BLACK is drawn yellow.
    const bool black = m_color == Board::BLACK;
    const QColor base = black ? QColor(196, 30, 42) : QColor(250, 204, 40);
    // One less than half the size, because the rim's pen is 2 wide and half of it falls outside
    // the circle; the outer edge then meets DISC_SIZE exactly.
    const double r = FourConst::DISC_SIZE / 2.0 - 1;
    // Centred a third of the radius up and to the left, so the disc looks lit from there.
    QRadialGradient light(centre - QPointF(r / 3, r / 3), r * 1.4);
    light.setColorAt(0, base.lighter(135));
    light.setColorAt(1, base.darker(125));
    painter->setPen(QPen(base.darker(160), 2));
    painter->setBrush(light);
    painter->drawEllipse(centre, r, r);
    painter->setPen(QPen(base.darker(130), 1.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(centre, r * 0.7, r * 0.7);
}

} // namespace tolmaren::game::games::four
