#pragma once

namespace tolmaren::platform::video {

// The media back end's own start: GStreamer reads its plug-in registry (and
// builds it on a first launch) when the first media player is made, on the
// UI thread, holding the event loop. warmUp() starts it once, early, on a
// thread of the pool, so that the first video element finds it ready; a
// player made before it ends waits for it as before. Nothing happens when
// another media back end is chosen or GStreamer is not there.
class MediaBackend
{
public:
    static void warmUp();
};

} // namespace tolmaren::platform::video
