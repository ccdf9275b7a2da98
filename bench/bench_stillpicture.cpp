// Processor time used over 30 s while one picture stands still on screen,
// as a share of the wall time (near zero: nothing redraws a still screen).
#include "BenchSupport.h"

#include "platform/core/Timeout.h"
#include "player/components/ImageElement.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/view/ScreenPlayer.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>

#include "app/ImportQmlModule.h"

using namespace tolmaren;

// Shows one cached picture, waits for it to load and settle, then takes processor and wall clock
// readings on either side of a 30 s event loop. Exits with 1 when the picture does not load.
int main(int argc, char *argv[])
{
    bench::defaultToOffscreen();
    QGuiApplication app(argc, argv);
    constexpr double MEASURED_MS = 30000;

    bench::UserFolder folder;
    manager::LoaderManager queue(true);
    const auto list = bench::cachePictures({{QStringLiteral("101.jpg"), Qt::darkYellow}}, 3600);
    bench::useSkinEngine(&app);

    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(800, 600);
    window.show();
    player::view::ScreenPlayer player;
    player.setParentItem(window.contentItem());
    player.setSize(QSizeF(800, 600));
    player.setPlaylistItems(list);
    player.startPlay();
    // Looks the selected item up afresh at each call; with none selected, or one of another type,
    // the cast gives null and counts as not loaded.
    const auto loaded = [&] {
        auto *picture = qobject_cast<player::components::ImageElement *>(player.screenPlayerPlaylist()->selectedItem());
        return picture && picture->isLoaded();
    };
    if (!bench::runUntil(loaded)) {
        std::fprintf(stderr, "bench_stillpicture: the picture did not load\n");
        return 1;
    }
    // Past the fade-in.
    const double settle = bench::wallMs() + 2000;
    bench::runUntil([&] { return bench::wallMs() >= settle; });

    int frames = 0;
    // Connected only after the settling wait, so frames of the fade-in are not counted.
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    QEventLoop loop;
    const double cpu0 = bench::cpuMs();
    const double wall0 = bench::wallMs();
    platform::Timeout::after(MEASURED_MS, [&] { loop.quit(); }, &app);
    // Sleeps while no event is pending, so the waiting itself adds next to no processor time.
    loop.exec();
    const double cpu = bench::cpuMs() - cpu0;
    const double wall = bench::wallMs() - wall0;
    // Divides by the measured wall time, as the timeout may fire late: 45 ms over 30000 ms prints
    // 0.0015.
    std::printf("one still picture for %.0f ms: %.1f ms of processor time, ratio %.4f; %d frames drawn\n", wall, cpu, cpu / wall,
                frames);
    player.destroy();
    return 0;
}
