#pragma once

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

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
// when it failed (also when the page's process died); a load cut short by
// the next load or by stop() reports nothing.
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

private:
    struct Source {
        QUrl url;
        std::optional<QString> html;
    };

    void request(const Source &source);
    void replayPending();
    void makeView();
    void fitView();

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
};

} // namespace tolmaren::platform::web
