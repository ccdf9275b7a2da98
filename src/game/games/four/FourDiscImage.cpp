#include "game/games/four/FourDiscImage.h"

#include "game/games/four/Board.h"

#include <QPainter>
#include <QRadialGradient>

namespace tolmaren::game::games::four {

FourDiscImage::FourDiscImage(QQuickItem *parent)
    : CellPicture(parent)
{
}

// Our own discs: seat 0 a deep red, seat 1 a warm yellow, each with a rim
// and a soft light; the glowing variant adds a bright halo around it.
void FourDiscImage::paint(QPainter *painter)
{
    if (color() != Board::BLACK && color() != Board::WHITE)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2, height() / 2);
    if (glow()) {
        const double glowR = width() / 2;
        QRadialGradient halo(centre, glowR);
        halo.setColorAt(0.6, QColor(255, 255, 210, 255));
        halo.setColorAt(0.8, QColor(255, 240, 120, 170));
        halo.setColorAt(1.0, QColor(255, 230, 80, 0));
        painter->setPen(Qt::NoPen);
        painter->setBrush(halo);
        painter->drawEllipse(centre, glowR, glowR);
    }
    const bool black = color() == Board::BLACK;
    const QColor base = black ? QColor(196, 30, 42) : QColor(250, 204, 40);
    const double r = (glow() ? width() * PLAIN_SHARE : width()) / 2 - 1;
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
