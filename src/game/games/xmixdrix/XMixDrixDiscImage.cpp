#include "game/games/xmixdrix/XMixDrixDiscImage.h"

#include "game/games/xmixdrix/Board.h"

#include <QPainter>

namespace tolmaren::game::games::xmixdrix {

XMixDrixDiscImage::XMixDrixDiscImage(QQuickItem *parent)
    : CellPicture(parent)
{
}

// Our own marks: a coral X and a teal O with round ends; glowing, the cell
// lights up behind a brighter mark.
void XMixDrixDiscImage::paint(QPainter *painter)
{
    if (color() != Board::X && color() != Board::O)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, width(), height());
    const bool x = color() == Board::X;
    const QColor ink = x ? QColor(255, 96, 80) : QColor(50, 210, 190);
    if (glow()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 236, 130, 200));
        painter->drawRoundedRect(box.adjusted(4, 4, -4, -4), 16, 16);
    }
    const QRectF mark = box.adjusted(30, 32, -30, -32);
    QPen pen(glow() ? ink.darker(130) : ink, 16, Qt::SolidLine, Qt::RoundCap);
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
