/*
 * Loads a QML skin into a host item and keeps the host's size, state and part pointers in step
 * with it. createSkin() is entered from itemChange() or componentComplete(), once the item has
 * both a window and a finished declaration. It builds the object, ties the sizes, applies the
 * stored state, finds the parts and then runs the completion hook. A later state change searches
 * the parts again, since a state may replace them.
 */
#include "platform/ui/SkinnableComponent.h"

#include "log/Logger.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQmlProperty>
#include <QSet>

namespace tolmaren::platform {

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::platform::SkinnableComponent"));
    return l;
}

// Held weakly: engine() turns null once the engine is destroyed, and createSkin() then reports an
// error instead of using a dangling pointer.
QPointer<QQmlEngine> &theEngine()
{
    static QPointer<QQmlEngine> e;
    return e;
}

// Depth-first through both trees: declared QML children are QObject
// children, while items made by repeaters or loaders may only be child items.
QObject *findNamed(QObject *root, const QString &name, QSet<QObject *> &seen)
{
    if (!root || seen.contains(root))
        return nullptr;
    // An item is often both a QObject child and a child item; recording it keeps it from being
    // searched twice.
    seen.insert(root);
    if (root->objectName() == name)
        return root;
    // A web view's insides are the engine's own objects, never skin parts
    // (and not all of them carry the type information checks rely on).
    if (root->inherits("tolmaren::platform::web::WebEngineItem"))
        return nullptr;
    for (QObject *child : root->children())
        if (QObject *found = findNamed(child, name, seen))
            return found;
    if (auto *item = qobject_cast<QQuickItem *>(root))
        for (QQuickItem *child : item->childItems())
            if (QObject *found = findNamed(child, name, seen))
                return found;
    return nullptr;
}
} // namespace

void SkinnableComponent::setEngine(QQmlEngine *engine)
{
    theEngine() = engine;
}

QQmlEngine *SkinnableComponent::engine()
{
    return theEngine();
}

// "platform/ui/ViewMenuSkin.qml" becomes "qrc:/Tolmaren/platform/ui/ViewMenuSkin.qml".
QUrl SkinnableComponent::moduleUrl(const QString &pathUnderSrc)
{
    return QUrl(QStringLiteral("qrc:/Tolmaren/") + pathUnderSrc);
}

SkinnableComponent::SkinnableComponent(QQuickItem *parent)
    : QQuickItem(parent)
{
}

SkinnableComponent::~SkinnableComponent()
{
    // The subclass is gone: no hook may run while the skin is torn down.
    m_destroying = true;
    for (Part &p : m_parts)
        disconnect(p.destroyed);
    delete m_skin.data();
}

void SkinnableComponent::setSkinPath(const QString &pathUnderSrc)
{
    m_skinSource = moduleUrl(pathUnderSrc);
}

void SkinnableComponent::addSkinPart(const QString &name, bool required)
{
    m_parts.push_back(Part{name, required, nullptr, {}});
}

// A state set before the skin exists is only stored; createSkin() applies it later.
void SkinnableComponent::setSkinState(const QString &state)
{
    if (state == m_skinState)
        return;
    m_skinState = state;
    applySkinState();
    emit skinStateChanged();
}

QObject *SkinnableComponent::part(const QString &name) const
{
    for (const Part &p : m_parts)
        if (p.name == name)
            return p.instance;
    return nullptr;
}

QStringList SkinnableComponent::partNames() const
{
    QStringList names;
    for (const Part &p : m_parts)
        names << p.name;
    return names;
}

bool SkinnableComponent::createSkin()
{
    if (m_skin)
        return true;
    // Refuses a call made from within the skin's own creation, one during destruction, and one
    // after a failed load, which is thus reported once and not retried.
    if (m_creating || m_destroying || !m_skinError.isEmpty())
        return false;
    if (m_skinSource.isEmpty()) {
        fail(QStringLiteral("no skin named"));
        return false;
    }
    QQmlEngine *eng = engine();
    if (!eng) {
        fail(QStringLiteral("no QML engine set for skin ") + m_skinSource.toString());
        return false;
    }

    m_creating = true;
    QQmlComponent component(eng, m_skinSource, QQmlComponent::PreferSynchronous);
    if (component.isError() || !component.isReady()) {
        m_creating = false;
        fail(QStringLiteral("skin ") + m_skinSource.toString() + QStringLiteral(" does not load: ") + component.errorString().trimmed());
        return false;
    }
    // Creation is split in two so that hostComponent and the parent item are set before
    // completeCreate() evaluates the skin's bindings, which may read them.
    QObject *object = component.beginCreate(eng->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        // A begun creation has to be completed even for an object that is about to be deleted.
        component.completeCreate();
        delete object;
        m_creating = false;
        fail(QStringLiteral("skin ") + m_skinSource.toString() + QStringLiteral(" is not an Item"));
        return false;
    }
    // Without this the QML garbage collector could claim the skin; its lifetime belongs to this
    // item.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    QQmlProperty host(item, QStringLiteral("hostComponent"));
    if (host.isValid())
        host.write(QVariant::fromValue(static_cast<QObject *>(this)));
    item->setParentItem(this);
    component.completeCreate();
    m_skin = item;
    m_creating = false;

    followSkinSize();
    applySkinState();
    findSkinParts();
    emit skinChanged();

    QStringList missing;
    for (const Part &p : m_parts)
        if (p.required && !p.instance)
            missing << p.name;
    // A missing part is reported but the skin stays, so the completion hook below still runs and
    // must expect null from part().
    if (!missing.isEmpty())
        fail(QStringLiteral("required skin part missing in ") + m_skinSource.toString() + QStringLiteral(": ") + missing.join(u", "));

    if (!m_completed && m_skin) {
        m_completed = true;
        onCreationComplete();
        emit creationComplete();
    }
    return bool(m_skin);
}

