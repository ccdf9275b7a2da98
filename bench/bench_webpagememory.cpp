// Resident memory of the whole process tree (the player and the web engine's
// processes) with no, one and three web-page elements on screen, each showing
// a page of a loopback service, against a bare window. Also looks whether a
// page taken out of the window and put back still shows (items of a content
// creative are kept for the playlist's life and leave the window between
// turns). Runs on the platform it is given (Xvfb with OpenGL, or offscreen
// with the software renderer by default). With "noweb" the process is not
// prepared for the engine and stops after the bare window: the two bare
// figures show what the preparation costs a screen without web pages.
//
// "playlist" plays a round of ten web-page creatives through the screen
// player (3 s a turn) and gives the tree's memory and the page processes
// left at its end; "greedy" shows a page that adds to its document without
// end for a 20 s turn and gives the most its processes held.
#include "BenchSupport.h"

#include "creative/player/content/element/model/WebPagePlayerVO.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/WebPagePlayer.h"
#include "creative/player/content/element/view/components/webpage/WebPageDisplay.h"
#include "platform/web/WebEngine.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/view/ScreenPlayer.h"
#include "support/fakeservice/FakeService.h"

#include <QJsonArray>
#include <QJsonDocument>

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

// The processes the web engine's zygotes forked in the tree: the page
// processes (and the few helpers it starts, such as the network service).
int forkedCount(long pid, bool parentIsZygote = false)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    const bool zygote = cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("--type=zygote");
    int n = parentIsZygote && zygote ? 1 : 0;
    for (const QString &task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(task));
        if (children.open(QIODevice::ReadOnly))
            for (const QByteArray &child : children.readAll().simplified().split(' '))
                if (!child.isEmpty())
                    n += forkedCount(child.toLong(), zygote);
    }
    return n;
}

const QByteArray GREEDY = "<html><body style='margin:0;background:#a02040'><script>"
                          "var keep = [];"
                          "setInterval(function () {"
                          "  for (var i = 0; i < 2000; ++i) {"
                          "    var d = document.createElement('div'); d.textContent = 'x'.repeat(200) + Math.random();"
                          "    document.body.appendChild(d); keep.push(new Array(100).fill(Math.random()));"
                          "  }"
                          "}, 10);"
                          "</script></body></html>";

QByteArray creativeDocument(const QString &url)
{
    const QJsonObject page{{"objectType", "::WebPagePlayerVO"}, {"width", 1920}, {"height", 1080}, {"url", url}};
    const QJsonObject root{{"objectType", "::CreativeRootPlayerVO"}, {"width", 1920}, {"height", 1080}, {"children", QJsonArray{page}}};
    const QJsonObject answer{{"playerContent", QJsonObject{{"content", QString::fromUtf8(QJsonDocument(root).toJson())}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

void settle(double ms);

// Plays the creatives of the given pages through the screen player; reports
// the tree's memory (the most, and at the end) and the page processes left.
void playCreatives(QQuickWindow &window, test::FakeService &service, const QStringList &pages, double seconds, long bare)
{
    manager::ServerManager server;
    manager::LoaderManager queue(false);
    manager::ServerManager::PLAYER_SERVER = service.url(QStringLiteral("/PlayerBackend"));
    player::model::PlaylistItemList items;
    for (int i = 0; i < pages.size(); ++i) {
        const QString key = QStringLiteral("%1.cnt").arg(i + 1);
        service.setAnswer(QStringLiteral("/PlayerBackend/creative/getcontent/") + key,
                          test::FakeService::Answer::json(creativeDocument(service.url(pages.at(i)))));
        items << std::make_shared<player::model::PlaylistItemVO>(bench::itemObject(key, seconds));
    }
    auto *screen = new player::view::ScreenPlayer;
    screen->setParentItem(window.contentItem());
    screen->setSize(window.size());
    screen->setPlaylistItems(items);
    screen->startPlay();
    player::components::ScreenPlayerPlaylist *playlist = screen->screenPlayerPlaylist();
    long most = 0;
    int mostPages = 0;
    int turns = 0;
    QObject::connect(playlist, &player::components::ScreenPlayerPlaylist::finishDurationPlay, screen, [&] { ++turns; });
    const double end = bench::wallMs() + (seconds + 2) * 1000 * pages.size() + 30000;
    bench::runUntil([&] {
        most = std::max(most, treeKb(QCoreApplication::applicationPid()));
        mostPages = std::max(mostPages, forkedCount(QCoreApplication::applicationPid()));
        return turns >= pages.size() || bench::wallMs() > end;
    }, end - bench::wallMs() + 1000);
    settle(3000);
    const long after = treeKb(QCoreApplication::applicationPid());
    std::printf("%d web creatives of %.0f s played in turn: the most %ld kB (+%ld), engine processes forked at most %d; after the round %ld kB (+%ld), "
                "forked %d\n",
                int(pages.size()), seconds, most, most - bare, mostPages, after, after - bare, forkedCount(QCoreApplication::applicationPid()));
    screen->destroy();
    delete screen;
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

    if (argc > 1 && std::strcmp(argv[1], "playlist") == 0) {
        QStringList pages;
        for (int i = 0; i < 10; ++i)
            pages << QStringLiteral("/page.html?%1").arg(i);
        playCreatives(window, service, pages, 3, bare);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "greedy") == 0) {
        service.setAnswer(QStringLiteral("/greedy.html"), test::FakeService::Answer::ok(GREEDY, "text/html"));
        playCreatives(window, service, {QStringLiteral("/greedy.html")}, 20, bare);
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
