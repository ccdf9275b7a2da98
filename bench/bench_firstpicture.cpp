// Time from exec of the player to its first picture on screen at full
// colour, with an empty file cache: the player asks the fake service (in this
// process, on loopback) for the screen and its playlist, downloads one
// photo-like 1920 x 1080 JPEG and fades it in. Run it on a 1920 x 1080 screen
// (xvfb-run -a -s "-screen 0 1920x1080x24"). The player is a child process of
// this program started with "player <t0>"; it plays full screen with the
// renderer the application chooses, and reports the times of its first
// frame, of the first frame of the picture's fade-in and of the first frame
// at full colour, all from the parent's exec call. The player is prepared for
// the web engine as the application's main does it, unless "noweb" is given:
// the two runs show what that preparation costs a screen without web pages.
//   bench_firstpicture [runs (5)] [noweb]
#include "BenchSupport.h"

#include "app/MobilePlayer.h"
#include "platform/store/LocalStore.h"
#include "platform/web/WebEngine.h"
#include "player/components/ImageElement.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/view/ScreenPlayer.h"
#include "support/fakeservice/FakeService.h"
#include "views/SlideShowView.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/ImportQmlModule.h"

using namespace tolmaren;

namespace {
const QString SCREEN_KEY = QStringLiteral("0b9d7e3a-2f41-4c8e-9a55-6d0c1e2f3a4b");
const QString PHOTO_KEY = QStringLiteral("photo.jpg");

player::components::ImageElement *shownPicture(const app::MobilePlayer &player)
{
    auto *view = qobject_cast<views::SlideShowView *>(player.navigator() ? player.navigator()->activeView() : nullptr);
    if (!view || !view->screenPlayer())
        return nullptr;
    return qobject_cast<player::components::ImageElement *>(view->screenPlayer()->screenPlayerPlaylist()->selectedItem());
}

int playerRun(double t0)
{
    platform::Platform::setApplicationId(QString::fromLatin1(app::MobilePlayer::APPLICATION_ID));
    app::MobilePlayer::prepare();
    // The readings outlive the player: its window draws once more as it goes.
    double firstFrame = -1, fadeStart = -1, fullColour = -1;
    app::MobilePlayer player;
    player.start();
    QObject::connect(player.window(), &QQuickWindow::frameSwapped, [&] {
        const double now = bench::wallMs() - t0;
        if (firstFrame < 0)
            firstFrame = now;
        auto *picture = shownPicture(player);
        if (!picture || !picture->isLoaded() || !picture->isVisible())
            return;
        if (fadeStart < 0 && picture->opacity() > 0.01)
            fadeStart = now;
        if (fullColour < 0 && picture->opacity() >= 0.999)
            fullColour = now;
    });
    if (!bench::runUntil([&] { return fullColour >= 0; })) {
        std::fprintf(stderr, "bench_firstpicture: no picture within 30 s\n");
        return 1;
    }
    std::printf("%.1f %.1f %.1f %dx%d\n", firstFrame, fadeStart, fullColour, player.window()->width(), player.window()->height());
    return 0;
}

struct Run {
    double firstFrame = 0, fadeStart = 0, fullColour = 0;
};

// One child run on a fresh home folder whose settings name the service.
std::optional<Run> childRun(const QString &serviceUrl, bool noWeb, QString *size)
{
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = bench::playerHome(home, serviceUrl, SCREEN_KEY);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double t0 = bench::wallMs();
    QStringList arguments{QStringLiteral("player"), QString::number(t0, 'f', 3)};
    if (noWeb)
        arguments << QStringLiteral("noweb");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // The service answers from this event loop while the child runs.
    if (!bench::runUntil([&] { return child.state() == QProcess::NotRunning; }, 60000) || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ');
    if (fields.size() < 4)
        return std::nullopt;
    *size = fields[3];
    return Run{fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble()};
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    const bool noWeb = argc > 1 && std::strcmp(argv[argc - 1], "noweb") == 0;
    const bool player = argc > 2 && std::strcmp(argv[1], "player") == 0;
    if (player && !noWeb)
        platform::web::WebEngine::prepare();
    QGuiApplication app(argc, argv);
    if (player)
        return playerRun(app.arguments().value(2).toDouble());

    const int given = app.arguments().value(1).toInt();
    const int runs = given > 0 ? given : 5;
    test::FakeService service;
    if (!service.listen())
        return 1;
    const QString backend = QStringLiteral("/PlayerBackend");
    service.setAnswer(backend + QStringLiteral("/screen/screen/") + SCREEN_KEY,
                      test::FakeService::Answer::json(R"({"screen": {"key": ")" + SCREEN_KEY.toLatin1() + R"(", "name": "Bench"}})"));
    const QJsonObject item = bench::itemObject(PHOTO_KEY, 3600);
    service.setAnswer(backend + QStringLiteral("/screen/screenPlaylist/") + SCREEN_KEY,
                      test::FakeService::Answer::json(
                          QJsonDocument(QJsonObject{{QStringLiteral("playlistItems"), QJsonArray{item}}}).toJson()));
    const QByteArray photo = bench::photoBytes(7);
    service.setAnswer(backend + QStringLiteral("/creative/get/") + PHOTO_KEY, test::FakeService::Answer::ok(photo, "image/jpeg"));

    QList<double> firstFrames, fadeStarts, fullColours;
    QString size;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = childRun(service.url(), noWeb, &size);
        if (!run) {
            std::fprintf(stderr, "bench_firstpicture: run %d failed\n", i + 1);
            return 1;
        }
        std::printf("run %d: first frame %.0f ms, fade-in starts %.0f ms, full colour %.0f ms\n", i + 1, run->firstFrame,
                    run->fadeStart, run->fullColour);
        firstFrames << run->firstFrame;
        fadeStarts << run->fadeStart;
        fullColours << run->fullColour;
    }
    std::printf("exec -> picture at full colour%s (%d runs, %d kB photo, window %s): median %.0f ms; fade-in starts at %.0f ms; "
                "the window's first frame at %.0f ms\n",
                noWeb ? " (no web-engine preparation)" : "", runs, int(photo.size() / 1024), qPrintable(size), median(fullColours),
                median(fadeStarts), median(firstFrames));
    return 0;
}
