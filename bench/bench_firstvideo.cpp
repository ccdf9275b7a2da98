// Time from exec of the player to the first video frame when a video is the
// first item after launch, and the longest time the player's event loop was
// held before that frame. The player asks the fake service (in this process,
// on loopback) for the screen and its playlist and streams the clip from it.
// The player is a child process of this program started with "player <t0>",
// on a fresh home folder each run. "first launch" runs also start with an
// empty media plug-in cache, as on a new screen; "later launch" runs keep
// the cache the runs before them filled.
//   bench_firstvideo [runs (5)]
#include "BenchSupport.h"

#include "app/MobilePlayer.h"
#include "platform/LocalStore.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/components/VideoElement.h"
#include "player/components/VideoLoader.h"
#include "player/view/ScreenPlayer.h"
#include "support/fakeservice/FakeService.h"
#include "views/SlideShowView.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/ImportQmlModule.h"

using namespace tolmaren;

namespace {
const QString SCREEN_KEY = QStringLiteral("0b9d7e3a-2f41-4c8e-9a55-6d0c1e2f3a4b");
const QString CLIP_KEY = QStringLiteral("clip.mp4");
const QString CLIP = QStringLiteral(TOLMAREN_SOURCE_DIR "/tools/fakeservice/samples/PlayerBackend/creative/get/sample-clip.mp4");

QVideoSink *shownVideoSink(const app::MobilePlayer &player)
{
    auto *view = qobject_cast<views::SlideShowView *>(player.navigator() ? player.navigator()->activeView() : nullptr);
    if (!view || !view->screenPlayer())
        return nullptr;
    auto *video = qobject_cast<player::components::VideoElement *>(view->screenPlayer()->screenPlayerPlaylist()->selectedItem());
    QQuickItem *surface = video && video->videoContainer() ? video->videoContainer()->videoObject() : nullptr;
    return surface ? surface->property("videoSink").value<QVideoSink *>() : nullptr;
}

int playerRun(double t0)
{
    // Outlives the player: its sink may still send pictures while it goes.
    bool framed = false;
    platform::Platform::setApplicationId(QString::fromLatin1(app::MobilePlayer::APPLICATION_ID));
    app::MobilePlayer::prepare();
    app::MobilePlayer player;
    player.start();
    QPointer<QVideoSink> watched;
    double longestHold = 0, last = bench::wallMs();
    platform::Timer beat(10, 0);
    QObject::connect(&beat, &platform::Timer::timer, [&] {
        const double now = bench::wallMs();
        longestHold = std::max(longestHold, now - last);
        last = now;
        if (QVideoSink *sink = watched ? nullptr : shownVideoSink(player)) {
            watched = sink;
            bool *done = &framed;
            QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [done](const QVideoFrame &f) { *done = *done || f.isValid(); });
        }
    });
    beat.start();
    if (!bench::runUntil([&] { return framed; })) {
        std::fprintf(stderr, "bench_firstvideo: no video frame within 30 s\n");
        return 1;
    }
    std::printf("%.1f %.1f\n", bench::wallMs() - t0, std::max(longestHold, bench::wallMs() - last));
    std::fflush(stdout);
    return 0;
}

struct Run {
    double firstFrame = 0, longestHold = 0;
};

// One child run on a fresh home folder whose settings name the service.
std::optional<Run> childRun(const QString &serviceUrl, const QString &pluginCache)
{
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = bench::playerHome(home, serviceUrl, SCREEN_KEY);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), pluginCache.isEmpty() ? home.filePath(QStringLiteral(".cache")) : pluginCache);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("player"), QString::number(bench::wallMs(), 'f', 3)});
    // The service answers from this event loop while the child runs.
    if (!bench::runUntil([&] { return child.state() == QProcess::NotRunning; }, 60000)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ');
    if (fields.size() < 2)
        return std::nullopt;
    return Run{fields[0].toDouble(), fields[1].toDouble()};
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    const bool player = argc > 2 && std::strcmp(argv[1], "player") == 0;
    QGuiApplication app(argc, argv);
    if (player)
        return playerRun(app.arguments().value(2).toDouble());

    const int given = app.arguments().value(1).toInt();
    const int runs = given > 0 ? given : 5;
    QFile clip(CLIP);
    if (!clip.open(QIODevice::ReadOnly))
        return 1;
    test::FakeService service;
    if (!service.listen())
        return 1;
    const QString backend = QStringLiteral("/PlayerBackend");
    service.setAnswer(backend + QStringLiteral("/screen/screen/") + SCREEN_KEY,
                      test::FakeService::Answer::json(R"({"screen": {"key": ")" + SCREEN_KEY.toLatin1() + R"(", "name": "Bench"}})"));
    const QJsonArray items{bench::itemObject(CLIP_KEY, 3600)};
    service.setAnswer(backend + QStringLiteral("/screen/screenPlaylist/") + SCREEN_KEY,
                      test::FakeService::Answer::json(QJsonDocument(QJsonObject{{QStringLiteral("playlistItems"), items}}).toJson()));
    service.setAnswer(backend + QStringLiteral("/creative/get/") + CLIP_KEY, test::FakeService::Answer::ok(clip.readAll(), "video/mp4"));

    QTemporaryDir keptCache;
    // Fills the kept cache, as the screen's first launch did.
    childRun(service.url(), keptCache.path());
    for (const bool first : {true, false}) {
        QList<double> frames, holds;
        for (int i = 0; i < runs; ++i) {
            const std::optional<Run> run = childRun(service.url(), first ? QString() : keptCache.path());
            if (!run) {
                std::fprintf(stderr, "bench_firstvideo: run %d failed\n", i + 1);
                return 1;
            }
            frames << run->firstFrame;
            holds << run->longestHold;
        }
        std::printf("%s (%d runs): exec -> first video frame median %.0f ms (%.0f to %.0f); event loop held at most %.0f ms (median)\n",
                    first ? "first launch, empty plug-in cache" : "later launch, plug-in cache kept", runs, median(frames),
                    *std::min_element(frames.begin(), frames.end()), *std::max_element(frames.begin(), frames.end()), median(holds));
    }
    return 0;
}
