// Processor use and frame intervals of a loop of two photo-like pictures,
// 5 s each with their 1400 ms fades, over 30 s of real time on a
// 1920 x 1080 window, with Qt Quick on OpenGL and with its software renderer.
// Run it on a 1920 x 1080 screen (xvfb-run -a -s "-screen 0 1920x1080x24");
// each renderer runs in a child process of this program ("run <renderer>").
//   bench_fade [opengl|software]
#include "BenchSupport.h"

#include "platform/FadeEffect.h"
#include "platform/MemoryTuning.h"
#include "platform/Timeout.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/view/ScreenPlayer.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

#include "app/ImportQmlModule.h"

using namespace tolmaren;

namespace {
constexpr double MEASURED_MS = 30000;
constexpr double SMOOTH_FRAME_MS = 20;

int measure(QGuiApplication &app)
{
    bench::UserFolder folder;
    manager::LoaderManager queue(true);
    const auto list = bench::cacheItems({{QStringLiteral("201.jpg"), bench::photoBytes(1)}, {QStringLiteral("202.jpg"), bench::photoBytes(2)}}, 5);
    bench::useSkinEngine(&app);

    const QSize screen(1920, 1080);
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(screen);
    window.show();
    player::view::ScreenPlayer player;
    player.setParentItem(window.contentItem());
    player.setSize(screen);
    player.setPlaylistItems(list);
    player.startPlay();
    // Past the first fade-in, so both pictures are decoded once.
    const double settle = bench::wallMs() + 7000;
    bench::runUntil([&] { return bench::wallMs() >= settle; });

    auto *playlist = player.screenPlayerPlaylist();
    const auto fading = [&] { return playlist->showEffect()->isPlaying() || playlist->hideEffect()->isPlaying(); };
    double lastSwap = -1;
    int fadeFrames = 0, smoothFadeFrames = 0, frames = 0;
    double worstFadeInterval = 0;
    bool wasFading = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
        const double now = bench::wallMs();
        ++frames;
        // Intervals within a fade: the first frame of a fade follows a still picture.
        const bool inFade = fading();
        if (lastSwap >= 0 && inFade && wasFading) {
            const double interval = now - lastSwap;
            ++fadeFrames;
            smoothFadeFrames += interval <= SMOOTH_FRAME_MS ? 1 : 0;
            worstFadeInterval = qMax(worstFadeInterval, interval);
        }
        lastSwap = now;
        wasFading = inFade;
    });
    QEventLoop loop;
    const double cpu0 = bench::cpuMs();
    const double wall0 = bench::wallMs();
    platform::Timeout::after(MEASURED_MS, [&] { loop.quit(); }, &app);
    loop.exec();
    const double cpu = bench::cpuMs() - cpu0;
    const double wall = bench::wallMs() - wall0;
    const auto api = window.rendererInterface()->graphicsApi();
    std::printf("%s renderer: %.1f %% of a core over %.0f s; %d frames, %d during fades, %.1f %% of them within %.0f ms "
                "(worst %.0f ms); peak resident %ld kB, anonymous now %ld kB\n",
                api == QSGRendererInterface::Software ? "software" : "OpenGL", 100 * cpu / wall, wall / 1000, frames, fadeFrames,
                fadeFrames ? 100.0 * smoothFadeFrames / fadeFrames : 0.0, SMOOTH_FRAME_MS, worstFadeInterval,
                bench::statusKb("VmHWM"), bench::statusKb("RssAnon"));
    player.destroy();
    return 0;
}

void runChild(const QString &renderer)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    if (renderer == QLatin1String("software"))
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    else
        env.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("run"), renderer});
    child.waitForFinished(120000);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // As the application does.
    platform::MemoryTuning::apply();
    if (app.arguments().value(1) == QLatin1String("run"))
        return measure(app);
    const QString only = app.arguments().value(1);
    for (const char *renderer : {"opengl", "software"})
        if (only.isEmpty() || only == QLatin1String(renderer))
            runChild(QString::fromLatin1(renderer));
    return 0;
}
