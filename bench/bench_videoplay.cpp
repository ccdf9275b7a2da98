// Processor use and peak resident memory of the whole process tree of a
// player that plays a full-HD H.264 clip (1920 x 1080, 25 fps) as its only
// item. The player is a child process of this program started with
// "player", on a fresh home folder each run (the media plug-in cache kept
// from a first run), and asks the fake service, in this process on
// loopback, for its screen, its playlist and the clip. Its processor time
// is read over a window of seconds from 2 s after the first picture; its
// memory is sampled every 50 ms from exec on. Run it under Xvfb with the
// player's own renderer choice for the figures of a screen without a GPU:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb bench_videoplay [runs (3)] [seconds (30)]
#include "BenchSupport.h"

#include "app/MobilePlayer.h"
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
const QString SCREEN_KEY = QStringLiteral("5c1f0a2e-7d3b-4e8a-b6c9-0f1e2d3c4b5a");
const QString CLIP_KEY = QStringLiteral("fullhd.mp4");
const QString CLIP = QStringLiteral(TOLMAREN_SOURCE_DIR "/tests/fixtures/video/fullhd-h264.mp4");

QVideoSink *shownVideoSink(const app::MobilePlayer &player)
{
    auto *view = qobject_cast<views::SlideShowView *>(player.navigator() ? player.navigator()->activeView() : nullptr);
    if (!view || !view->screenPlayer())
        return nullptr;
    auto *video = qobject_cast<player::components::VideoElement *>(view->screenPlayer()->screenPlayerPlaylist()->selectedItem());
    QQuickItem *surface = video && video->videoContainer() ? video->videoContainer()->videoObject() : nullptr;
    return surface ? surface->property("videoSink").value<QVideoSink *>() : nullptr;
}

// The player: says "framed" on its first picture, then plays until ended.
int playerRun()
{
    platform::Platform::setApplicationId(QString::fromLatin1(app::MobilePlayer::APPLICATION_ID));
    app::MobilePlayer::prepare();
    app::MobilePlayer player;
    player.start();
    bool framed = false;
    QPointer<QVideoSink> watched;
    platform::Timer look(100, 0);
    QObject::connect(&look, &platform::Timer::timer, [&] {
        QVideoSink *sink = shownVideoSink(player);
        if (!sink || sink == watched)
            return;
        watched = sink;
        look.stop();
        QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [&framed](const QVideoFrame &f) {
            if (framed || !f.isValid())
                return;
            framed = true;
            std::printf("framed\n");
            std::fflush(stdout);
        });
    });
    look.start();
    return QGuiApplication::exec();
}

struct TreeReading {
    double cpuMs = 0;
    long rssKb = 0;
};

// Processor time (live processes, and children already waited for) and
// resident memory of a process and all its descendants.
TreeReading readTree(qint64 root)
{
    QHash<qint64, qint64> parents;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const long tick = sysconf(_SC_CLK_TCK);
    const long page = sysconf(_SC_PAGESIZE) / 1024;
    QHash<qint64, QList<QByteArray>> stats;
    for (const QString &name : pids) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The fields after the command, which may hold blanks.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 22)
            continue;
        parents.insert(pid, fields[1].toLongLong());
        stats.insert(pid, fields);
    }
    TreeReading r;
    QList<qint64> todo{root};
    while (!todo.isEmpty()) {
        const qint64 pid = todo.takeLast();
        const QList<QByteArray> f = stats.value(pid);
        if (f.isEmpty())
            continue;
        // utime, stime, cutime, cstime are fields 14 to 17; rss is field 24.
        r.cpuMs += (f[11].toDouble() + f[12].toDouble() + f[13].toDouble() + f[14].toDouble()) * 1000.0 / tick;
        r.rssKb += f[21].toLong() * page;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it)
            if (it.value() == pid)
                todo.append(it.key());
    }
    return r;
}

struct Run {
    double cpuPercent = 0;
    double peakTreeMb = 0;
};

std::optional<Run> childRun(const QString &serviceUrl, const QString &pluginCache, double windowSeconds)
{
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = bench::playerHome(home, serviceUrl, SCREEN_KEY);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), pluginCache);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("player")});
    if (!child.waitForStarted())
        return std::nullopt;
    long peakKb = 0;
    bool framed = false;
    double measureFrom = -1, measureTo = -1, cpuFrom = 0, cpuTo = 0;
    platform::Timer sample(50, 0);
    QObject::connect(&sample, &platform::Timer::timer, [&] {
        const TreeReading r = readTree(child.processId());
        peakKb = std::max(peakKb, r.rssKb);
        const double now = bench::wallMs();
        if (!framed && child.readAllStandardOutput().contains("framed")) {
            framed = true;
            measureFrom = now + 2000;
        }
        if (measureFrom > 0 && cpuFrom == 0 && now >= measureFrom) {
            cpuFrom = r.cpuMs;
            measureFrom = now;
        }
        if (cpuFrom > 0 && now >= measureFrom + windowSeconds * 1000) {
            cpuTo = r.cpuMs;
            measureTo = now;
        }
    });
    sample.start();
    // The service answers from this event loop while the child runs.
    const bool done = bench::runUntil([&] { return measureTo > 0 || child.state() == QProcess::NotRunning; }, 60000 + windowSeconds * 1000);
    child.terminate();
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished();
    }
    if (!done || measureTo < 0)
        return std::nullopt;
    return Run{100.0 * (cpuTo - cpuFrom) / (measureTo - measureFrom), peakKb / 1024.0};
}

QString spread(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return QStringLiteral("%1 [%2, %3]").arg(values[values.size() / 2], 0, 'f', 1).arg(values.first(), 0, 'f', 1).arg(values.last(), 0, 'f', 1);
}
} // namespace

int main(int argc, char *argv[])
{
    const bool player = argc > 1 && std::strcmp(argv[1], "player") == 0;
    QGuiApplication app(argc, argv);
    if (player)
        return playerRun();

    const int runs = std::max(1, app.arguments().value(1, QStringLiteral("3")).toInt());
    const double seconds = std::max(1, app.arguments().value(2, QStringLiteral("30")).toInt());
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

    QTemporaryDir pluginCache;
    // Fills the plug-in cache, as the screen's first launch did.
    childRun(service.url(), pluginCache.path(), 1);
    QList<double> cpu, memory;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = childRun(service.url(), pluginCache.path(), seconds);
        if (!run) {
            std::fprintf(stderr, "bench_videoplay: run %d failed\n", i + 1);
            return 1;
        }
        cpu << run->cpuPercent;
        memory << run->peakTreeMb;
    }
    std::printf("full-HD H.264 clip playing (%d runs, %.0f s each): CPU %s %% of a core; peak resident memory of the process tree %s MB\n",
                runs, seconds, qPrintable(spread(cpu)), qPrintable(spread(memory)));
    return 0;
}
