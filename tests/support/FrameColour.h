#pragma once

class QVideoFrame;

namespace tolmaren::test {

// The colour at the centre of a video picture, for the red and blue test
// clips.
enum class FrameColour { None, Red, Blue, Other };

FrameColour frameColour(const QVideoFrame &frame);

} // namespace tolmaren::test
