// Time from the start of the process to the application's first picture on
// screen, played from the file cache with the service unreachable (run
// automatically, as on a screen that restarts offline), against the time
// from the start of a process to a bare Qt Quick window's first frame. The
// bare window runs in a second process of this program ("bare"). The player
// is prepared for the web engine as the application's main does it, unless
// "noweb" is given: the two runs show what that preparation costs a screen
// without web pages.
#include "BenchSupport.h"

#include "app/MobilePlayer.h"
#include "platform/LocalStore.h"
#include "platform/web/WebEngine.h"
#include "player/components/ImageElement.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/view/ScreenPlayer.h"
#include "views/SlideShowView.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>

#include <cstdio>
#include <cstring>

#include "app/ImportQmlModule.h"

using namespace tolmaren;

namespace {
const QString SCREEN_KEY = QStringLiteral("0b9d7e3a-2f41-4c8e-9a55-6d0c1e2f3a4b");

// From the process's start, which t0 was taken at.
double bareWindowFirstFrame(double t0)
{
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(800, 600);
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    window.show();
    bench::runUntil([&] { return swapped; });
    return bench::wallMs() - t0;
}

player::components::ImageElement *shownPicture(const app::MobilePlayer &player)
{
    auto *view = qobject_cast<views::SlideShowView *>(player.navigator() ? player.navigator()->activeView() : nullptr);
    if (!view || !view->screenPlayer())
        return nullptr;
    return qobject_cast<player::components::ImageElement *>(view->screenPlayer()->screenPlayerPlaylist()->selectedItem());
}
} // namespace

int main(int argc, char *argv[])
{
    const double t0 = bench::wallMs();
    bench::defaultToOffscreen();
    const bool noWeb = argc > 1 && std::strcmp(argv[1], "noweb") == 0;
    if (!noWeb && !(argc > 1 && std::strcmp(argv[1], "bare") == 0))
        platform::web::WebEngine::prepare();
    QGuiApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("bare")) {
        std::printf("%.3f\n", bareWindowFirstFrame(t0));
        return 0;
    }

    bench::UserFolder folder;
    {
        manager::LoaderManager queue(true);
        bench::cachePictures({{QStringLiteral("101.jpg"), Qt::darkCyan}}, 3600, SCREEN_KEY);
    }
    {
        auto store = platform::LocalStore::getLocal(QStringLiteral("runAutomatically"));
        store->setValue(QStringLiteral("runAutomatically"), true);
        store->setValue(QStringLiteral("screenKey"), SCREEN_KEY);
    }

    app::MobilePlayer::prepare();
    app::MobilePlayer player;
    player.start(false);
    player.window()->resize(800, 600);
    bool shown = false;

    QObject::connect(player.window(), &QQuickWindow::frameSwapped, [&] {
        if (auto *picture = shownPicture(player); picture && picture->isLoaded())
            shown = true;
    });
    if (!bench::runUntil([&] { return shown; })) {
        std::fprintf(stderr, "bench_firstpicture: no picture within 30 s\n");
        return 1;
    }
    const double first = bench::wallMs() - t0;

    QProcess bareRun;
    bareRun.start(QCoreApplication::applicationFilePath(), {QStringLiteral("bare")});
    bareRun.waitForFinished(30000);
    const double bare = QString::fromLatin1(bareRun.readAllStandardOutput()).trimmed().toDouble();
    std::printf("first picture from the cache%s: %.1f ms, resident %ld kB; bare Qt Quick window's first frame: %.1f ms; ratio %.2f\n",
                noWeb ? " (no web-engine preparation)" : "", first, bench::residentKb(), bare, first / bare);
    return 0;
}
