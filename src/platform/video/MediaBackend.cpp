#include "platform/video/MediaBackend.h"

#include <QLibrary>
#include <QThreadPool>

#include <atomic>

namespace tolmaren::platform::video {

void MediaBackend::warmUp()
{
    static std::atomic_bool started = false;
    const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
    if ((!backend.isEmpty() && backend != "gstreamer") || started.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        // The library Qt's back end loads later; its init is safe to repeat
        // and to run on any thread.
        QLibrary gstreamer(QStringLiteral("gstreamer-1.0"), 0);
        using InitCheck = int (*)(int *, char ***, void **);
        if (auto init = reinterpret_cast<InitCheck>(gstreamer.resolve("gst_init_check")))
            init(nullptr, nullptr, nullptr);
    });
}

} // namespace tolmaren::platform::video
