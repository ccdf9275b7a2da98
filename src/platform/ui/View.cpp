/*
 * Turns activation changes into signals; m_active is updated first, so handlers see the new
 * isActive(), and repeated calls emit nothing.
 */
#include "platform/ui/View.h"

namespace tolmaren::platform {

View::View(QQuickItem *parent)
    : SkinnableComponent(parent)
{
}

void View::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        emit viewActivate();
    else
        emit viewDeactivate();
}

} // namespace tolmaren::platform
