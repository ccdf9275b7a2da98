#include "support/FakeWebEngineItem.h"

#include <QPointer>
#include <QVariantList>

namespace tolmaren::test {

using platform::web::WebEngine;

namespace {
QList<QPointer<FakeWebEngineItem>> &registry()
{
    static QList<QPointer<FakeWebEngineItem>> m;
    return m;
}
} // namespace

FakeWebEngineItem::FakeWebEngineItem(WebEngine::Backend backend)
    : WebEngineItem(NoEngine{}, nullptr)
    , backend(backend)
{
    // The ended page's process is gone with it.
    connect(this, &WebEngineItem::pageEnded, this, [this] {
        calls << QStringLiteral("ended");
        pid = 0;
    });
}

bool FakeWebEngineItem::load(const QUrl &url)
{
    if (!WebEngine::isLoadable(url))
        return WebEngineItem::load(url);
    calls << QStringLiteral("load ") + url.toString();
    watchPage();
    return true;
}

void FakeWebEngineItem::loadHtml(const QString &html, const QUrl &)
{
    calls << QStringLiteral("html ") + html;
    watchPage();
}

void FakeWebEngineItem::reload()
{
    calls << QStringLiteral("reload");
}

void FakeWebEngineItem::stop()
{
    calls << QStringLiteral("stop");
}

void FakeWebEngineItem::runJavaScript(const QString &script, ScriptCallback callback)
{
    scripts << script;
    // The callback runs before this method returns, with a list of width and height: the default
    // answer gives 100 and 100.
    if (callback)
        callback(QVariantList{contentSizeAnswer.width(), contentSizeAnswer.height()});
}

int FakeWebEngineItem::count(const QString &prefix) const
{
    int n = 0;
    for (const QString &c : calls)
        n += c.startsWith(prefix) ? 1 : 0;
    return n;
}

FakeWebEngineItem::Install::Install()
{
    registry().clear();
    WebEngine::setViewMaker([](WebEngine::Backend backend) {
        auto *item = new FakeWebEngineItem(backend);
        registry() << item;
        return item;
    });
}

FakeWebEngineItem::Install::~Install()
{
    WebEngine::setViewMaker(nullptr);
    registry().clear();
}

QList<FakeWebEngineItem *> FakeWebEngineItem::Install::made() const
{
    QList<FakeWebEngineItem *> alive;
    // A QPointer turns null when its item is destroyed, so views already deleted are left out and
    // last() gives the newest survivor.
    for (const auto &p : registry())
        if (p)
            alive << p.data();
    return alive;
}

FakeWebEngineItem *FakeWebEngineItem::Install::last() const
{
    const QList<FakeWebEngineItem *> alive = made();
    return alive.isEmpty() ? nullptr : alive.last();
}

} // namespace tolmaren::test
