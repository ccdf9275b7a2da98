#include "platform/web/WebEngine.h"

#include "log/Logger.h"
#include "platform/ui/RendererChoice.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/web/WebEngineItem.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QQmlComponent>
#include <QOpenGLContext>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>

#include <unistd.h>

// Qt's process-wide shared OpenGL context (exported by Qt GUI, declared in
// its private headers).
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace tolmaren::platform::web {

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::platform::web::WebEngine"));
    return l;
}

log::LogSource source()
{
    return log::LogSource::named(QStringLiteral("tolmaren::platform::web::WebEngine"), -1);
}

WebEngine::ViewMaker &viewMaker()
{
    static WebEngine::ViewMaker maker;
    return maker;
}

int s_viewsMade = 0;
qint64 s_pageMemoryLimit = 0;

WebEngine::ResidentReader &residentReader()
{
    static WebEngine::ResidentReader reader;
    return reader;
}

constexpr qint64 MiB = 1024 * 1024;

qint64 machinePageMemoryLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const qint64 quarter = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize / 4 : 1024 * MiB;
    return std::clamp<qint64>(quarter, 256 * MiB, 1024 * MiB);
}

// The profile lives as long as the engine that made it.
QPointer<QObject> &sharedProfile()
{
    static QPointer<QObject> p;
    return p;
}

bool hasQmlModule(const QString &folder)
{
    QStringList paths;
    if (QQmlEngine *engine = SkinnableComponent::engine())
        paths = engine->importPathList();
    paths << QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    for (const QString &path : std::as_const(paths))
        if (!path.startsWith(u"qrc:") && !path.startsWith(u':') && QFileInfo::exists(path + u'/' + folder + QStringLiteral("/qmldir")))
            return true;
    return false;
}
} // namespace

void WebEngine::prepare()
{
    // On the OpenGL renderer the engine draws into textures of its own
    // context, which the scene graph can only use when every context shares
    // with one made with the application object. The software renderer takes
    // the engine's frames as pictures: the engine still wants a shared
    // context to exist, but it can come with the first view (ensureContext),
    // so a screen without web pages never loads OpenGL for it.
    if (!RendererChoice::drawsInSoftware())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium refuses to run as root inside its sandbox; screens set up as
    // root (kiosk images, containers) would show no page at all.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // V8 alone would let a page's heap grow to several gigabytes before it
    // gives up. Flags an operator set for the engine stand.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--js-flags")) {
        const qint64 heapMiB = pageMemoryLimit() / 2 / MiB;
        flags = (flags.trimmed() + " --js-flags=--max-old-space-size=" + QByteArray::number(heapMiB)).trimmed();
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

void WebEngine::ensureContext()
{
    if (qt_gl_global_share_context() || QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        return;
    // Made once for the run; on a platform without OpenGL it stays invalid,
    // which the engine takes as "draw without OpenGL".
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

bool WebEngine::isAvailable()
{
    static const bool available = hasQmlModule(QStringLiteral("QtWebEngine"));
    return available;
}

bool WebEngine::isNativeViewAvailable()
{
    static const bool available = hasQmlModule(QStringLiteral("QtWebView"));
    return available;
}

bool WebEngine::isLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

QObject *WebEngine::profile()
{
    QPointer<QObject> &p = sharedProfile();
    if (p)
        return p;
    ensureContext();
    QQmlEngine *engine = SkinnableComponent::engine();
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, SkinnableComponent::moduleUrl(QStringLiteral("platform/web/SharedWebProfile.qml")),
                            QQmlComponent::PreferSynchronous);
    QObject *made = component.create();
    if (!made) {
        logger()->error(source(), QStringLiteral("profile"), QStringLiteral("web profile does not load: ") + component.errorString().trimmed());
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    made->setParent(engine);
    p = made;
    return p;
}

WebEngineItem *WebEngine::createView(Backend backend)
{
    ++s_viewsMade;
    if (const ViewMaker &maker = viewMaker())
        return maker(backend);
    return new WebEngineItem(backend);
}

void WebEngine::setViewMaker(ViewMaker maker)
{
    viewMaker() = std::move(maker);
}

int WebEngine::viewsMade()
{
    return s_viewsMade;
}

qint64 WebEngine::pageMemoryLimit()
{
    static const qint64 machine = machinePageMemoryLimit();
    return s_pageMemoryLimit > 0 ? s_pageMemoryLimit : machine;
}

void WebEngine::setPageMemoryLimit(qint64 bytes)
{
    s_pageMemoryLimit = std::max<qint64>(bytes, 0);
}

qint64 WebEngine::residentBytes(qint64 pid)
{
    if (const ResidentReader &reader = residentReader())
        return reader(pid);
    if (pid <= 0)
        return 0;
    // statm: size, resident, ... in pages.
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readLine(256).simplified().split(' ');
    const long pageSize = sysconf(_SC_PAGESIZE);
    return fields.size() > 1 && pageSize > 0 ? fields.at(1).toLongLong() * pageSize : 0;
}

void WebEngine::setResidentReader(ResidentReader reader)
{
    residentReader() = std::move(reader);
}

} // namespace tolmaren::platform::web
