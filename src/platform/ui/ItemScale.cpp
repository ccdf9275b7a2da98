/*
 * Scales the item's matrix by separate x and y factors; setScale() asks for an update only when a
 * factor changed, so equal values cost no repaint.
 */
#include "platform/ui/ItemScale.h"

#include <QMatrix4x4>

namespace tolmaren::platform {

ItemScale::ItemScale(QObject *parent)
    : QQuickTransform(parent)
{
}

void ItemScale::setScale(qreal xScale, qreal yScale)
{
    if (xScale == m_xScale && yScale == m_yScale)
        return;
    m_xScale = xScale;
    m_yScale = yScale;
    update();
}

void ItemScale::applyTo(QMatrix4x4 *matrix) const
{
    matrix->scale(float(m_xScale), float(m_yScale));
}

} // namespace tolmaren::platform
