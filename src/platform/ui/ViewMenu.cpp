/*
 * Holds the menu's items and shows or hides the menu with its open flag; opening with an empty
 * list leaves it closed.
 */
#include "platform/ui/ViewMenu.h"

namespace tolmaren::platform {

ViewMenu::ViewMenu(QQuickItem *parent)
    : SkinnableComponent(parent)
{
    setSkinPath(QStringLiteral("platform/ui/ViewMenuSkin.qml"));
    setVisible(false);
    setZ(500);
}

QStringList ViewMenu::labels() const
{
    QStringList l;
    for (const ViewMenuItem &item : m_items)
        l << item.label;
    return l;
}

void ViewMenu::open(const QList<ViewMenuItem> &items)
{
    m_items = items;
    emit itemsChanged();
    setOpen(!m_items.isEmpty());
}

void ViewMenu::close()
{
    setOpen(false);
}

void ViewMenu::trigger(int index)
{
    if (!m_open || index < 0 || index >= m_items.size())
        return;
    // Copied before closing, because handlers of isOpenChanged or the action itself may call
    // open() and replace m_items.
    const std::function<void()> run = m_items.at(index).trigger;
    close();
    if (run)
        run();
}

void ViewMenu::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    setVisible(open);
    emit isOpenChanged();
}

} // namespace tolmaren::platform
