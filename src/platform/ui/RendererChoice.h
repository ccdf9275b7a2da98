#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tolmaren::platform {

// Which renderer Qt Quick draws with, chosen once before the first window:
// OpenGL on a GPU, Qt Quick's software renderer where OpenGL is a software
// rasterizer (Mesa's llvmpipe, softpipe, swrast) or missing. A software
// rasterizer spreads every frame of a full-screen fade over all cores, where
// the software renderer draws the same fades for a tenth of the processor.
// The software renderer draws with Qt Quick's basic render loop, on the UI
// thread: its threaded loop (Qt 6.4) can crash drawing a Qt Quick Shapes item
// taken out of the window during a frame, and can deadlock with the window's
// destructor. A renderer named in the environment (QT_QUICK_BACKEND,
// QSG_RHI_BACKEND) is left as it is, with its render loop.
class RendererChoice
{
public:
    enum class Renderer { OpenGL, Software };

    struct Choice {
        Renderer renderer = Renderer::OpenGL;
        // Why, for the log.
        QString reason;
    };

    // The choice for the renderer string of an OpenGL context; none when no
    // context could be made.
    static Choice choose(const std::optional<QString> &openGLRenderer);
    static bool isSoftwareRasterizer(const QString &openGLRenderer);
    // The render loop (QSG_RENDER_LOOP) a chosen renderer runs: the one
    // named, else "basic" for the software renderer; empty for Qt's own.
    static QByteArray renderLoop(Renderer renderer, const QByteArray &named);

    // The renderer string of a probe context on an offscreen surface; none
    // when OpenGL is not available. Needs the application object.
    static std::optional<QString> probeOpenGLRenderer();
    // Whether a device folder (/dev) shows a graphics device: a DRM node or
    // NVIDIA's own. Without one OpenGL can only be a software rasterizer, and
    // a probe would load it (Mesa's llvmpipe: some 50 MB and a thread per
    // core) for nothing, so the software renderer is chosen unprobed.
    static bool hasGraphicsDevice(const QString &deviceFolder);

    // Probes where a graphics device exists, sets Qt Quick's graphics API and logs the choice at INFO, once
    // per process; later calls return the first choice.
    static Choice apply();
    // The renderer of the windows, once apply() has run (OpenGL before).
    static Renderer current();
    // Whether Qt Quick draws in software: chosen by apply(), or named in the
    // environment.
    static bool drawsInSoftware();
};

} // namespace tolmaren::platform
