#pragma once

#include "platform/web/WebEngineItem.h"

#include <QList>
#include <QSizeF>
#include <QStringList>

namespace tolmaren::test {

// A stand-in for the engine's view: it loads nothing, writes down what it is
// asked and finishes loads when the test says so. Its answer to every script
// is the content size set in contentSizeAnswer (the web-page display asks
// for it after each load).
class FakeWebEngineItem : public platform::web::WebEngineItem
{
    Q_OBJECT
public:
    explicit FakeWebEngineItem(platform::web::WebEngine::Backend backend = platform::web::WebEngine::Backend::Engine);

    bool load(const QUrl &url) override;
    void loadHtml(const QString &html, const QUrl &baseUrl = QUrl()) override;
    void reload() override;
    void stop() override;
    void runJavaScript(const QString &script, ScriptCallback callback = {}) override;

    qint64 renderProcessPid() const override { return pid; }

    // Ends the current load as the engine would.
    void finish(bool ok = true) { takeLoadStatus(ok ? LoadSucceeded : LoadFailed, QUrl(), QString()); }
    void reportContentsSize(const QSizeF &size) { setContentsSize(size); }

    platform::web::WebEngine::Backend backend;
    // "load <url>", "html <text>", "reload", "stop", "ended" (the page went
    // past its memory bound) in order.
    QStringList calls;
    // The page's process as the view reports it (none at 0, as after the
    // page was ended).
    qint64 pid = 0;
    QStringList scripts;
    QSizeF contentSizeAnswer = QSizeF(100, 100);

    int count(const QString &prefix) const;

    // Makes the web engine layer hand out stand-ins, and keeps them here,
    // until the returned guard goes.
    struct Install {
        Install();
        ~Install();
        QList<FakeWebEngineItem *> made() const;
        FakeWebEngineItem *last() const;
    };
};

} // namespace tolmaren::test
