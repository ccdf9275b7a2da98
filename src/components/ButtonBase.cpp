/*
 * Turns pointer, hover and Space key events into pressed and hovered flags, from which
 * currentSkinState() derives the skin state. Both private setters end in invalidateSkinState(), so
 * the skin follows each change. Mouse release, key release and direct calls meet in click(), which
 * runs the subclass hook and then emits clicked().
 */
#include "components/ButtonBase.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tolmaren::components {

ButtonBase::ButtonBase(QQuickItem *parent)
    : SkinnableComponent(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    addSkinPart(QStringLiteral("labelDisplay"));
    addSkinPart(QStringLiteral("iconDisplay"));
    setSkinState(QStringLiteral("up"));
}

void ButtonBase::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    emit labelChanged();
}

void ButtonBase::click()
{
    if (!isEnabled())
        return;
    // The hook goes first so that handlers of clicked() see the subclass's new state, such as a
    // toggled check box.
    buttonClicked();
    emit clicked();
}

QString ButtonBase::currentSkinState() const
{
    if (!isEnabled())
        return QStringLiteral("disabled");
    // A press dragged off the control leaves "down" though m_pressed stays true; dragging back
    // restores it.
    if (m_pressed && m_pressInside)
        return QStringLiteral("down");
    if (m_hovered)
        return QStringLiteral("over");
    return QStringLiteral("up");
}

void ButtonBase::invalidateSkinState()
{
    setSkinState(currentSkinState());
}

void ButtonBase::setPressed(bool pressed, bool inside)
{
    // Looks at m_pressed alone: a drag across the edge updates the skin but emits no
    // pressedChanged().
    const bool changed = pressed != m_pressed;
    m_pressed = pressed;
    m_pressInside = inside;
    if (changed)
        emit pressedChanged();
    invalidateSkinState();
}

void ButtonBase::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
    invalidateSkinState();
}

void ButtonBase::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    setPressed(true, true);
}

void ButtonBase::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed)
        setPressed(true, contains(event->position()));
}

void ButtonBase::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    const bool inside = contains(event->position());
    // The press is cleared before click(), so click handlers already read pressed() as false;
    // hence the two copies above.
    setPressed(false, false);
    if (wasPressed && inside)
        click();
}

void ButtonBase::mouseUngrabEvent()
{
    // Losing the grab in mid-press ends the press without a click.
    if (m_pressed)
        setPressed(false, false);
}

void ButtonBase::hoverEnterEvent(QHoverEvent *)
{
    setHovered(true);
}

void ButtonBase::hoverLeaveEvent(QHoverEvent *)
{
    setHovered(false);
}

void ButtonBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isEnabled()) {
        setPressed(true, true);
        event->accept();
        return;
    }
    event->ignore();
}

void ButtonBase::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat events are skipped, so holding Space gives one click, on the real release.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_pressed) {
        setPressed(false, false);
        click();
        event->accept();
        return;
    }
    event->ignore();
}

void ButtonBase::itemChange(ItemChange change, const ItemChangeData &data)
{
    SkinnableComponent::itemChange(change, data);
    if (change == ItemEnabledHasChanged) {
        // Disabling cancels a press, so the release that follows does not click.
        if (!isEnabled() && m_pressed)
            setPressed(false, false);
        invalidateSkinState();
    }
}

} // namespace tolmaren::components
