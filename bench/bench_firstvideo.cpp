// What a viewer waits for a video: the time from exec of the player to the
// first picture of a full-HD H.264 clip on screen when the clip is the
// first item after launch, and, at each of its first three plays (the
// first streamed, the second from the file its first play cached, the
// third resumed), the time from its turn to its first picture on screen,
// with the longest time the player's event loop was held from that turn
// until shortly after that picture. The playlist is the clip (3 s) and a
// picture (2 s). The player asks the fake service (in this process, on
// loopback) for the screen, the playlist and the files. The player is a
// child process of this program started with "player <t0>", on a fresh
// home folder each run. "first launch" runs also start with an empty media
// plug-in cache, as on a new screen; "later launch" runs keep the cache the
// runs before them filled. Run it under Xvfb for the figures of a screen:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb bench_firstvideo [runs (5)]
#include "BenchSupport.h"

#include "app/MobilePlayer.h"
#include "platform/store/LocalStore.h"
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
const QString PICTURE_KEY = QStringLiteral("still.jpg");
const QString CLIP = QStringLiteral(TOLMAREN_SOURCE_DIR "/tests/fixtures/video/fullhd-h264.mp4");
constexpr int PLAYS = 3;
// The event loop is watched this long past a play's first picture.
constexpr double HOLD_AFTER_MS = 300;

player::components::ScreenPlayerPlaylist *shownPlaylist(const app::MobilePlayer &player)
{
    auto *view = qobject_cast<views::SlideShowView *>(player.navigator() ? player.navigator()->activeView() : nullptr);
    return view && view->screenPlayer() ? view->screenPlayer()->screenPlayerPlaylist() : nullptr;
}

QVideoSink *surfaceSink(player::components::VideoElement *video)
{
    QQuickItem *surface = video && video->videoContainer() ? video->videoContainer()->videoObject() : nullptr;
    return surface ? surface->property("videoSink").value<QVideoSink *>() : nullptr;
}

// One play of the clip: its turn, its first picture in the surface's sink
// and that picture's frame on screen; the longest hold of the event loop.
struct Play {
    double turn = -1, framed = -1, shown = -1, hold = 0;
};

int playerRun(double t0)
{
    platform::Platform::setApplicationId(QString::fromLatin1(app::MobilePlayer::APPLICATION_ID));
    app::MobilePlayer::prepare();
    app::MobilePlayer player;
    player.start();
    QList<Play> plays;
    QPointer<player::components::ScreenPlayerPlaylist> playlist;
    QPointer<player::components::VideoElement> video;
    bool hooked = false;
    double last = bench::wallMs();
    platform::Timer beat(10, 0);
    QObject::connect(&beat, &platform::Timer::timer, [&] {
        const double now = bench::wallMs();
        if (!plays.isEmpty() && (plays.last().shown < 0 || now < plays.last().shown + HOLD_AFTER_MS))
            plays.last().hold = std::max(plays.last().hold, now - last);
        last = now;
        if (!playlist && (playlist = shownPlaylist(player))) {
            QObject::connect(playlist, &player::components::ScreenPlayerPlaylist::selectedItemChanged, playlist, [&] {
                if (auto *selected = qobject_cast<player::components::VideoElement *>(playlist->selectedItem())) {
                    video = selected;
                    plays.append(Play{bench::wallMs()});
                }
            });
        }
        // The element's surface is made when it first joins the stage.
        QVideoSink *sink = surfaceSink(video);
        if (hooked || !sink || !video->window())
            return;
        hooked = true;
        QObject::connect(sink, &QVideoSink::videoFrameChanged, video, [&](const QVideoFrame &f) {
            if (f.isValid() && !plays.isEmpty() && plays.last().framed < 0)
                plays.last().framed = bench::wallMs();
        });
        QObject::connect(video->window(), &QQuickWindow::frameSwapped, video, [&] {
            if (!plays.isEmpty() && plays.last().framed >= 0 && plays.last().shown < 0)
                plays.last().shown = bench::wallMs();
        });
    });
    beat.start();
    const bool done = bench::runUntil([&] {
        return plays.size() == PLAYS && plays.last().shown >= 0 && bench::wallMs() > plays.last().shown + HOLD_AFTER_MS;
    }, 60000);
    if (!done) {
        std::fprintf(stderr, "bench_firstvideo: %d plays shown within 60 s\n", int(plays.size()));
        return 1;
    }
    std::printf("%.1f", plays.first().shown - t0);
    for (const Play &p : plays)
        std::printf(" %.1f %.1f", p.shown - p.turn, p.hold);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

// Exec to the first picture, then each play's turn to its picture and hold.
using Run = QList<double>;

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
    if (!bench::runUntil([&] { return child.state() == QProcess::NotRunning; }, 90000)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ');
    if (fields.size() != 1 + 2 * PLAYS)
        return std::nullopt;
    Run run;
    for (const QString &f : fields)
        run << f.toDouble();
    return run;
}

QString spread(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return QStringLiteral("%1 ms (%2 to %3)").arg(values[values.size() / 2], 0, 'f', 0).arg(values.first(), 0, 'f', 0).arg(values.last(), 0, 'f', 0);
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
    const QJsonArray items{bench::itemObject(CLIP_KEY, 3), bench::itemObject(PICTURE_KEY, 2)};
    service.setAnswer(backend + QStringLiteral("/screen/screenPlaylist/") + SCREEN_KEY,
                      test::FakeService::Answer::json(QJsonDocument(QJsonObject{{QStringLiteral("playlistItems"), items}}).toJson()));
    service.setAnswer(backend + QStringLiteral("/creative/get/") + CLIP_KEY, test::FakeService::Answer::ok(clip.readAll(), "video/mp4"));
    service.setAnswer(backend + QStringLiteral("/creative/get/") + PICTURE_KEY,
                      test::FakeService::Answer::ok(bench::pictureBytes(Qt::darkCyan, QSize(1920, 1080)), "image/jpeg"));

    QTemporaryDir keptCache;
    // Fills the kept cache, as the screen's first launch did.
    childRun(service.url(), keptCache.path());
    for (const bool first : {true, false}) {
        QList<QList<double>> figures(1 + 2 * PLAYS);
        for (int i = 0; i < runs; ++i) {
            const std::optional<Run> run = childRun(service.url(), first ? QString() : keptCache.path());
            if (!run) {
                std::fprintf(stderr, "bench_firstvideo: run %d failed\n", i + 1);
                return 1;
            }
            for (int f = 0; f < run->size(); ++f)
                figures[f] << run->at(f);
        }
        std::printf("%s (%d runs, medians): exec -> first picture on screen %s\n",
                    first ? "first launch, empty plug-in cache" : "later launch, plug-in cache kept", runs, qPrintable(spread(figures[0])));
        const char *names[PLAYS] = {"first play (streamed)", "second play (its cached file)", "third play (resumed)"};
        for (int p = 0; p < PLAYS; ++p)
            std::printf("  %s: turn -> first picture on screen %s; event loop held at most %s\n", names[p],
                        qPrintable(spread(figures[1 + 2 * p])), qPrintable(spread(figures[2 + 2 * p])));
    }
    return 0;
}
