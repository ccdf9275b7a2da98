/*
 * Drives a web page through a child view made from QML: calls go to the view as signals, and its
 * answers come back through the take...() methods. A page asked for is held in m_pending until a
 * view exists, then replayed once; only the latest request is kept. A timer compares the page
 * process's memory with the bound and ends the page past it. m_view is a guarded pointer that
 * turns null when the view is deleted, and the methods here take null to mean that there is no
 * page.
 */
#include "platform/web/WebEngineItem.h"

#include "log/Logger.h"
#include "platform/net/HttpFault.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/web/WebEngine.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlWebChannel>

namespace tolmaren::platform::web {

namespace {
const QString QUALIFIED_NAME = QStringLiteral("tolmaren::platform::web::WebEngineItem");

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QUALIFIED_NAME);
    return l;
}
} // namespace

WebEngineItem::WebEngineItem(WebEngine::Backend backend, QQuickItem *parent)
    : QQuickItem(parent)
    , m_backend(backend)
    , m_memoryWatch(WebEngine::MEMORY_WATCH_INTERVAL, 0)
{
    connect(&m_memoryWatch, &platform::Timer::timer, this, &WebEngineItem::watchMemory);
}

// m_withEngine keeps makeView() from building anything. The memory watch is connected all the
// same, so a subclass that reports its own renderProcessPid() is watched once watchPage() runs.
WebEngineItem::WebEngineItem(NoEngine, QQuickItem *parent)
    : QQuickItem(parent)
    , m_withEngine(false)
    , m_memoryWatch(WebEngine::MEMORY_WATCH_INTERVAL, 0)
{
    connect(&m_memoryWatch, &platform::Timer::timer, this, &WebEngineItem::watchMemory);
}

WebEngineItem::~WebEngineItem()
{
    // The engine view goes first, while its host is still whole.
    delete m_view.data();
}

// True means only that the address was accepted; whether the page loaded is told later by
// loadFinished().
bool WebEngineItem::load(const QUrl &url)
{
    if (!WebEngine::isLoadable(url)) {
        logger()->warn(this, QStringLiteral("load"), QStringLiteral("not an http or https address, not loaded: ") + HttpFault::withoutSecrets(url));
        return false;
    }
    m_url = url;
    request(Source{url, std::nullopt});
    return true;
}

// The base address becomes url(), so later log lines about the page name it.
void WebEngineItem::loadHtml(const QString &html, const QUrl &baseUrl)
{
    m_url = baseUrl;
    request(Source{baseUrl, html});
}

void WebEngineItem::request(const Source &source)
{
    // The engine view, and with the first one the engine, comes with the
    // first page asked for on the stage.
    m_pending = source;
    watchPage();
    // Off the stage the request stays in m_pending, and itemChange() takes it up when the item
    // gets a window.
    if (!m_view && window())
        makeView();
    if (m_view)
        replayPending();
}

void WebEngineItem::replayPending()
{
    // m_pending is emptied before the signals go out, so a request made by one of their receivers
    // is not wiped afterwards.
    if (std::optional<Source> pending = std::exchange(m_pending, std::nullopt)) {
        if (pending->html)
            emit htmlRequested(*pending->html, pending->url);
        else
            emit urlRequested(pending->url);
    }
}

void WebEngineItem::reload()
{
    if (m_view)
        emit reloadRequested();
}

// The pending request is dropped too, or a page stopped before the item joined a scene would still
// load on joining.
void WebEngineItem::stop()
{
    m_pending.reset();
    if (m_view)
        emit stopRequested();
}

void WebEngineItem::runJavaScript(const QString &script, ScriptCallback callback)
{
    if (!m_view) {
        if (callback)
            callback(QVariant());
        return;
    }
    const int id = m_nextScript++;
    // Stored before the signal, because the view may answer while the signal is still being
    // delivered. A script without a callback uses up an id as well, and its answer finds no entry.
    if (callback)
        m_scripts.insert(id, std::move(callback));
    emit scriptRequested(id, script);
}

void WebEngineItem::scrollTo(qreal x, qreal y)
{
    runJavaScript(QStringLiteral("window.scrollTo(%1, %2);").arg(x).arg(y));
}

void WebEngineItem::setPageScale(qreal x, qreal y)
{
    if (x == m_pageScaleX && y == m_pageScaleY)
        return;
    m_pageScaleX = x;
    m_pageScaleY = y;
    emit pageScaleChanged();
}

QObject *WebEngineItem::profile() const
{
    return WebEngine::profile();
}

void WebEngineItem::exposeObject(const QString &id, QObject *object)
{
    const bool made = !m_channel;
    if (made)
        m_channel = new QQmlWebChannel(this);
    // The object is registered before webChannelChanged() goes out, so whoever reacts to the new
    // channel already finds it there.
    m_channel->registerObject(id, object);
    if (made)
        emit webChannelChanged();
}

bool WebEngineItem::allowsNavigation(const QUrl &url, bool mainFrame) const
{
    // Pages move only between web addresses; an HTML text loaded here
    // arrives as a data address, which a page itself may not open in its
    // main frame.
    const QString scheme = url.scheme().toLower();
    const bool ours = scheme == u"data" || url.toString() == u"about:blank";
    // With the lock on, an https address is refused in the main frame but passes in a subframe,
    // where mainFrame is false. Data addresses and about:blank pass in both cases.
    if (mainFrame && m_mainFrameLocked ? ours : (WebEngine::isLoadable(url) || ours))
        return true;
    logger()->warn(this, QStringLiteral("navigation"), QStringLiteral("refused: ") + HttpFault::withoutSecrets(url));
    return false;
}