// Compares each declared part with what the skin holds now. If "title" was A and is now B,
// partRemoved runs with A, then partAdded with B; an unchanged or still absent part triggers no
// hook.
void SkinnableComponent::findSkinParts()
{
    if (m_destroying)
        return;
    for (Part &p : m_parts) {
        QObject *found = m_skin ? findInSkin(p.name) : nullptr;
        if (found == p.instance)
            continue;
        if (p.instance)
            dropPart(p);
        if (found) {
            p.instance = found;
            const QString name = p.name;
            // The handler looks the part up by name because a reference into m_parts would dangle
            // if the vector grew. QPointer is already cleared when destroyed() is emitted, hence
            // the isNull() test. By then the object is a bare QObject, so partRemoved must not
            // cast it to its former type or use it as such.
            p.destroyed = connect(found, &QObject::destroyed, this, [this, name](QObject *gone) {
                for (Part &q : m_parts)
                    if (q.name == name && (q.instance.isNull() || q.instance.data() == gone)) {
                        q.instance = nullptr;
                        disconnect(q.destroyed);
                        if (!m_destroying)
                            partRemoved(name, gone);
                    }
            });
            partAdded(p.name, found);
        }
    }
}

void SkinnableComponent::dropPart(Part &p)
{
    QObject *old = p.instance;
    disconnect(p.destroyed);
    // Cleared before the hook, so part() already returns null inside partRemoved.
    p.instance = nullptr;
    partRemoved(p.name, old);
}

QObject *SkinnableComponent::findInSkin(const QString &name) const
{
    QSet<QObject *> seen;
    return findNamed(m_skin, name, seen);
}

void SkinnableComponent::partAdded(const QString &, QObject *) {}
void SkinnableComponent::partRemoved(const QString &, QObject *) {}
void SkinnableComponent::onCreationComplete() {}

void SkinnableComponent::fail(const QString &message)
{
    // Stored before the signal so that a skinFailed handler can read skinError().
    m_skinError = message;
    logger()->error(this, QStringLiteral("createSkin"), message);
    emit skinFailed(message);
}

bool SkinnableComponent::skinHasState(const QString &state) const
{
    QQmlListReference states(m_skin, "states");
    for (qsizetype i = 0; i < states.count(); ++i)
        if (QObject *s = states.at(i); s && s->property("name").toString() == state)
            return true;
    return false;
}

void SkinnableComponent::applySkinState()
{
    if (!m_skin)
        return;
    // A skin without the state shows its base look rather than a QML warning.
    if (m_skinState.isEmpty() || skinHasState(m_skinState)) {
        m_skin->setState(m_skinState);
    } else {
        // Logged only for a skin that defines some states; one with none at all is taken as
        // stateless by design.
        if (logger()->isDebug() && QQmlListReference(m_skin, "states").count() > 0)
            logger()->debug(this, QStringLiteral("skinState"), QStringLiteral("skin has no state ") + m_skinState);
        m_skin->setState(QString());
    }
    // A state may make or drop parts.
    if (!m_creating)
        findSkinParts();
}

// Sizes flow both ways: the skin's implicit size becomes the host's, while the host's actual size
// is imposed on the skin, here at first and in geometryChange() afterwards.
void SkinnableComponent::followSkinSize()
{
    QQuickItem *s = m_skin;
    auto implicitFromSkin = [this, s] {
        setImplicitSize(s->implicitWidth(), s->implicitHeight());
    };
    connect(s, &QQuickItem::implicitWidthChanged, this, implicitFromSkin);
    connect(s, &QQuickItem::implicitHeightChanged, this, implicitFromSkin);
    implicitFromSkin();
    s->setSize(size());
}

void SkinnableComponent::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // An item declared in QML can join a window before its properties are set; componentComplete()
    // makes the skin in that case. The window is null when the item leaves a scene.
    if (change == ItemSceneChange && data.window && !m_skin && isComponentComplete())
        createSkin();
}

void SkinnableComponent::componentComplete()
{
    QQuickItem::componentComplete();
    if (window() && !m_skin)
        createSkin();
}

void SkinnableComponent::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_skin)
        m_skin->setSize(newGeometry.size());
}

} // namespace tolmaren::platform
