// Memory over many turns of a playlist of distinct photo-like 1920 x 1080
// pictures, 5 s each, played in virtual time with its fades and frames on a
// 1920 x 1080 window: resident and anonymous memory after every round.
// Flat after the first round when the decoded pictures of items off screen
// are let go.
//   bench_turnsmemory [pictures (120)] [rounds (3)]
#include "BenchSupport.h"

#include "platform/system/MemoryTuning.h"
#include "platform/core/Scheduler.h"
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
    // As the application does.
    platform::MemoryTuning::apply();
    const int pictures = qMax(2, app.arguments().value(1, QStringLiteral("120")).toInt());
    const int rounds = qMax(1, app.arguments().value(2, QStringLiteral("3")).toInt());
    platform::Scheduler::useVirtualTime();

    bench::UserFolder folder;
    manager::LoaderManager queue(true);
    QList<QPair<QString, QByteArray>> files;
    for (int i = 0; i < pictures; ++i)
        files.append({QString::number(1000 + i) + QStringLiteral(".jpg"), bench::photoBytes(quint32(i))});
    const auto list = bench::cacheItems(files, 5);
    files.clear();
    bench::useSkinEngine(&app);

    const QSize screen(1920, 1080);
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(screen);
    window.show();
    player::view::ScreenPlayer player;
    player.setParentItem(window.contentItem());
    player.setSize(screen);
    int turns = 0;
    QObject::connect(player.screenPlayerPlaylist(), &player::components::ScreenPlayerPlaylist::startDurationPlay,
                     [&] { ++turns; });
    player.setPlaylistItems(list);
    const long before = bench::residentKb();
    const long anonBefore = bench::statusKb("RssAnon");
    player.startPlay();

    // False when the loop stops turning for 30 s of real time.
    const auto runTurns = [&](int target) {
        int seen = turns;
        double progressed = bench::wallMs();
        while (turns < target) {
            platform::Scheduler::instance().advance(100);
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
    std::printf("%d distinct %dx%d pictures, %s renderer; before play: resident %ld kB, anonymous %ld kB\n", pictures,
                screen.width(), screen.height(), qgetenv("QT_QUICK_BACKEND").constData(), before, anonBefore);
    for (int round = 1; round <= rounds; ++round) {
        if (!runTurns(round * pictures + 1)) {
            std::fprintf(stderr, "bench_turnsmemory: the loop does not turn\n");
            return 1;
        }
        std::printf("after round %d (%d turns): resident %ld kB, anonymous %ld kB, peak resident %ld kB\n", round, turns - 1,
                    bench::residentKb(), bench::statusKb("RssAnon"), bench::statusKb("VmHWM"));
        std::fflush(stdout);
    }
    player.destroy();
    return 0;
}
