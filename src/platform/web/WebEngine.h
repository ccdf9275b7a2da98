#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <functional>

class QObject;

namespace tolmaren::platform::web {

class WebEngineItem;

// The embedded HTML engine (Qt WebEngine), reached only through its QML
// module so that nothing of it is loaded before the first web view: a screen
// without web elements starts as it did without the engine.
//
// prepare() runs before the application object. Every view made here shares
// one off-the-record profile (no disk cache, no cookies kept); pages open no
// windows, get every feature permission denied, download nothing, keep
// certificate errors fatal and take no pointer input.
class WebEngine
{
public:
    // What the engine needs before the application object exists: one
    // OpenGL context shared by the scene graph and the engine. It reads the
    // scene graph's backend, so it runs after the renderer is chosen; under
    // the software renderer the engine draws without OpenGL and nothing is
    // made here.
    static void prepare();

    // Whether this build has the engine: its QML module is installed. Asks
    // nothing of the engine itself, so it costs nothing.
    static bool isAvailable();
    // The same test for the native web view (Qt WebView).
    static bool isNativeViewAvailable();

    // Only http and https addresses are loaded into views.
    static bool isLoadable(const QUrl &url);

    // The profile every view uses, made with the first view.
    static QObject *profile();

    // Which view an item shows its page in: the engine's own, or the
    // native web view (which, on this desktop, runs on the engine too).
    enum class Backend { Engine, NativeView };

    // A new view item, not yet in a scene; its engine part is made when it
    // joins one. Tests replace the maker with one of stand-in views.
    static WebEngineItem *createView(Backend backend = Backend::Engine);
    using ViewMaker = std::function<WebEngineItem *(Backend backend)>;
    static void setViewMaker(ViewMaker maker);

    // The shared OpenGL context the engine asks for, made now when prepare()
    // left it to the first view. The profile and every view call it first.
    static void ensureContext();

    // Views made so far in this run (the first one loads the engine).
    static int viewsMade();

    // The memory a page's process may hold: a quarter of the machine's
    // memory, between 256 MiB and 1 GiB. Its JavaScript heap gets half of it
    // (V8's own bound, set by prepare() unless the engine's flags name one);
    // each view watches its page's resident memory every
    // MEMORY_WATCH_INTERVAL ms and ends a page past the bound.
    static constexpr qint64 MEMORY_WATCH_INTERVAL = 1000;
    static qint64 pageMemoryLimit();
    // Tests set a bound of their own; 0 restores the machine's.
    static void setPageMemoryLimit(qint64 bytes);
    // Resident bytes of a process (0 when it is gone or unreadable); tests
    // replace the reader.
    static qint64 residentBytes(qint64 pid);
    using ResidentReader = std::function<qint64(qint64 pid)>;
    static void setResidentReader(ResidentReader reader);
};

} // namespace tolmaren::platform::web