// Called with the numbers of LoadStatus. The page is shown or hidden before loadFinished() is
// emitted, so receivers read the new showsPage().
void WebEngineItem::takeLoadStatus(int status, const QUrl &url, const QString &errorString)
{
    switch (status) {
    case LoadStarted:
        emit loadStarted();
        break;
    case LoadSucceeded:
        setShowsPage(true);
        emit loadFinished(true);
        break;
    case LoadFailed:
        // What the engine shows for a failure is no page of the screen's.
        setShowsPage(false);
        logger()->warn(this, QStringLiteral("load"), HttpFault::withoutSecrets(url) + QStringLiteral(" failed: ") + errorString);
        emit loadFinished(false);
        break;
    default:
        // Cut short by another load or a stop: not a completion.
        break;
    }
}

void WebEngineItem::takeContentsSize(const QSizeF &size)
{
    setContentsSize(size);
}

void WebEngineItem::setContentsSize(const QSizeF &size)
{
    if (size == m_contentsSize)
        return;
    m_contentsSize = size;
    emit contentsSizeChanged();
}

void WebEngineItem::takeScriptResult(int id, const QVariant &result)
{
    // take() removes the entry, so a callback runs at most once; an unknown or repeated id yields
    // an empty function and is ignored.
    if (ScriptCallback callback = m_scripts.take(id))
        callback(result);
}

void WebEngineItem::takeConsoleMessage(int level, const QString &message)
{
    emit javaScriptConsoleMessage(level, message);
}

// Unlike endPage(), this keeps the view, only hidden, so the next load reuses it and a success
// shows it again.
void WebEngineItem::takeRenderProcessTerminated(int status, int exitCode)
{
    logger()->error(this, QStringLiteral("renderProcessTerminated"),
                    QStringLiteral("page process ended (status %1, code %2): ").arg(status).arg(exitCode) + HttpFault::withoutSecrets(m_url));
    // The page is gone: its owner sees a failed load and loads it again.
    setShowsPage(false);
    emit loadFinished(false);
}

void WebEngineItem::setShowsPage(bool shows)
{
    m_showsPage = shows;
    if (m_view)
        m_view->setVisible(shows);
}

qint64 WebEngineItem::renderProcessPid() const
{
    // A view without this property gives an invalid value, which converts to 0.
    return m_view ? m_view->property("renderProcessPid").toLongLong() : 0;
}

void WebEngineItem::watchMemory()
{
    const qint64 pid = renderProcessPid();
    if (pid <= 0)
        return;
    const qint64 resident = WebEngine::residentBytes(pid);
    // A process that cannot be read counts as 0 bytes and is never ended; one exactly at the bound
    // stays too.
    if (resident > WebEngine::pageMemoryLimit())
        endPage(pid, resident);
}

void WebEngineItem::endPage(qint64 pid, qint64 resident)
{
    constexpr qint64 MiB = 1024 * 1024;
    // The figures are whole MiB, rounded down: 1073741825 bytes against a bound of 1024 MiB are
    // logged as 1024 over 1024.
    logger()->warn(this, QStringLiteral("watchMemory"),
                   QStringLiteral("page process %1 holds %2 MiB, over the bound of %3 MiB; the page is ended: ")
                           .arg(pid)
                           .arg(resident / MiB)
                           .arg(WebEngine::pageMemoryLimit() / MiB)
                       + HttpFault::withoutSecrets(m_url));
    // The watch, the pending request and the view are cleared before the signals, so a receiver
    // that calls load() at once gets a new view and a running watch. Clearing them after the
    // signals would undo that new request.
    m_memoryWatch.reset();
    m_pending.reset();
    // Answers of the page's scripts never come now.
    m_scripts.clear();
    // With its last view the engine ends the page's process.
    delete m_view.data();
    emit pageEnded();
    emit loadFinished(false);
}

void WebEngineItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // The change type is tested first because data is a union whose window member holds only for a
    // scene change; the window is null when the item leaves its scene. Without a pending page no
    // view is made.
    if (change == ItemSceneChange && data.window && !m_view && m_pending) {
        makeView();
        replayPending();
    }
}

void WebEngineItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    fitView();
}

void WebEngineItem::fitView()
{
    if (m_view)
        m_view->setSize(size());
}

void WebEngineItem::makeView()
{
    QQmlEngine *engine = SkinnableComponent::engine();
    if (!m_withEngine || !engine)
        return;
    WebEngine::ensureContext();
    const QString file = m_backend == WebEngine::Backend::NativeView ? QStringLiteral("platform/web/NativeWebItemView.qml")
                                                                     : QStringLiteral("platform/web/WebEngineItemView.qml");
    QQmlComponent component(engine, SkinnableComponent::moduleUrl(file),
                            QQmlComponent::PreferSynchronous);
    // The host is given as an initial property, so the view's bindings see it from their first
    // evaluation.
    QObject *made = component.isReady()
        ? component.createWithInitialProperties({{QStringLiteral("host"), QVariant::fromValue(this)}})
        : nullptr;
    auto *view = qobject_cast<QQuickItem *>(made);
    if (!view) {
        delete made;
        logger()->error(this, QStringLiteral("makeView"), QStringLiteral("web view does not load: ") + component.errorString().trimmed());
        return;
    }
    // Two parents are set: the QObject parent owns the view and the parent item places it in the
    // scene. C++ ownership keeps the QML garbage collector from deleting it.
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    view->setParent(this);
    view->setParentItem(this);
    m_view = view;
    // A new view starts visible, even when the page before it had failed and was hidden.
    m_showsPage = true;
    // Size changes that came before the view existed never reached it, so it gets the current size
    // here.
    fitView();
}

} // namespace tolmaren::platform::web
