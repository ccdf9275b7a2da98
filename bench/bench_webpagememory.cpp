// Resident memory of the whole process tree (the player and the web engine's
// processes) with no, one and three web-page elements on screen, each showing
// a page of a loopback service, against a bare window. Also looks whether a
// page taken out of the window and put back still shows (items of a content
// creative are kept for the playlist's life and leave the window between
// turns). Runs on the platform it is given (Xvfb with OpenGL, or offscreen
// with the software renderer by default). With "noweb" the process is not
// prepared for the engine and stops after the bare window: the two bare
// figures show what the preparation costs a screen without web pages.
#include "BenchSupport.h"

#include "creative/player/content/element/model/WebPagePlayerVO.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/WebPagePlayer.h"
#include "creative/player/content/element/view/components/WebPageDisplay.h"
#include "platform/web/WebEngine.h"
#include "support/fakeservice/FakeService.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/ImportQmlModule.h"

using namespace tolmaren;
using creative::player::content::element::view::WebPagePlayer;

namespace {
const QByteArray PAGE = "<html><body style='margin:0;background:#20a040'><h1>Page</h1>"
                        "<div style='width:600px;height:400px;background:#2040a0'></div></body></html>";

// Resident kB of a process and all its descendants.
long treeKb(long pid)
{
    long kb = 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                kb += line.mid(6).trimmed().split(' ').value(0).toLong();
    for (const QString &task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(task));
        if (children.open(QIODevice::ReadOnly))
            for (const QByteArray &child : children.readAll().simplified().split(' '))
                if (!child.isEmpty())
                    kb += treeKb(child.toLong());
    }
    return kb;
}

void settle(double ms)
{
    const double end = bench::wallMs() + ms;
    bench::runUntil([&] { return bench::wallMs() > end; }, ms + 1000);
}
} // namespace

int main(int argc, char *argv[])
{
    bench::defaultToOffscreen();
    const bool noWeb = argc > 1 && std::strcmp(argv[1], "noweb") == 0;
    if (!noWeb)
        platform::web::WebEngine::prepare();
    QGuiApplication app(argc, argv);
    bench::UserFolder folder;
    bench::useSkinEngine(&app);
    test::FakeService service;
    service.setAnswer(QStringLiteral("/page.html"), test::FakeService::Answer::ok(PAGE, "text/html"));
    service.listen();

    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(1920, 1080);
    window.show();
    settle(1000);
    const long bare = treeKb(QCoreApplication::applicationPid());
    if (noWeb) {
        std::printf("process tree resident memory, not prepared for the web engine: bare window %ld kB\n", bare);
        return 0;
    }

    std::vector<std::unique_ptr<creative::player::content::element::view::base::CreativePlayer>> views;
    auto addPage = [&](int i) {
        const QJsonObject record{{"left", 20 + i * 620}, {"top", 100}, {"width", 600}, {"height", 500},
                                 {"url", service.url(QStringLiteral("/page.html?%1").arg(i))}};
        views.emplace_back(creative::player::content::element::view::PlayerViewFactory::instance().createPlayer(
            std::make_shared<creative::player::content::element::model::WebPagePlayerVO>(record)));
        auto *player = qobject_cast<WebPagePlayer *>(views.back().get());
        player->setParentItem(window.contentItem());
        player->start();
        bench::runUntil([&] { return player->pageDisplay && player->pageDisplay->isLoaded(); }, 30000);
    };
    addPage(0);
    settle(3000);
    const long one = treeKb(QCoreApplication::applicationPid());
    addPage(1);
    addPage(2);
    settle(3000);
    const long three = treeKb(QCoreApplication::applicationPid());

    // Out of the window and back, as between turns of the creative.
    QQuickItem *first = views.front().get();
    first->setParentItem(nullptr);
    settle(500);
    first->setParentItem(window.contentItem());
    settle(2000);
    const QColor shown = window.grabWindow().pixelColor(40, 130);

    std::printf("process tree resident memory: bare window %ld kB; one web element %ld kB (+%ld); three %ld kB (+%ld)\n", bare,
                one, one - bare, three, three - bare);
    std::printf("page taken out of the window and put back shows %s (pixel %s)\n",
                shown == QColor(0x20, 0xa0, 0x40) ? "again" : "NOT", qPrintable(shown.name()));
    for (auto &view : views)
        view->destroyPlayer();
    views.clear();
    return 0;
}
