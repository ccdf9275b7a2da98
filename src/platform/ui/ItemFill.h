#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;

namespace tolmaren::platform {

// Keeps an item on the whole of its parent item, as a fill anchor does: the
// item takes the parent's size at (0, 0), follows it, and goes back to it
// whenever its own place or size is set otherwise. It lives as the item's
// child; release() (or the item's end) lets the item go where it stands.
class ItemFill : public QObject
{
    Q_OBJECT
public:
    // Fills the item's present parent item; does nothing without one or
    // when the item fills already.
    static void fill(QQuickItem *item);
    static void release(QQuickItem *item);
    static bool fills(const QQuickItem *item);

private:
    ItemFill(QQuickItem *item, QQuickItem *target);
    void apply();

    QQuickItem *m_item;
    QPointer<QQuickItem> m_target;
};

} // namespace tolmaren::platform
