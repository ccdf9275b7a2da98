/*
 * Decides once whether Qt Quick draws with OpenGL or in software, and remembers the answer in
 * s_applied for later callers. apply() lets an environment setting win, then looks for a graphics
 * device on Linux, then asks a throwaway OpenGL context for its renderer name. It has to run
 * before the first Qt Quick window is made, because Qt takes the graphics API setting only until
 * then.
 */
#include "platform/ui/RendererChoice.h"

#include "log/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace tolmaren::platform {

namespace {
std::optional<RendererChoice::Choice> s_applied;

const char *name(RendererChoice::Renderer renderer)
{
    return renderer == RendererChoice::Renderer::Software ? "software" : "OpenGL";
}

// A renderer the environment names, as the log shows it; empty for none.
QString environmentRenderer()
{
    for (const char *variable : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"})
        if (const QByteArray value = qgetenv(variable); !value.trimmed().isEmpty())
            return QString::fromLatin1(variable) + u'=' + QString::fromLocal8Bit(value);
    return QString();
}
bool namedSoftware()
{
    const QByteArray backend = qgetenv("QT_QUICK_BACKEND").trimmed();
    return backend == "software" || backend == "softwarecontext";
}
} // namespace

bool RendererChoice::isSoftwareRasterizer(const QString &openGLRenderer)
{
    // Matched anywhere and in any letter case, because the driver's text may hold more than the
    // rasterizer's name.
    for (const char *rasterizer : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (openGLRenderer.contains(QLatin1String(rasterizer), Qt::CaseInsensitive))
            return true;
    return false;
}

// The result is only logged by apply(), not set; empty means there is no loop to mention.
QByteArray RendererChoice::renderLoop(Renderer renderer, const QByteArray &named)
{
    if (!named.trimmed().isEmpty())
        return named;
    return renderer == Renderer::Software ? QByteArrayLiteral("basic") : QByteArray();
}

// No value means that no context could be had; an empty name is a working context that gave none,
// and chooses OpenGL.
RendererChoice::Choice RendererChoice::choose(const std::optional<QString> &openGLRenderer)
{
    if (!openGLRenderer)
        return {Renderer::Software, QStringLiteral("no OpenGL context")};
    if (isSoftwareRasterizer(*openGLRenderer))
        return {Renderer::Software, QStringLiteral("OpenGL is the software rasterizer ") + *openGLRenderer};
    return {Renderer::OpenGL, QStringLiteral("OpenGL renderer ") + *openGLRenderer};
}

std::optional<QString> RendererChoice::probeOpenGLRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    // The surface takes the format the context really got, as makeCurrent() needs the two to be
    // compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    const auto *text = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    // Copied while the context is current, as the text belongs to the driver.
    const QString renderer = QString::fromLatin1(text ? text : "");
    context.doneCurrent();
    return renderer;
}

bool RendererChoice::hasGraphicsDevice(const QString &deviceFolder)
{
    const QDir dri(deviceFolder + QStringLiteral("/dri"));
    // Device nodes such as card0 are not regular files, so QDir::System is needed to list them.
    if (!dri.entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, QDir::System | QDir::Files).isEmpty())
        return true;
    return QFileInfo::exists(deviceFolder + QStringLiteral("/nvidia0"));
}

RendererChoice::Choice RendererChoice::apply()
{
    if (s_applied)
        return *s_applied;
    const QString named = environmentRenderer();
    Choice choice;
    if (!named.isEmpty()) {
        // The graphics API is left to Qt here, as the environment has named a backend; any named
        // value other than the two software ones is recorded as OpenGL.
        choice = {namedSoftware() ? Renderer::Software : Renderer::OpenGL, QStringLiteral("named by the environment: ") + named};
    } else {
#ifdef Q_OS_LINUX
        if (!hasGraphicsDevice(QStringLiteral("/dev")))
            choice = {Renderer::Software, QStringLiteral("no graphics device")};
        else
#endif
            choice = choose(probeOpenGLRenderer());
        QQuickWindow::setGraphicsApi(choice.renderer == Renderer::Software ? QSGRendererInterface::Software
                                                                           : QSGRendererInterface::OpenGL);
        // Qt Quick's software renderer runs the basic loop unless the
        // environment names another: nothing is written to the environment,
        // which threads started by now (the media back end's) may be reading.
        if (const QByteArray loop = renderLoop(choice.renderer, qgetenv("QSG_RENDER_LOOP")); !loop.isEmpty())
            choice.reason += QStringLiteral(", render loop ") + QString::fromLatin1(loop);
    }
    s_applied = choice;
    log::Logger::getLogger(QStringLiteral("tolmaren::platform::RendererChoice"))
        ->info(nullptr, QStringLiteral("apply"), QStringLiteral("renderer: ") + QString::fromLatin1(name(choice.renderer))
                                                     + QStringLiteral(" (") + choice.reason + u')');
    return choice;
}

RendererChoice::Renderer RendererChoice::current()
{
    // Until apply() has run the answer is OpenGL.
    return s_applied ? s_applied->renderer : Renderer::OpenGL;
}

bool RendererChoice::drawsInSoftware()
{
    // Software drawing can also be asked for past apply(), so the environment and Qt's own
    // settings are checked besides the recorded choice. ImageControl uses the answer to scale
    // small pictures up while decoding.
    return current() == Renderer::Software || namedSoftware() || QQuickWindow::sceneGraphBackend() == u"software"
        || QQuickWindow::graphicsApi() == QSGRendererInterface::Software;
}

} // namespace tolmaren::platform
