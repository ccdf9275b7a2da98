#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

class QObject;
class QQmlComponent;
class QQmlEngine;
class QQuickItem;

namespace tolmaren::creative::player::content::element::view::components {

// Items of one QML file of the module, made with the application's engine:
// the file is compiled once per engine, and each item gets the object its
// bindings read (the file's property of that name) before they first run.
class QmlItems
{
public:
    QmlItems(const QString &pathUnderSrc, const QByteArray &property);

    // An item owned by the parent, in the parent item. Null without an
    // engine or parent, or when the file makes no such item; error says why.
    QQuickItem *create(QQuickItem *parent, QObject *value, QString *error = nullptr);

private:
    QQmlComponent *component(QQmlEngine *engine);

    QString m_path;
    QByteArray m_property;
    QPointer<QQmlEngine> m_engine;
    QPointer<QQmlComponent> m_component;
    int m_propertyIndex = -1;
};

} // namespace tolmaren::creative::player::content::element::view::components
