// Processor use and frame intervals of a loop of three photo-like pictures
// (one of the screen's size, one smaller, one of other proportions), 5 s each
// with their 1400 ms fades, over 30 s of real time on a 1920 x 1080 window,
// with Qt Quick on OpenGL and with its software renderer.
// The "bare" scene cross-fades two plain full-window rectangles on the same
// fades and timing, without the player; the "animated" scene does the same
// with Qt Quick's own animations, paced by the render loop instead of the
// frame ticker: what the renderer and the window system give at best.
// Run it on a 1920 x 1080 screen (xvfb-run -a -s "-screen 0 1920x1080x24");
// each renderer runs in a child process of this program ("run <renderer> <scene>").
//   bench_fade [opengl|software] [player|bare|animated]
#include "BenchSupport.h"

#include "platform/ui/FadeEffect.h"
#include "platform/system/MemoryTuning.h"
#include "platform/ui/RendererChoice.h"
#include "platform/core/Timeout.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/view/ScreenPlayer.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "app/ImportQmlModule.h"

using namespace tolmaren;

namespace {
constexpr double MEASURED_MS = 30000;
constexpr double SETTLE_MS = 7000;
constexpr double TURN_MS = 5000;
constexpr double FADE_MS = 1400;
constexpr double SMOOTH_FRAME_MS = 20;
// Longer than one and a half frames at 60 Hz: a frame was missed.
constexpr double MISSED_FRAME_MS = 25;

// What is on screen: it reports on the UI thread whether a fade runs, each
// time that changes.
struct Scene {
    using FadingReport = std::function<void(bool)>;
    std::function<void(FadingReport)> watchFading;
    std::function<void()> end;
};

Scene::FadingReport watchEffects(std::vector<platform::FadeEffect *> fades, QObject *context, Scene::FadingReport report)
{
    const auto changed = [fades, report] {
        report(std::any_of(fades.begin(), fades.end(), [](const platform::FadeEffect *f) { return f->isPlaying(); }));
    };
    for (platform::FadeEffect *fade : fades)
        for (auto signal : {&platform::FadeEffect::effectStart, &platform::FadeEffect::effectEnd})
            QObject::connect(fade, signal, context, changed);
    return report;
}

Scene playerScene(QQuickWindow &window, const QSize &screen)
{
    auto folder = std::make_shared<bench::UserFolder>();
    auto queue = std::make_shared<manager::LoaderManager>(true);
    const auto list = bench::cacheItems({{QStringLiteral("201.jpg"), bench::photoBytes(1)},
                                         {QStringLiteral("202.jpg"), bench::photoBytes(2, QSize(1280, 720))},
                                         {QStringLiteral("203.jpg"), bench::photoBytes(3, QSize(1600, 1200))}},
                                        TURN_MS / 1000);
    auto *player = new player::view::ScreenPlayer;
    player->setParentItem(window.contentItem());
    player->setSize(screen);
    player->setPlaylistItems(list);
    player->startPlay();
    auto *playlist = player->screenPlayerPlaylist();
    return {[playlist, player](Scene::FadingReport report) {
                watchEffects({playlist->showEffect(), playlist->hideEffect()}, player, report);
            },
            [player, folder, queue] {
                player->destroy();
                delete player;
            }};
}

// Two opaque rectangles of the window's size; each turn the one below comes
// on top and fades in while the other fades out, as the player's elements do.
Scene bareScene(QQuickWindow &window, const QSize &screen)
{
    auto *engine = new QQmlEngine(&window);
    auto *component = new QQmlComponent(engine, &window);
    component->setData("import QtQuick\nRectangle {}", QUrl());
    std::vector<QQuickItem *> layers;
    for (const QColor colour : {QColor(200, 120, 40), QColor(40, 90, 200)}) {
        auto *layer = qobject_cast<QQuickItem *>(component->create());
        layer->setProperty("color", colour);
        layer->setParentItem(window.contentItem());
        layer->setSize(screen);
        layers.push_back(layer);
    }
    auto *in = new platform::FadeEffect(FADE_MS, 0, 1, &window);
    auto *out = new platform::FadeEffect(FADE_MS, 1, 0, &window);
    auto *turn = new platform::Timer(TURN_MS, 0, &window);
    auto shown = std::make_shared<int>(0);
    QObject::connect(turn, &platform::Timer::timer, &window, [=] {
        QQuickItem *leaving = layers[*shown];
        *shown = 1 - *shown;
        QQuickItem *coming = layers[*shown];
        coming->stackAfter(leaving);
        out->play(leaving);
        in->play(coming);
    });
    turn->start();
    return {[in, out, turn](Scene::FadingReport report) { watchEffects({in, out}, turn, report); }, [] {}};
}

// Hands a QML property's change to a callback.
class FadingRelay : public QObject
{
    Q_OBJECT
public:
    FadingRelay(QObject *parent, std::function<void()> cb) : QObject(parent), m_cb(std::move(cb)) {}
public slots:
    void changed() { m_cb(); }

private:
    std::function<void()> m_cb;
};

// The bare scene's fades as Qt Quick animations of the same duration and curve.
Scene animatedScene(QQuickWindow &window, const QSize &screen)
{
    auto *engine = new QQmlEngine(&window);
    auto *component = new QQmlComponent(engine, &window);
    component->setData(R"(import QtQuick
Item {
    id: root
    property bool fading: false
    Rectangle { id: a; anchors.fill: parent; color: Qt.rgba(200 / 255, 120 / 255, 40 / 255, 1) }
    Rectangle { id: b; anchors.fill: parent; color: Qt.rgba(40 / 255, 90 / 255, 200 / 255, 1); opacity: 0 }
    component Fade: NumberAnimation { property: "opacity"; duration: 1400; easing.type: Easing.InOutSine }
    SequentialAnimation {
        running: true
        loops: Animation.Infinite
        PauseAnimation { duration: 3600 }
        ScriptAction { script: root.fading = true }
        ParallelAnimation { Fade { target: b; from: 0; to: 1 } Fade { target: a; from: 1; to: 0 } }
        ScriptAction { script: root.fading = false }
        PauseAnimation { duration: 3600 }
        ScriptAction { script: root.fading = true }
        ParallelAnimation { Fade { target: a; from: 0; to: 1 } Fade { target: b; from: 1; to: 0 } }
        ScriptAction { script: root.fading = false }
    }
})",
                       QUrl());
    auto *root = qobject_cast<QQuickItem *>(component->create());
    if (!root)
        qFatal("%s", qPrintable(component->errorString()));
    root->setParentItem(window.contentItem());
    root->setSize(screen);
    return {[root](Scene::FadingReport report) {
                auto *relay = new FadingRelay(root, [root, report] { report(root->property("fading").toBool()); });
                QObject::connect(root, SIGNAL(fadingChanged()), relay, SLOT(changed()));
            },
            [] {}};
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

int measure(QGuiApplication &app, const QString &sceneName)
{
    bench::useSkinEngine(&app);
    const QSize screen(1920, 1080);
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(screen);
    window.show();
    Scene scene = sceneName == QLatin1String("bare")       ? bareScene(window, screen)
                  : sceneName == QLatin1String("animated") ? animatedScene(window, screen)
                                                           : playerScene(window, screen);
    // Past the start-up and the first fade-in.
    const double settle = bench::wallMs() + SETTLE_MS;
    bench::runUntil([&] { return bench::wallMs() >= settle; });

    // Intervals between frames as presented, from each frame of a fade to
    // the next frame (the first frame of a fade follows a still picture, which
    // is not redrawn). A threaded render loop reports its frames on its own
    // thread: the fades' state reaches it through an atomic.
    std::atomic<bool> fading = false;
    scene.watchFading([&fading](bool on) { fading = on; });
    std::mutex readings;
    double lastSwap = -1;
    int swaps = 0, fadesSeen = 0;
    std::vector<double> measured;
    bool wasFading = false;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            const double now = bench::wallMs();
            const bool inFade = fading;
            const std::lock_guard lock(readings);
            ++swaps;
            if (lastSwap >= 0 && wasFading)
                measured.push_back(now - lastSwap);
            fadesSeen += inFade && !wasFading ? 1 : 0;
            lastSwap = now;
            wasFading = inFade;
        },
        Qt::DirectConnection);
    QEventLoop loop;
    const double cpu0 = bench::cpuMs();
    const double wall0 = bench::wallMs();
    platform::Timeout::after(MEASURED_MS, [&] { loop.quit(); }, &app);
    loop.exec();
    const double cpu = bench::cpuMs() - cpu0;
    const double wall = bench::wallMs() - wall0;
    readings.lock();
    const std::vector<double> intervals = measured;
    const int frames = swaps, fades = fadesSeen;
    readings.unlock();
    const auto smooth = std::count_if(intervals.begin(), intervals.end(), [](double i) { return i <= SMOOTH_FRAME_MS; });
    const auto missed = std::count_if(intervals.begin(), intervals.end(), [](double i) { return i > MISSED_FRAME_MS; });
    const auto api = window.rendererInterface()->graphicsApi();
    const QByteArray renderLoop = qgetenv("QSG_RENDER_LOOP");
    std::printf("%s renderer (%s render loop), %s scene: %.1f %% of a core over %.0f s; %d frames, %zu intervals in %d fades, %.1f %% within %.0f ms, "
                "%lld over %.0f ms; median %.1f ms, 99th %.1f ms, worst %.1f ms; peak resident %ld kB, anonymous now %ld kB\n",
                api == QSGRendererInterface::Software ? "software" : "OpenGL", renderLoop.isEmpty() ? "Qt's default" : renderLoop.constData(),
                qPrintable(sceneName), 100 * cpu / wall, wall / 1000,
                frames, intervals.size(), fades, intervals.empty() ? 0.0 : 100.0 * double(smooth) / double(intervals.size()),
                SMOOTH_FRAME_MS, static_cast<long long>(missed), MISSED_FRAME_MS, percentile(intervals, 0.5),
                percentile(intervals, 0.99), percentile(intervals, 1), bench::statusKb("VmHWM"), bench::statusKb("RssAnon"));
    std::fflush(stdout);
    scene.end();
    return 0;
}

void runChild(const QString &renderer, const QString &scene)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    if (renderer == QLatin1String("software")) {
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // As the application picks it, unless named.
        const QByteArray loop = platform::RendererChoice::renderLoop(platform::RendererChoice::Renderer::Software,
                                                                     env.value(QStringLiteral("QSG_RENDER_LOOP")).toLatin1());
        env.insert(QStringLiteral("QSG_RENDER_LOOP"), QString::fromLatin1(loop));
    } else
        env.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("run"), renderer, scene});
    child.waitForFinished(120000);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // As the application does.
    platform::MemoryTuning::apply();
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("run"))
        return measure(app, args.value(3));
    const QString only = args.value(1);
    const QString scene = args.value(2, QStringLiteral("player"));
    for (const char *renderer : {"opengl", "software"})
        if (only.isEmpty() || only == QLatin1String(renderer))
            runChild(QString::fromLatin1(renderer), scene);
    return 0;
}

#include "bench_fade.moc"
