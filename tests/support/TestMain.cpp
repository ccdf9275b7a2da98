#include "support/TestMain.h"

#include "creative/player/content/ContentPlayerElement.h"
#include "platform/ui/RendererChoice.h"
#include "player/components/ContentElementService.h"

#include <QFile>

namespace tolmaren::test {

void prepareEnvironment(QTemporaryDir &runtimeDir)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // Windows drawn by the software renderer run the render loop the player
    // picks for it, so that the tests meet that loop's faults.
    if (qgetenv("QT_QUICK_BACKEND") == "software")
        if (const QByteArray loop = platform::RendererChoice::renderLoop(platform::RendererChoice::Renderer::Software,
                                                                         qgetenv("QSG_RENDER_LOOP"));
            !loop.isEmpty())
            qputenv("QSG_RENDER_LOOP", loop);
    QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    // What the application installs at start-up.
    player::components::ContentElementService::setFactory(&creative::player::content::ContentPlayerElement::makeForPlaylist);
}

} // namespace tolmaren::test
