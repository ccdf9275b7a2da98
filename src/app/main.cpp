#include "app/MobilePlayer.h"
#include "app/MobilePlayerBrandless.h"
#include "platform/core/Platform.h"
#include "platform/web/WebEngine.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

#include "app/ImportQmlModule.h"

// One source for both executables; the brandless one is built with
// TOLMAREN_BRANDLESS.
#ifdef TOLMAREN_BRANDLESS
using Application = tolmaren::app::MobilePlayerBrandless;
#else
using Application = tolmaren::app::MobilePlayer;
#endif

int main(int argc, char *argv[])
{
    tolmaren::platform::web::WebEngine::prepare();
    QGuiApplication app(argc, argv);
    try {
        tolmaren::platform::Platform::setApplicationId(QString::fromLatin1(Application::APPLICATION_ID));
        // Names the launcher entry, whose icon a Wayland desktop shows for the window.
        QGuiApplication::setDesktopFileName(QString::fromLatin1(Application::APPLICATION_ID));
        Application::prepare();
        Application player;
        player.start();
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
