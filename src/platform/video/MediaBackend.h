#pragma once

namespace tolmaren::platform::video {

// The media back end's own start: GStreamer reads its plug-in registry (and
// builds it on a first launch, in a plug-in scanner process of some 70 MB)
// when the first media player is made, on the UI thread, holding the event
// loop. warmUp() starts it once, on a thread of the pool, as soon as a video
// is known to come (its element is built with the playlist or the creative
// that holds it), so that the video finds it ready at its turn; a player made
// before it ends waits for it as before. A screen without video never starts
// it. Nothing happens when another media back end is chosen, when a test
// stands in for the platform's playback, or when GStreamer is not there.
class MediaBackend
{
public:
    static void warmUp();
    // Qt's back end is GStreamer, its default here.
    static bool gstreamerChosen();
    // Whether warmUp() has started the back end in this process.
    static bool started();
    static void resetForTests();
};

} // namespace tolmaren::platform::video
