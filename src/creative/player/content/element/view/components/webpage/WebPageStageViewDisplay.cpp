/*
 * Shows a page in a native view that is a child of the window's content item, so the display has
 * to copy its own rectangle onto it. Joining a scene creates the view hidden and starts the load;
 * a successful load attaches it, and layout passes keep it in place. A per-frame check requests a
 * new pass when the display has moved relative to the window. m_isLoaded decides whether a layout
 * pass may show the view again.
 */
#include "creative/player/content/element/view/components/webpage/WebPageStageViewDisplay.h"

#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineItem.h"

#include <QQuickWindow>

namespace tolmaren::creative::player::content::element::view::components::webpage {

using platform::web::WebEngine;
using platform::web::WebEngineItem;

WebPageStageViewDisplay::WebPageStageViewDisplay(QQuickItem *parent)
    : IWebPageDisplay(parent)
{
}

WebPageStageViewDisplay::~WebPageStageViewDisplay()
{
    disconnect(m_frames);
    // The native view stands on the stage, not among the display's children.
    delete m_view.data();
}

void WebPageStageViewDisplay::setLocation(const QString &location)
{
    // Setting the same address again does nothing. With no view yet, the address is only stored
    // and getNativeViewReady loads it.
    if (location == m_location)
        return;
    m_location = location;
    m_isLoaded = false;
    if (m_view && !m_view->load(QUrl(m_location)))
        emit complete(false);
}

void WebPageStageViewDisplay::reload()
{
    m_isLoaded = false;
    if (m_view)
        m_view->reload();
}

void WebPageStageViewDisplay::stop()
{
    m_location = QString();
}

void WebPageStageViewDisplay::release()
{
    m_isLoaded = false;
    // The QPointer becomes null here, which is what makes getNativeViewReady create another view;
    // m_location is kept, so that view loads the same address.
    delete m_view.data();
}

bool WebPageStageViewDisplay::isAttached() const
{
    return m_view && m_view->parentItem() && m_view->isVisible();
}

void WebPageStageViewDisplay::getNativeViewReady(bool forAddition)
{
    if (!m_view) {
        m_view = WebEngine::createView(WebEngine::Backend::NativeView);
        m_view->setVisible(false);
        m_view->setEnabled(false);
        connect(m_view, &WebEngineItem::loadFinished, this, &WebPageStageViewDisplay::onLoadFinished);
        // On the stage from the start, hidden: the page loads there, and a
        // view taken out of the window would have to load it again.
        if (QQuickWindow *w = window())
            m_view->setParentItem(w->contentItem());
        if (!m_location.isEmpty() && !m_view->load(QUrl(m_location)))
            emit complete(false);
    } else if (!m_view->parentItem() && window()) {
        m_view->setParentItem(window()->contentItem());
    }
    // Only joining a scene asks for a layout pass; layoutPass itself passes false, being about to
    // place the view anyway.
    if (forAddition)
        polish();
}

void WebPageStageViewDisplay::attach()
{
    if (m_view && window()) {
        if (m_view->parentItem() != window()->contentItem())
            m_view->setParentItem(window()->contentItem());
        m_view->setVisible(true);
    }
}

void WebPageStageViewDisplay::detach()
{
    if (m_view)
        m_view->setVisible(false);
}

void WebPageStageViewDisplay::layoutPass()
{
    getNativeViewReady(false);
    // Brings back a view that detach hid: its page is still loaded, so no loadFinished would come
    // to show it.
    if (window() && !isAttached() && m_isLoaded)
        attach();
    if (m_view && window()) {
        // Mapping includes ancestor scales: a 400 by 300 display drawn at half scale gives a 200
        // by 150 view.
        const QRectF viewport = mapRectToItem(window()->contentItem(), QRectF(0, 0, width(), height()));
        m_view->setPosition(viewport.topLeft());
        m_view->setSize(viewport.size());
    }
}

void WebPageStageViewDisplay::onLoadFinished(bool ok)
{
    m_isLoaded = ok;
    if (ok && window() && !isAttached())
        attach();
    // Emitted last, so listeners find the loaded flag and the view's visibility already updated.
    emit complete(ok);
}

void WebPageStageViewDisplay::itemChange(ItemChange change, const ItemChangeData &data)
{
    IWebPageDisplay::itemChange(change, data);
    if (change != ItemSceneChange)
        return;
    if (data.window)
        getNativeViewReady(true);
    else
        detach();
    followWindow();
}

void WebPageStageViewDisplay::followWindow()
{
    // Drops the previous window's connection first, or a display moved between windows would be
    // driven by both.
    disconnect(m_frames);
    // The viewport follows the display wherever its ancestors move it.
    if (QQuickWindow *w = window())
        m_frames = connect(w, &QQuickWindow::afterAnimating, this, [this] {
            // Polishing only on a difference avoids a layout pass on every frame.
            if (m_view && isAttached() && mapRectToItem(window()->contentItem(), QRectF(0, 0, width(), height()))
                != QRectF(m_view->position(), m_view->size()))
                polish();
        });
}

void WebPageStageViewDisplay::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    IWebPageDisplay::geometryChange(newGeometry, oldGeometry);
    polish();
}

void WebPageStageViewDisplay::updatePolish()
{
    layoutPass();
}

} // namespace tolmaren::creative::player::content::element::view::components::webpage
