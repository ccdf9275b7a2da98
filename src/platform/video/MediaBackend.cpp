/*
 * Queues the media back end's start on a pool thread at most once until reset, with one atomic
 * flag as the only state.
 */
#include "platform/video/MediaBackend.h"

#include "platform/video/DecoderThreadLimit.h"
#include "platform/video/IStreamConnection.h"

#include <QThreadPool>

#include <atomic>

namespace tolmaren::platform::video {

namespace {
std::atomic_bool s_started = false;
} // namespace

bool MediaBackend::gstreamerChosen()
{
    const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
    return backend.isEmpty() || backend == "gstreamer";
}

void MediaBackend::warmUp()
{
    // The exchange stands last, so a call turned away by the first two checks leaves the flag
    // false and a later call can still start the back end.
    if (!gstreamerChosen() || !IStreamConnection::platformPlayback() || s_started.exchange(true))
        return;
    // GStreamer's init is safe to repeat and to run on any thread.
    QThreadPool::globalInstance()->start([] { DecoderThreadLimit::install(); });
}

bool MediaBackend::started()
{
    // True from the moment the start is claimed, which may be before the pool thread has finished
    // it.
    return s_started;
}

void MediaBackend::resetForTests()
{
    s_started = false;
}

} // namespace tolmaren::platform::video
