// Resident memory after 10,000 turns of a two-picture list against after
// 100 turns, the loop running in virtual time with its fades and frames.
#include "BenchSupport.h"

#include "platform/Scheduler.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/view/ScreenPlayer.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>

#include "app/ImportQmlModule.h"

using namespace tolmaren;

int main(int argc, char *argv[])
{
    bench::defaultToOffscreen();
    QGuiApplication app(argc, argv);
    platform::Scheduler::useVirtualTime();

    bench::UserFolder folder;
    manager::LoaderManager queue(true);
    const auto list = bench::cachePictures({{QStringLiteral("101.jpg"), Qt::darkRed}, {QStringLiteral("102.jpg"), Qt::darkBlue}}, 1);
    bench::useSkinEngine(&app);

    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(320, 180);
    window.show();
    player::view::ScreenPlayer player;
    player.setParentItem(window.contentItem());
    player.setSize(QSizeF(320, 180));
    int turns = 0;
    QObject::connect(player.screenPlayerPlaylist(), &player::components::ScreenPlayerPlaylist::startDurationPlay,
                     [&] { ++turns; });
    player.setPlaylistItems(list);
    player.startPlay();

    // False when the loop stops turning for 30 s of real time.
    const auto runTurns = [&](int target) {
        int seen = turns;
        double progressed = bench::wallMs();
        while (turns < target) {
            platform::Scheduler::instance().advance(250);
            // A frame is drawn; downloads and decodes are delivered, deletions done.
            window.grabWindow();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (turns != seen) {
                seen = turns;
                progressed = bench::wallMs();
            } else if (bench::wallMs() - progressed > 30000) {
                return false;
            }
        }
        return true;
    };
    if (!runTurns(100)) {
        std::fprintf(stderr, "bench_turnsmemory: the loop does not turn\n");
        return 1;
    }
    const long after100 = bench::residentKb();
    runTurns(10000);
    const long after10000 = bench::residentKb();
    std::printf("resident memory after 100 turns: %ld kB; after 10000 turns: %ld kB; ratio %.3f\n", after100, after10000,
                double(after10000) / double(after100));
    player.destroy();
    return 0;
}
