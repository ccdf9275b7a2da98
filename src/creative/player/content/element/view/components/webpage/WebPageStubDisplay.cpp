/*
 * Stands in for a web page with a QML look that reads its address and message from this object,
 * passed to it as "host". The look is created when the display first joins a scene and then
 * resized with it. Setters emit only on a real change, and openLink passes acceptable addresses to
 * a replaceable process-wide opener.
 */
#include "creative/player/content/element/view/components/webpage/WebPageStubDisplay.h"

#include "log/Logger.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/web/WebEngine.h"

#include <QDesktopServices>
#include <QQmlComponent>
#include <QQmlEngine>

namespace tolmaren::creative::player::content::element::view::components::webpage {

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(
        QStringLiteral("tolmaren::creative::player::content::element::view::components::webpage::WebPageStubDisplay"));
    return l;
}

WebPageStubDisplay::UrlOpener &opener()
{
    static WebPageStubDisplay::UrlOpener o = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return o;
}
} // namespace

WebPageStubDisplay::WebPageStubDisplay(QQuickItem *parent)
    : IWebPageDisplay(parent)
{
}

WebPageStubDisplay::~WebPageStubDisplay()
{
    delete m_content.data();
}

void WebPageStubDisplay::setLocation(const QString &location)
{
    if (location == m_location)
        return;
    m_location = location;
    emit locationChanged();
}

void WebPageStubDisplay::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}

void WebPageStubDisplay::openLink(const QString &text)
{
    // The text comes from the look, so surrounding spaces are trimmed before parsing, and an
    // address that WebEngine does not count as loadable is ignored.
    const QUrl url(text.trimmed());
    if (!platform::web::WebEngine::isLoadable(url))
        return;
    // An empty opener turns taps into no-ops instead of throwing.
    if (const UrlOpener &open = opener())
        open(url);
}

void WebPageStubDisplay::setUrlOpener(UrlOpener o)
{
    opener() = std::move(o);
}

void WebPageStubDisplay::itemChange(ItemChange change, const ItemChangeData &data)
{
    IWebPageDisplay::itemChange(change, data);
    // The look outlives leaving the scene, so rejoining reuses it; if creation failed, m_content
    // is still null and the next join tries again.
    if (change == ItemSceneChange && data.window && !m_content)
        createChildren();
}

void WebPageStubDisplay::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    IWebPageDisplay::geometryChange(newGeometry, oldGeometry);
    if (m_content)
        m_content->setSize(newGeometry.size());
}

void WebPageStubDisplay::createChildren()
{
    QQmlEngine *engine = platform::SkinnableComponent::engine();
    if (!engine)
        return;
    QQmlComponent component(engine,
                            platform::SkinnableComponent::moduleUrl(
                                QStringLiteral("creative/player/content/element/view/components/webpage/WebPageStubDisplayContent.qml")),
                            QQmlComponent::PreferSynchronous);
    // The host is given as an initial property so that bindings can use it from their first
    // evaluation. A component that is not ready at this point is treated as failed, not waited
    // for.
    QObject *made = component.isReady()
        ? component.createWithInitialProperties({{QStringLiteral("host"), QVariant::fromValue(this)}})
        : nullptr;
    auto *content = qobject_cast<QQuickItem *>(made);
    // Also reached when the root object was created but is not a QQuickItem, hence the delete,
    // which does nothing on null.
    if (!content) {
        delete made;
        logger()->error(this, QStringLiteral("createChildren"), QStringLiteral("stub does not load: ") + component.errorString().trimmed());
        return;
    }
    // Keeps the QML garbage collector from deleting the item while this display still holds it.
    QQmlEngine::setObjectOwnership(content, QQmlEngine::CppOwnership);
    content->setParent(this);
    content->setParentItem(this);
    // Earlier geometry changes found no content to resize, so the current size is applied here.
    content->setSize(size());
    m_content = content;
}

} // namespace tolmaren::creative::player::content::element::view::components::webpage
