/*
 * Draws the ring and decides when it turns. A change of visibility or scene leads to
 * updateRunning(), which joins or leaves the shared frame ticker; each fifth tick moves the bright
 * spoke on by one and asks for a repaint. The subscription in m_frames doubles as the running
 * state, so the two cannot disagree.
 */
#include "creative/player/content/element/view/components/LoadingAnimation.h"

#include "platform/core/FrameTicker.h"

#include <QPainter>

#include <cmath>

namespace tolmaren::creative::player::content::element::view::components {

LoadingAnimation::LoadingAnimation(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setImplicitSize(SIZE, SIZE);
    setAntialiasing(true);
}

LoadingAnimation::~LoadingAnimation()
{
    if (m_frames)
        platform::FrameTicker::instance().remove(m_frames);
}

void LoadingAnimation::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateRunning();
}

void LoadingAnimation::updateRunning()
{
    const bool shown = isVisible() && window();
    // Visibility and scene changes can both report the same state; without this check a second
    // subscription would replace m_frames and the first could no longer be removed.
    if (shown == running())
        return;
    if (shown) {
        m_frameCount = 0;
        m_frames = platform::FrameTicker::instance().onFrame(this, [this] { onFrame(); });
    } else {
        platform::FrameTicker::instance().remove(m_frames);
        m_frames = {};
    }
    emit runningChanged();
}

void LoadingAnimation::onFrame()
{
    if (++m_frameCount % FRAMES_PER_STEP != 0)
        return;
    m_step = (m_step + 1) % SPOKES;
    update();
    emit stepChanged();
}

void LoadingAnimation::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double side = std::min(width(), height());
    if (side <= 0)
        return;
    painter->translate(width() / 2, height() / 2);
    const double outer = side * 0.42;
    const double inner = side * 0.2;
    QPen pen(Qt::white);
    pen.setWidthF(side * 0.07);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < SPOKES; ++i) {
        // The bright spoke, then a fading tail behind it.
        const int behind = (m_step - i + SPOKES) % SPOKES;
        QColor c(Qt::white);
        // With m_step 2, spoke 11 is 3 behind and gets alpha 0.64; from 7 behind on, the floor of
        // 0.2 holds.
        c.setAlphaF(float(std::max(0.2, 1.0 - behind * 0.12)));
        pen.setColor(c);
        painter->setPen(pen);
        painter->save();
        painter->rotate(360.0 * i / SPOKES);
        painter->drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter->restore();
    }
}

} // namespace tolmaren::creative::player::content::element::view::components
