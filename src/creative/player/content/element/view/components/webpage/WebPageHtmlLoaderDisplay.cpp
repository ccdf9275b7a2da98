#include "creative/player/content/element/view/components/webpage/WebPageHtmlLoaderDisplay.h"

#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineItem.h"

#include <QQuickWindow>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace tolmaren::creative::player::content::element::view::components::webpage {

using platform::web::WebEngine;
using platform::web::WebEngineItem;

namespace {
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

// The page's own size, read once the page has laid itself out.
const QString CONTENT_SIZE_SCRIPT = QStringLiteral(
    "(function () { var d = document.documentElement, b = document.body;"
    " return [Math.max(d ? d.scrollWidth : 0, b ? b.scrollWidth : 0),"
    " Math.max(d ? d.scrollHeight : 0, b ? b.scrollHeight : 0)]; })()");
} // namespace

WebPageHtmlLoaderDisplay::WebPageHtmlLoaderDisplay(QQuickItem *parent)
    : IWebPageDisplay(parent)
{
}

WebPageHtmlLoaderDisplay::~WebPageHtmlLoaderDisplay()
{
    disconnect(m_frames);
}

void WebPageHtmlLoaderDisplay::setLocation(const QString &location)
{
    if (location == m_location)
        return;
    m_location = location;
    if (m_view)
        load();
    else if (window())
        createChildren();
}

void WebPageHtmlLoaderDisplay::load()
{
    ++m_load;
    m_blankPending = false;
    // An address that may not load ends at once as a failed load, so the
    // container does not wait for it.
    if (m_view->load(QUrl(m_location)))
        m_hasPage = true;
    else
        emit complete(false);
}

void WebPageHtmlLoaderDisplay::reload()
{
    if (m_view) {
        ++m_load;
        m_blankPending = false;
        m_view->reload();
    }
}

void WebPageHtmlLoaderDisplay::stop()
{
    m_location = QString();
    // Blank only a page that was loaded: a display that never loaded one
    // starts no engine for it. On the screen the page stays drawn while its
    // element fades out.
    m_blankPending = m_view && m_hasPage;
    if (!window())
        blank();
}

void WebPageHtmlLoaderDisplay::blank()
{
    if (!m_blankPending)
        return;
    m_blankPending = false;
    ++m_load;
    m_hasPage = false;
    m_view->loadHtml(QString());
}

void WebPageHtmlLoaderDisplay::release()
{
    if (!m_view)
        return;
    ++m_load;
    m_blankPending = false;
    m_hasPage = false;
    delete m_view.data();
    // The next view is placed afresh.
    m_lastW = m_lastH = std::numeric_limits<double>::quiet_NaN();
    m_lastScale = QSizeF();
    m_box = QSizeF();
}

void WebPageHtmlLoaderDisplay::createChildren()
{
    m_view = WebEngine::createView();
    connect(m_view, &WebEngineItem::loadFinished, this, &WebPageHtmlLoaderDisplay::onLoadFinished);
    if (!m_location.isEmpty())
        load();
    m_view->scrollTo(0, 0);
    // A kiosk page: no mouse or touch input reaches it.
    m_view->setEnabled(false);
    m_view->setAcceptedMouseButtons(Qt::NoButton);
    m_view->setAcceptTouchEvents(false);
    m_view->setParentItem(this);
    m_view->setParent(this);
    polish();
}

void WebPageHtmlLoaderDisplay::itemChange(ItemChange change, const ItemChangeData &data)
{
    IWebPageDisplay::itemChange(change, data);
    if (change != ItemSceneChange)
        return;
    if (data.window && !m_view)
        createChildren();
    else if (!data.window && m_view)
        blank();
    watchWindow();
}

void WebPageHtmlLoaderDisplay::watchWindow()
{
    disconnect(m_frames);
    // A scale of an ancestor (the creative's own transform) changes without
    // telling its children: each frame looks whether the page must be laid
    // out again.
    if (QQuickWindow *w = window())
        m_frames = connect(w, &QQuickWindow::afterAnimating, this, [this] {
            if (overallScale() != m_lastScale)
                polish();
        });
}

void WebPageHtmlLoaderDisplay::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    IWebPageDisplay::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void WebPageHtmlLoaderDisplay::updatePolish()
{
    layoutPass();
}

QSizeF WebPageHtmlLoaderDisplay::overallScale() const
{
    // Every scale and transform between the display and the scene.
    const QRectF unit = mapRectToScene(QRectF(0, 0, 1, 1));
    return unit.size();
}

void WebPageHtmlLoaderDisplay::layoutPass()
{
    if (!m_view)
        return;
    const double w = width();
    const double h = height();
    const QSizeF scale = overallScale();
    if (w == m_lastW && h == m_lastH && scale == m_lastScale)
        return;
    // A display drawn at no size (a fade from nothing) keeps its last layout.
    if (!(scale.width() > 0) || !(scale.height() > 0) || !std::isfinite(scale.width()) || !std::isfinite(scale.height()))
        return;
    m_lastW = w;
    m_lastH = h;
    m_lastScale = scale;

    const double z = zoom() > 1 && std::isfinite(zoom()) ? zoom() / 100 : 1;
    const double sx = z / scale.width();
    const double sy = z / scale.height();
    const double ox = finiteOrZero(offsetX());
    const double oy = finiteOrZero(offsetY());
    m_view->setPageScale(sx, sy);
    m_box = QSizeF(w / sx + ox, h / sy + oy);
    m_view->setSize(m_box);
    m_view->setPosition(QPointF(-ox * sx, -oy * sy));
}

void WebPageHtmlLoaderDisplay::onLoadFinished(bool ok)
{
    m_view->scrollTo(0, 0);
    emit complete(ok);
    if (!ok || !m_view)
        return;
    const int load = m_load;
    QPointer<WebPageHtmlLoaderDisplay> self(this);
    m_view->runJavaScript(CONTENT_SIZE_SCRIPT, [self, load](const QVariant &result) {
        const QVariantList size = result.toList();
        if (!self || load != self->m_load || size.size() != 2)
            return;
        self->sizeToContent(QSizeF(size.at(0).toDouble(), size.at(1).toDouble()));
    });
}

void WebPageHtmlLoaderDisplay::sizeToContent(const QSizeF &content)
{
    if (!m_view)
        return;
    auto side = [](double contentSide, double boxSide) {
        const double least = std::min(std::isfinite(boxSide) ? boxSide : 0, MAX_PAGE_SIZE);
        return std::clamp(std::isfinite(contentSide) ? contentSide : 0, least, MAX_PAGE_SIZE);
    };
    m_view->setSize(QSizeF(side(content.width(), m_box.width()), side(content.height(), m_box.height())));
}

} // namespace tolmaren::creative::player::content::element::view::components::webpage
