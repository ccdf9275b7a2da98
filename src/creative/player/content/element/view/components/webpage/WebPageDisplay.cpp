#include "creative/player/content/element/view/components/webpage/WebPageDisplay.h"

#include "creative/player/content/element/view/components/webpage/IWebPageDisplay.h"
#include "creative/player/content/element/view/components/webpage/WebPageDisplayFactory.h"

namespace tolmaren::creative::player::content::element::view::components {

using webpage::IWebPageDisplay;
using webpage::WebPageDisplayFactory;

WebPageDisplay::WebPageDisplay(QQuickItem *parent)
    : platform::SkinnableComponent(parent)
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/components/webpage/WebPageDisplaySkin.qml"));
}

WebPageDisplay::~WebPageDisplay()
{
    delete m_display.data();
}

void WebPageDisplay::onCreationComplete()
{
    createChildren();
}

void WebPageDisplay::createChildren()
{
    IWebPageDisplay *display = WebPageDisplayFactory::createDisplay();
    display->setParent(this);
    display->setSize(size());
    display->setOffsetX(offsetX);
    display->setOffsetY(offsetY);
    display->setZoom(zoom);
    display->setParentItem(this);
    // Below the skin, which holds the loading indicator.
    if (skin())
        display->stackBefore(skin());
    m_display = display;
    if (display->isLoadable()) {
        m_hasLoadingIndicator = true;
        // Shown while there is an address to load: without one it would
        // wait for a completion that never comes.
        m_loadingIndicatorVisible = !m_url.isEmpty();
        connect(display, &IWebPageDisplay::complete, this, &WebPageDisplay::onComplete);
    }
    emit displayChanged();
    emit loadingIndicatorVisibleChanged();
    if (!m_url.isEmpty())
        display->setLocation(m_url);
}

void WebPageDisplay::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    platform::SkinnableComponent::geometryChange(newGeometry, oldGeometry);
    if (m_display)
        m_display->setSize(newGeometry.size());
}

void WebPageDisplay::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    m_isLoaded = false;
    if (!m_display)
        return;
    showLoadingIndicator(true);
    m_display->setLocation(url);
}

void WebPageDisplay::reload()
{
    if (m_display)
        m_display->reload();
}

void WebPageDisplay::stop()
{
    if (m_display)
        m_display->stop();
    m_url = QString();
    // The page may stay drawn a while (a fade-out) but it is over: a start
    // right after loads the address afresh, and nothing waits for it.
    m_isLoaded = false;
    showLoadingIndicator(false);
}

void WebPageDisplay::release()
{
    if (m_display)
        m_display->release();
    m_isLoaded = false;
    showLoadingIndicator(false);
}

void WebPageDisplay::onComplete(bool ok)
{
    showLoadingIndicator(false);
    m_isLoaded = ok && !m_url.isEmpty();
}

void WebPageDisplay::showLoadingIndicator(bool visible)
{
    if (!m_hasLoadingIndicator || visible == m_loadingIndicatorVisible)
        return;
    m_loadingIndicatorVisible = visible;
    emit loadingIndicatorVisibleChanged();
}

} // namespace tolmaren::creative::player::content::element::view::components
