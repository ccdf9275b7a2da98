#pragma once

namespace tolmaren::platform::video {

// GStreamer's libav video decoders run one frame thread per processor by
// default, and each thread holds pictures of its own: a full-HD H.264 clip
// took some 170 MB more on a machine of 15 processors than with two
// threads, which decode it with room to spare. install() puts GStreamer
// up (once; it waits for a start already under way) and hooks the making
// of its elements, so that every libav video decoder made after it gets
// at most THREADS threads.
class DecoderThreadLimit
{
public:
    static constexpr int THREADS = 2;

    // Safe to call from any thread, any number of times. False when
    // GStreamer cannot be started.
    static bool install();
};

} // namespace tolmaren::platform::video
