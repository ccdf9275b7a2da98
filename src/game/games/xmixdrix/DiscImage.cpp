/*
 * Draws a mark with painter strokes and places it by board column and row. The colour and glow
 * setters record state and request a repaint with update(); paint reads that state later, when Qt
 * calls it.
 */
#include "game/games/xmixdrix/DiscImage.h"

#include "game/games/xmixdrix/Board.h"
#include "game/games/xmixdrix/XMixDrixConst.h"

#include <QPainter>

namespace tolmaren::game::games::xmixdrix {

DiscImage::DiscImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setSize(QSizeF(XMixDrixConst::DISC_SIZE_W, XMixDrixConst::DISC_SIZE_H));
}

void DiscImage::setColor(int color)
{
    m_color = color;
    m_hasColor = true;
    // A caller that wants a glowing mark has to call setGlow after setColor, not before.
    m_glow = false;
    update();
}

void DiscImage::setGlow(bool on)
{
    if (m_glow == on)
        return;
    m_glow = on;
    update();
}

void DiscImage::setCol(int col)
{
    // Column 2 stands at 41 + 2 * 174 = 389; the cursor's starting column -1 gives -133.
    setX(XMixDrixConst::BOARD_LEFT_COL + col * XMixDrixConst::BOARD_CELL_SPACING_X);
}

void DiscImage::setRow(int row)
{
    setY(XMixDrixConst::BOARD_TOP_ROW + row * XMixDrixConst::BOARD_CELL_SPACING_Y);
}

// Our own marks: a coral X and a teal O with round ends; glowing, the cell
// lights up behind a brighter mark.
void DiscImage::paint(QPainter *painter)
{
    if (!m_hasColor)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, width(), height());
    const bool x = m_color == Board::X;
    const QColor ink = x ? QColor(255, 96, 80) : QColor(50, 210, 190);
    if (m_glow) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 236, 130, 200));
        painter->drawRoundedRect(box.adjusted(4, 4, -4, -4), 16, 16);
    }
    // Leaves 88 x 89 px of the 148 x 153 item. The O uses half the width for both radii, so it is
    // a circle of radius 44.
    const QRectF mark = box.adjusted(30, 32, -30, -32);
    QPen pen(m_glow ? ink.darker(130) : ink, 16, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    if (x) {
        painter->drawLine(mark.topLeft(), mark.bottomRight());
        painter->drawLine(mark.topRight(), mark.bottomLeft());
    } else {
        painter->drawEllipse(mark.center(), mark.width() / 2, mark.width() / 2);
    }
}

} // namespace tolmaren::game::games::xmixdrix
