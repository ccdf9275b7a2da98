/*
 * Listens to the size of the target and to the item's own place and size, and answers each change
 * by running apply() again.
 */
#include "platform/ui/ItemFill.h"

#include <QQuickItem>

namespace tolmaren::platform {

namespace {
ItemFill *fillOf(const QQuickItem *item)
{
    // The filler is found as a direct child of the item, so no separate record is kept.
    return item ? item->findChild<ItemFill *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

void ItemFill::fill(QQuickItem *item)
{
    if (!item || !item->parentItem() || fillOf(item))
        return;
    new ItemFill(item, item->parentItem());
}

void ItemFill::release(QQuickItem *item)
{
    delete fillOf(item);
}

bool ItemFill::fills(const QQuickItem *item)
{
    return fillOf(item) != nullptr;
}

ItemFill::ItemFill(QQuickItem *item, QQuickItem *target)
    : QObject(item)
    , m_item(item)
    , m_target(target)
{
    for (auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged}) {
        connect(target, signal, this, &ItemFill::apply);
        connect(item, signal, this, &ItemFill::apply);
    }
    for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged})
        connect(item, signal, this, &ItemFill::apply);
    apply();
}

void ItemFill::apply()
{
    if (!m_target)
        return;
    // These setters fire the signals that call apply() again; the repeat sets equal values, which
    // fire nothing, so it ends.
    m_item->setPosition(QPointF(0, 0));
    m_item->setSize(m_target->size());
}

} // namespace tolmaren::platform
