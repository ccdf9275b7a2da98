// The first answer and the change checks of a 10,000-item playlist with
// distinct creative keys, served by the fake service in this process: the
// longest time the UI thread stays blocked in each, and the time from the
// check's start to the change being announced (or, unchanged, to the answer
// being handled); then the resident memory left after 10 more checks, each
// of them a change.
//   bench_changecheck [items (10000)] [content]
// With "content" the items are content creatives, whose change marks are
// kept in the file cache.
#include "BenchSupport.h"

#include "platform/net/HttpCall.h"
#include "platform/system/MemoryTuning.h"
#include "player/utils/PlayerLoader.h"
#include "support/fakeservice/FakeService.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFutureWatcherBase>
#include <QThread>
#include <QThreadPool>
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
    // As the application does.
    platform::MemoryTuning::apply();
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

    // The check's answer handled: no request out, no answer being read.
    const auto idle = [&] {
        for (const platform::HttpCall *call : loader.findChildren<platform::HttpCall *>())
            if (call->pending())
                return false;
        return loader.findChildren<QFutureWatcherBase *>().isEmpty();
    };
    // One check; false when it was not handled in time.
    const auto check = [&](bool touched, bool reversed, bool expectChange, const char *what) {
        service.setAnswer(playlistPath, test::FakeService::Answer::json(playlistAnswer(items, content, touched, reversed)));
        changed = false;
        const int asked = service.requestCount(playlistPath);
        watch.restart();
        const double started = bench::wallMs();
        loader.startPlaylistRefresh(true);
        const bool handled = bench::runUntil(
            [&] { return expectChange ? changed : service.requestCount(playlistPath) > asked && idle(); }, 60000);
        loader.stopPlaylistRefresh();
        if (!handled || changed != expectChange) {
            std::fprintf(stderr, "bench_changecheck: %s: %s\n", what, handled ? "unexpected change" : "not handled");
            return false;
        }
        if (what)
            std::printf("change check, %s: %s after %.1f ms, UI thread blocked at most %.1f ms\n", what,
                        expectChange ? "announced" : "handled", bench::wallMs() - started, watch.longest());
        return true;
    };
    // What is still being written or freed settles.
    const auto settle = [&] {
        QThreadPool::globalInstance()->waitForDone();
        const double until = bench::wallMs() + 500;
        bench::runUntil([&] { return bench::wallMs() > until; }, 1000);
    };
    std::printf("%d %s items; first answer: UI thread blocked at most %.1f ms\n", items,
                content ? "content" : "picture", firstStall);
    if (!check(true, false, true, "every tenth item changed") || !check(true, true, true, "the list reversed")
        || !check(true, true, false, "unchanged"))
        return 1;

    // Checks come 120 s apart and the pool's threads end after 30 s idle,
    // while pictures are decoded on the pool at every turn: each answer is
    // read on one of several threads, new or not, each with its own heap.
    QThreadPool::globalInstance()->setExpiryTimeout(50);
    settle();
    const long before = bench::residentKb();
    constexpr int CHECKS = 10;
    for (int i = 0; i < CHECKS; ++i) {
        for (int t = 0; t < 6; ++t)
            QThreadPool::globalInstance()->start([] {
                QList<QByteArray> blocks;
                for (int b = 0; b < 100; ++b)
                    blocks.append(QByteArray(1000, 'x'));
                QThread::msleep(30);
            });
        if (!check(i % 2 == 1, true, true, nullptr))
            return 1;
    }
    settle();
    const long after = bench::residentKb();
    std::printf("memory after %d more checks, each a change: %.1f MB resident, %+.1f MB (%+.2f MB a check)\n", CHECKS,
                after / 1024.0, (after - before) / 1024.0, (after - before) / 1024.0 / CHECKS);
    loader.destroy();
    return 0;
}
