// Memory of an FTP gallery over a large folder: a list of many photo-like
// pictures of about 2 MB each, served by a fake proxy on loopback, shown
// one after another in virtual time on a 1920 x 1080 window. Prints
// resident memory, the file requests sent and the pictures held once the
// first load round is over and after each block of switches. Flat in the
// folder's size when only a window of pictures is fetched and held.
//   bench_ftpmemory [files (1000)] [switches (40)]
#include "BenchSupport.h"

#include "creative/player/content/element/model/FtpPlayerVO.h"
#include "creative/player/content/element/view/FtpPlayer.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/ftp/FtpImageDisplay.h"
#include "platform/system/MemoryTuning.h"
#include "platform/core/Scheduler.h"
#include "support/fakeservice/FakeService.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QUrlQuery>

#include <cstdio>

#include "app/ImportQmlModule.h"

using namespace tolmaren;
using creative::player::content::element::view::FtpPlayer;
using creative::player::content::element::view::ftp::FtpImageDisplay;

int main(int argc, char *argv[])
{
    bench::defaultToOffscreen();
    QGuiApplication app(argc, argv);
    platform::MemoryTuning::apply();
    const int files = qMax(2, app.arguments().value(1, QStringLiteral("1000")).toInt());
    const int switches = qMax(1, app.arguments().value(2, QStringLiteral("40")).toInt());
    platform::Scheduler::useVirtualTime();

    bench::UserFolder folder;
    manager::LoaderManager queue(true);
    manager::ServerManager server;
    test::FakeService service;
    if (!service.listen()) {
        std::fprintf(stderr, "bench_ftpmemory: no loopback port\n");
        return 1;
    }
    manager::ServerManager::APP_SERVER = service.url(QStringLiteral("/App"));
    // One photo of about 2 MB, shared by every file: the service's copy
    // costs the process nothing per file.
    const QByteArray photo = bench::photoBytes(7, QSize(3200, 2400));
    QByteArray list = "<?xml version=\"1.0\"?><files>";
    for (int i = 0; i < files; ++i)
        list += QStringLiteral("<file modified=\"1\" size=\"%1\">p%2.jpg</file>").arg(photo.size()).arg(i, 5, 10, QLatin1Char('0')).toUtf8();
    list += "</files>";
    service.setAnswer(QStringLiteral("/App/media/ftpList"), test::FakeService::Answer::ok(list, "text/xml"));
    service.setAnswer(QStringLiteral("/App/media/ftp"), test::FakeService::Answer::ok(photo, "image/jpeg"));
    bench::useSkinEngine(&app);

    const QSize screen(1920, 1080);
    QQuickWindow window;
    window.resize(screen);
    window.show();
    const auto record = std::make_shared<creative::player::content::element::model::FtpPlayerVO>(
        QJsonDocument::fromJson(QStringLiteral(R"({"objectType":"::FtpPlayerVO","left":0,"top":0,"width":%1,"height":%2,
            "hostId":"ftp.example","dirId":"photos","userId":"ann","pswdId":"pw","pattern":"*.jpg","sortByName":true,
            "refreshInterval":0,"elementDuration":5000})")
                                    .arg(screen.width())
                                    .arg(screen.height())
                                    .toUtf8())
            .object());
    std::unique_ptr<FtpPlayer> player(
        qobject_cast<FtpPlayer *>(creative::player::content::element::view::PlayerViewFactory::instance().createPlayer(record)));
    player->setParentItem(window.contentItem());
    player->setSize(screen);
    const long before = bench::residentKb();
    player->start();
    FtpImageDisplay *display = player->display();

    const auto held = [&] {
        int pictures = 0;
        if (display && display->loader())
            for (const auto &data : display->loader()->fileList())
                pictures += data->hasPicture() ? 1 : 0;
        return pictures;
    };
    const auto report = [&](const char *when) {
        std::printf("%s: resident %ld kB (+%ld), peak %ld kB, file requests %d, pictures held %d\n", when, bench::residentKb(),
                    bench::residentKb() - before, bench::statusKb("VmHWM"), service.requestCount(QStringLiteral("/App/media/ftp")),
                    held());
        std::fflush(stdout);
    };
    // Real time for the network, virtual time for the gallery's timers.
    const auto turn = [&](qint64 advanceMs) {
        platform::Scheduler::instance().advance(advanceMs);
        window.grabWindow();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto settle = [&] {
        const double end = bench::wallMs() + 600000;
        while (bench::wallMs() < end) {
            turn(0);
            if (display && display->isLoadRoundComplete() && display->loader() && !display->loader()->fileInProgress()
                && !display->loader()->listLoadInProgress())
                return true;
        }
        return false;
    };

    std::printf("%d files of %lld bytes; before start: resident %ld kB\n", files, qint64(photo.size()), before);
    if (!settle()) {
        std::fprintf(stderr, "bench_ftpmemory: the first load round does not end\n");
        return 1;
    }
    report("first load round over");
    for (int done = 0; done < switches;) {
        const int block = qMin(10, switches - done);
        for (int i = 0; i < block; ++i) {
            for (int t = 0; t < 58; ++t)
                turn(100);
            settle();
        }
        done += block;
        report(QStringLiteral("after %1 switches").arg(done).toUtf8().constData());
    }
    player->destroyPlayer();
    return 0;
}
