// Time from a text record to its first frame on screen, for single unbroken
// lines of growing length (the costliest text to lay out).
#include "BenchSupport.h"

#include "creative/player/content/element/model/base/CreativePlayerVO.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/TextPlayer.h"
#include "utils/JSONC.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

#include "app/ImportQmlModule.h"

using namespace tolmaren;
using creative::player::content::element::model::base::CreativePlayerVO;
using creative::player::content::element::view::PlayerViewFactory;
using creative::player::content::element::view::base::CreativePlayer;

// Each round sends one record through JSON text, the decoder and the view factory, hangs the view
// in a window already showing, and waits for the next frame. The views are timed one by one, from
// 16384 up to 1048576 characters.
int main(int argc, char *argv[])
{
    bench::defaultToOffscreen();
    QGuiApplication app(argc, argv);
    bench::useSkinEngine(&app);

    QQuickWindow window;
    window.resize(1920, 1080);
    window.show();
    for (const int length : {16 * 1024, 64 * 1024, 300 * 1024, 1024 * 1024}) {
        const QJsonObject record{{QStringLiteral("objectType"), QStringLiteral("::TextPlayerVO")},
                                 {QStringLiteral("width"), 1920},
                                 {QStringLiteral("height"), 1080},
                                 {QStringLiteral("text"), QString(length, QLatin1Char('x'))}};
        // The clock starts once the record exists, so filling the string is left out, while
        // writing it as JSON, decoding it and building the view are counted.
        const double t0 = bench::wallMs();
        std::unique_ptr<CreativePlayer> view(PlayerViewFactory::instance().createPlayer(
            CreativePlayerVO::createFromVO(utils::JSONC::decode(QString::fromUtf8(QJsonDocument(record).toJson())))));
        view->setParentItem(window.contentItem());
        bench::runUntilNextFrame(window);
        std::printf("single line of %7d characters: first frame after %8.0f ms\n", length, bench::wallMs() - t0);
        std::fflush(stdout);
        // The view goes after its figure is printed, so its teardown is not timed and the next
        // length has the window to itself.
        view.reset();
    }
    return 0;
}
