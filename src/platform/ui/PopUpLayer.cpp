/*
 * Keeps pop-ups in m_popUps from oldest to newest; the last live entry is the active one. Adding,
 * removing or destroying a pop-up changes that list, and markActive() then tells the pop-ups and
 * listeners which is on top. The layer takes its size from its parent item through followParent().
 */
#include "platform/ui/PopUpLayer.h"

#include "platform/ui/IPopUp.h"

namespace tolmaren::platform {

namespace {
QPointer<PopUpLayer> &current()
{
    // The guarded pointer turns null when the layer is destroyed, so instance() does not return a
    // dead one.
    static QPointer<PopUpLayer> l;
    return l;
}
constexpr qreal LAYER_Z = 1000;
} // namespace

PopUpLayer *PopUpLayer::instance()
{
    return current();
}

void PopUpLayer::setInstance(PopUpLayer *layer)
{
    current() = layer;
}

PopUpLayer::PopUpLayer(QQuickItem *parent)
    : QQuickItem(parent)
{
    setZ(LAYER_Z);
    // The base constructor sets the parent item before this class's itemChange() can be reached,
    // so the first follow is asked for here.
    followParent();
}

PopUpLayer::~PopUpLayer() = default;

void PopUpLayer::addPopUp(QQuickItem *popUp)
{
    if (!popUp)
        return;
    QQuickItem *before = activePopUp();
    m_popUps.removeAll(popUp);
    m_popUps.append(popUp);
    popUp->setParent(this);
    popUp->setParentItem(this);
    popUp->setZ(m_popUps.size());
    popUp->setVisible(true);
    connect(popUp, &QObject::destroyed, this, [this] {
        // The entry already reads null when destroyed() is sent, so null entries are what to
        // remove.
        m_popUps.removeAll(nullptr);
        markActive();
    });
    if (before != popUp)
        markActive();
}

void PopUpLayer::markActive()
{
    QQuickItem *top = activePopUp();
    for (QQuickItem *p : popUps())
        if (auto *popUp = dynamic_cast<IPopUp *>(p))
            popUp->setActive(p == top);
    emit activePopUpChanged();
}

void PopUpLayer::centerPopUp(QQuickItem *popUp)
{
    if (!popUp)
        return;
    // Rounded to whole pixels: in a layer 801 wide a pop-up 200 wide goes to x 301, from 300.5.
    popUp->setPosition(QPointF(qRound((width() - popUp->width()) / 2), qRound((height() - popUp->height()) / 2)));
}

void PopUpLayer::removePopUp(QQuickItem *popUp)
{
    if (!popUp || !m_popUps.contains(popUp))
        return;
    QQuickItem *before = activePopUp();
    m_popUps.removeAll(popUp);
    popUp->setVisible(false);
    popUp->setParentItem(nullptr);
    // Deleted from the event loop, so a pop-up may ask for its removal from its own handler.
    popUp->deleteLater();
    if (before != activePopUp())
        markActive();
}

QList<QQuickItem *> PopUpLayer::popUps() const
{
    QList<QQuickItem *> l;
    for (const auto &p : m_popUps)
        if (p)
            l.append(p);
    return l;
}

QQuickItem *PopUpLayer::activePopUp() const
{
    for (auto it = m_popUps.crbegin(); it != m_popUps.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

void PopUpLayer::followParent()
{
    for (const auto &c : m_parentConnections)
        disconnect(c);
    m_parentConnections.clear();
    QQuickItem *p = parentItem();
    if (!p)
        return;
    setSize(p->size());
    m_parentConnections << connect(p, &QQuickItem::widthChanged, this, [this, p] { setWidth(p->width()); })
                        << connect(p, &QQuickItem::heightChanged, this, [this, p] { setHeight(p->height()); });
}

void PopUpLayer::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemParentHasChanged)
        followParent();
}

} // namespace tolmaren::platform
