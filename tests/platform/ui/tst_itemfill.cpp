/*
 * Checks ItemFill on plain QQuickItem objects, with no window or scene. The first slot takes one
 * item through the whole cycle of filling, resizing the parent, moving the item by hand and
 * releasing it; the second tries the calls that have nothing to fill. Each slot builds its own
 * items.
 */
#include "platform/ui/ItemFill.h"
#include "support/TestMain.h"

#include <QQuickItem>

using tolmaren::platform::ItemFill;

class TestItemFill : public QObject
{
    Q_OBJECT
private slots:
    // The item covers its parent, follows it and is held there against its
    // own moves; once released it stays where it stands.
    void fillsFollowsAndLetsGo()
    {
        QQuickItem parent;
        parent.setSize(QSizeF(100, 80));
        auto *item = new QQuickItem(&parent);
        item->setPosition(QPointF(5, 6));
        item->setSize(QSizeF(10, 10));

        ItemFill::fill(item);
        QVERIFY(ItemFill::fills(item));
        QCOMPARE(QRectF(item->position(), item->size()), QRectF(0, 0, 100, 80));
        parent.setWidth(120);
        parent.setHeight(90);
        QCOMPARE(item->size(), QSizeF(120, 90));
        item->setX(7);
        item->setHeight(3);
        QCOMPARE(QRectF(item->position(), item->size()), QRectF(0, 0, 120, 90));
        // A second fill adds nothing.
        ItemFill::fill(item);
        // The search covers the item's QObject children, so the filler has to be parented to the
        // item it fills.
        QCOMPARE(item->findChildren<ItemFill *>().size(), 1);

        ItemFill::release(item);
        QVERIFY(!ItemFill::fills(item));
        // The item keeps the 120 of its last fill although the parent shrinks to 50.
        parent.setWidth(50);
        QCOMPARE(item->width(), 120.0);
        item->setX(7);
        QCOMPARE(item->x(), 7.0);
    }

    void nothingWithoutParent()
    {
        QQuickItem item;
        ItemFill::fill(&item);
        QVERIFY(!ItemFill::fills(&item));
        ItemFill::release(&item);
        ItemFill::release(nullptr);
    }
};

TOLMAREN_TEST_MAIN(TestItemFill)
#include "tst_itemfill.moc"
