#pragma once

#include "platform/ui/SkinnableComponent.h"
#include "platform/ui/View.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::platform {

// The application's view menu: the items of the shown view, opened on
// request; choosing an item closes the menu and runs it, a tap beside the
// items closes it.
class ViewMenu : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QStringList labels READ labels NOTIFY itemsChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
public:
    explicit ViewMenu(QQuickItem *parent = nullptr);

    QStringList labels() const;
    bool isOpen() const { return m_open; }

    void open(const QList<ViewMenuItem> &items);
    Q_INVOKABLE void close();
    Q_INVOKABLE void trigger(int index);

signals:
    void itemsChanged();
    void isOpenChanged();

private:
    void setOpen(bool open);

    QList<ViewMenuItem> m_items;
    bool m_open = false;
};

} // namespace tolmaren::platform
