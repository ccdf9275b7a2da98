#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>

namespace tolmaren::platform {

// The layer above the application's views on which pop-up windows stand. It
// owns the pop-ups added to it, stacks the newest on top (the active one,
// told so when it is an IPopUp) and lets input through where no pop-up is.
class PopUpLayer : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem *activePopUp READ activePopUp NOTIFY activePopUpChanged)
public:
    // The application's layer; the application sets it, tests set their own.
    static PopUpLayer *instance();
    static void setInstance(PopUpLayer *layer);

    // Covers `parent` and stays above its other children.
    explicit PopUpLayer(QQuickItem *parent = nullptr);
    ~PopUpLayer() override;

    // Puts the pop-up on top, not modal; the layer becomes its owner.
    void addPopUp(QQuickItem *popUp);
    // Places the pop-up, at its present size, in the middle of the layer.
    void centerPopUp(QQuickItem *popUp);
    // Takes the pop-up off the layer and deletes it later.
    void removePopUp(QQuickItem *popUp);

    QList<QQuickItem *> popUps() const;
    QQuickItem *activePopUp() const;

signals:
    void activePopUpChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void followParent();
    // Tells each IPopUp whether it is on top.
    void markActive();

    QList<QPointer<QQuickItem>> m_popUps;
    QList<QMetaObject::Connection> m_parentConnections;
};

} // namespace tolmaren::platform
