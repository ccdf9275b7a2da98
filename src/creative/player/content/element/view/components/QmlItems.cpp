/*
 * Splits the making of an item in two, so that its bindings find their object from the start.
 * create() takes the compiled component from component(), begins the item, writes the value, sets
 * its owner and parents, and only then completes it. The component and the property index stay
 * cached until the engine changes.
 */
#include "creative/player/content/element/view/components/QmlItems.h"

#include "platform/ui/SkinnableComponent.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace tolmaren::creative::player::content::element::view::components {

QmlItems::QmlItems(const QString &pathUnderSrc, const QByteArray &property)
    : m_path(pathUnderSrc)
    , m_property(property)
{
}

QQmlComponent *QmlItems::component(QQmlEngine *engine)
{
    // The component is a child of its engine and dies with it; the QPointers then turn null, so a
    // new engine at the same address is not mistaken for the old one.
    if (m_engine != engine || !m_component) {
        delete m_component.data();
        m_component = new QQmlComponent(engine, platform::SkinnableComponent::moduleUrl(m_path),
                                        QQmlComponent::PreferSynchronous, engine);
        m_engine = engine;
        m_propertyIndex = -1;
    }
    return m_component;
}

QQuickItem *QmlItems::create(QQuickItem *parent, QObject *value, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = m_path + QStringLiteral(": ") + why;
        return nullptr;
    };
    QQmlEngine *engine = platform::SkinnableComponent::engine();
    if (!engine || !parent)
        return fail(QStringLiteral("no QML engine or parent"));
    QQmlComponent *c = component(engine);
    QObject *object = c->isReady() ? c->beginCreate(engine->rootContext()) : nullptr;
    auto *item = qobject_cast<QQuickItem *>(object);
    // Every item of the file has the property at the same index.
    if (item && m_propertyIndex < 0)
        m_propertyIndex = item->metaObject()->indexOfProperty(m_property.constData());
    if (!item || m_propertyIndex < 0) {
        if (object) {
            // A creation once begun has to be completed, even when the object is thrown away.
            c->completeCreate();
            delete object;
        }
        return fail(item ? QStringLiteral("no property ") + QString::fromLatin1(m_property)
                         : QStringLiteral("makes no item: ") + c->errorString().trimmed());
    }
    item->metaObject()->property(m_propertyIndex).write(item, QVariant::fromValue(value));
    // Ownership is fixed to C++, so the QML garbage collector leaves the item to its parent.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(parent);
    item->setParentItem(parent);
    c->completeCreate();
    return item;
}

} // namespace tolmaren::creative::player::content::element::view::components
