#pragma once

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "platform/core/Timer.h"
#include "platform/web/WebEngine.h"
#include <QQmlWebChannel>

#include <functional>
#include <optional>

namespace tolmaren::platform::web {

// A view of the embedded HTML engine as an item of our own: callers place,
// size and scale it like any item and drive it through these calls; the
// engine's own view is a child made from a QML file once a page is asked for
// and the item stands in a scene. Until then nothing of the engine runs, and
// what is asked (an address, an HTML text) loads when the view exists.
//
// The page is drawn at pageScaleX × pageScaleY from the item's top-left
// corner (a transform of the engine view), so the item's width and height
// are in page pixels.
//
// Completions: loadFinished(true) when a page loaded, loadFinished(false)
// when it failed (also when the page's process died, and when the page was
// ended); a load cut short by the next load or by stop() reports nothing.
// A page that failed is not shown (the engine's own error page never
// reaches the screen) until a load succeeds.
//
// Memory: once a page is asked for, the item looks every
// WebEngine::MEMORY_WATCH_INTERVAL ms at the resident memory of the page's
// process; past WebEngine::pageMemoryLimit() the page is ended with a
// warning: the engine view goes (and with it the page and its process)
// and pageEnded() and loadFinished(false) follow. The next page asked for
// makes a new view.
class WebEngineItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the web engine layer")
    Q_PROPERTY(QObject *profile READ profile CONSTANT)
    Q_PROPERTY(qreal pageScaleX READ pageScaleX NOTIFY pageScaleChanged)
    Q_PROPERTY(qreal pageScaleY READ pageScaleY NOTIFY pageScaleChanged)
    Q_PROPERTY(QQmlWebChannel *webChannel READ webChannel NOTIFY webChannelChanged)
public:
    explicit WebEngineItem(WebEngine::Backend backend = WebEngine::Backend::Engine, QQuickItem *parent = nullptr);
    ~WebEngineItem() override;

    QUrl url() const { return m_url; }
    // Loads an http or https address; any other is logged and ignored
    // (false).
    virtual bool load(const QUrl &url);
    virtual void loadHtml(const QString &html, const QUrl &baseUrl = QUrl());
    virtual void reload();
    virtual void stop();
    // Runs a script in the page; the callback, when given, gets its result
    // (an invalid value when there is no page to run it in).
    using ScriptCallback = std::function<void(const QVariant &)>;
    virtual void runJavaScript(const QString &script, ScriptCallback callback = {});
    void scrollTo(qreal x, qreal y);

    // The size of the page's content in page pixels, as the engine last
    // reported it.
    QSizeF contentsSize() const { return m_contentsSize; }

    qreal pageScaleX() const { return m_pageScaleX; }
    qreal pageScaleY() const { return m_pageScaleY; }
    void setPageScale(qreal x, qreal y);

    QObject *profile() const;

    // Objects the page reaches over its web channel (qt.webChannelTransport)
    // by their ids; pages loaded afterwards see them.
    void exposeObject(const QString &id, QObject *object);
    QQmlWebChannel *webChannel() const { return m_channel; }
    // A locked page stays on the document this item loaded: the page's own
    // navigations of its main frame are refused; its frames still load web
    // addresses.
    void setMainFrameLocked(bool locked) { m_mainFrameLocked = locked; }
    bool mainFrameLocked() const { return m_mainFrameLocked; }
    // The engine view, once made.
    QQuickItem *engineView() const { return m_view; }
    // The process that draws the page, as the engine reports it; 0 while
    // there is none (or the view does not say).
    virtual qint64 renderProcessPid() const;
    // Whether the engine view shows its page: not after a failed load.
    bool showsPage() const { return m_showsPage; }

    // Called by the engine view (QML).
    Q_INVOKABLE bool allowsNavigation(const QUrl &url, bool mainFrame = true) const;
    Q_INVOKABLE void takeLoadStatus(int status, const QUrl &url, const QString &errorString);
    Q_INVOKABLE void takeContentsSize(const QSizeF &size);
    Q_INVOKABLE void takeScriptResult(int id, const QVariant &result);
    Q_INVOKABLE void takeConsoleMessage(int level, const QString &message);
    Q_INVOKABLE void takeRenderProcessTerminated(int status, int exitCode);

    // The engine view's load states, as its loading-changed signal gives them.
    enum LoadStatus { LoadStarted = 0, LoadStopped = 1, LoadSucceeded = 2, LoadFailed = 3 };

signals:
    void loadStarted();
    void loadFinished(bool ok);
    void contentsSizeChanged();
    void pageScaleChanged();
    void webChannelChanged();
    void javaScriptConsoleMessage(int level, const QString &message);
    // The page went past its memory bound and was ended.
    void pageEnded();

    // To the engine view (QML).
    void urlRequested(const QUrl &url);
    void htmlRequested(const QString &html, const QUrl &baseUrl);
    void reloadRequested();
    void stopRequested();
    void scriptRequested(int id, const QString &script);

protected:
    // For stand-ins of the engine in tests: an item that never makes the
    // engine view.
    struct NoEngine {};
    WebEngineItem(NoEngine, QQuickItem *parent);

    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void setContentsSize(const QSizeF &size);
    // A page was asked for: its memory is watched from now on.
    void watchPage() { m_memoryWatch.start(); }

private:
    struct Source {
        QUrl url;
        std::optional<QString> html;
    };

    void request(const Source &source);
    void replayPending();
    void makeView();
    void fitView();
    void setShowsPage(bool shows);
    void watchMemory();
    void endPage(qint64 pid, qint64 resident);

    bool m_withEngine = true;
    WebEngine::Backend m_backend = WebEngine::Backend::Engine;
    QPointer<QQuickItem> m_view;
    QUrl m_url;
    std::optional<Source> m_pending;
    QSizeF m_contentsSize;
    qreal m_pageScaleX = 1;
    qreal m_pageScaleY = 1;
    int m_nextScript = 1;
    QHash<int, ScriptCallback> m_scripts;
    QQmlWebChannel *m_channel = nullptr;
    bool m_mainFrameLocked = false;
    bool m_showsPage = true;
    platform::Timer m_memoryWatch;
};

} // namespace tolmaren::platform::web
