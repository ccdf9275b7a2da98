// The first answer and a change check of a 10,000-item playlist with
// distinct creative keys, served by the fake service in this process: the
// longest time the UI thread stays blocked in each, and the time from the
// check's start to the change being announced.
//   bench_changecheck [items (10000)] [content]
// With "content" the items are content creatives, whose change marks are
// kept in the file cache.
#include "BenchSupport.h"

#include "player/utils/PlayerLoader.h"
#include "support/fakeservice/FakeService.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>

#include "app/ImportQmlModule.h"

using namespace tolmaren;

namespace {
const QString SCREEN_KEY = QStringLiteral("0b9d7e3a-2f41-4c8e-9a55-6d0c1e2f3a4b");

// Picture items n.jpg, or content items n.cnt; every tenth one with a
// later change stamp when touched, in reverse order when reversed.
QByteArray playlistAnswer(int items, bool content, bool touched, bool reversed)
{
    QJsonArray list;
    for (int i = 0; i < items; ++i) {
        const int n = reversed ? items - 1 - i : i;
        QJsonObject item = bench::itemObject(QString::number(n) + (content ? QStringLiteral(".cnt") : QStringLiteral(".jpg")), 5);
        item.insert(QStringLiteral("modified"), touched && n % 10 == 0 ? 2 : 1);
        list.append(item);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("playlistItems"), list}}).toJson(QJsonDocument::Compact);
}

// The longest gap between the ticks of a precise 1 ms timer while it runs.
struct StallWatch {
    QTimer tick;
    double last = 0;
    double worst = 0;
    StallWatch()
    {
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const double now = bench::wallMs();
            worst = qMax(worst, now - last);
            last = now;
        });
    }
    void restart()
    {
        last = bench::wallMs();
        worst = 0;
        tick.start();
    }
    // Counts the time since the last tick too.
    double longest() const { return qMax(worst, bench::wallMs() - last); }
};
} // namespace

int main(int argc, char *argv[])
{
    bench::defaultToOffscreen();
    QGuiApplication app(argc, argv);
    const int items = qMax(1, app.arguments().value(1, QStringLiteral("10000")).toInt());
    const bool content = app.arguments().value(2) == QStringLiteral("content");
    bench::UserFolder folder;
    manager::LoaderManager queue(true);
    test::FakeService service;
    if (!service.listen())
        return 1;
    manager::ServerManager::PLAYER_SERVER = service.url(QStringLiteral("/PlayerBackend"));
    const QString playlistPath = QStringLiteral("/PlayerBackend/screen/screenPlaylist/") + SCREEN_KEY;
    service.setAnswer(QStringLiteral("/PlayerBackend/screen/screen/") + SCREEN_KEY,
                      test::FakeService::Answer::json(R"({"screen": {"key": ")" + SCREEN_KEY.toLatin1() + R"(", "name": "Bench"}})"));
    service.setAnswer(playlistPath, test::FakeService::Answer::json(playlistAnswer(items, content, false, false)));

    player::utils::PlayerLoader loader;
    bool loaded = false, changed = false;
    QObject::connect(&loader, &player::utils::PlayerLoader::playlistItemsLoaded, [&] { loaded = true; });
    QObject::connect(&loader, &player::utils::PlayerLoader::playlistItemsChanged, [&] { changed = true; });
    StallWatch watch;
    watch.restart();
    loader.loadPlayer(SCREEN_KEY);
    if (!bench::runUntil([&] { return loaded; }, 60000)) {
        std::fprintf(stderr, "bench_changecheck: the playlist did not load\n");
        return 1;
    }
    const double firstStall = watch.longest();

    const auto check = [&](bool touched, bool reversed, const char *what) {
        service.setAnswer(playlistPath, test::FakeService::Answer::json(playlistAnswer(items, content, touched, reversed)));
        changed = false;
        watch.restart();
        const double started = bench::wallMs();
        loader.startPlaylistRefresh(true);
        if (!bench::runUntil([&] { return changed; }, 60000)) {
            std::fprintf(stderr, "bench_changecheck: no change announced\n");
            return false;
        }
        std::printf("change check, %s: announced after %.1f ms, UI thread blocked at most %.1f ms\n", what,
                    bench::wallMs() - started, watch.longest());
        loader.stopPlaylistRefresh();
        return true;
    };
    std::printf("%d %s items; first answer: UI thread blocked at most %.1f ms\n", items,
                content ? "content" : "picture", firstStall);
    if (!check(true, false, "every tenth item changed") || !check(true, true, "the list reversed"))
        return 1;
    loader.destroy();
    return 0;
}
