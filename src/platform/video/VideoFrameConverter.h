#pragma once

#include <QImage>
#include <QSize>
#include <QVideoFrameFormat>

class QVideoFrame;

namespace tolmaren::platform::video {

// Turns video pictures into RGB pictures on the processor, at the size they
// are drawn, with libyuv's vector code: the planar and semi-planar YUV
// formats that decoders give (I420, YV12, NV12, NV21, 4:2:2 planar) and the
// 32-bit RGB formats. Qt 6.4's own QVideoFrame::toImage() goes through its
// GPU layer, which costs a core in Mesa's threads where there is no GPU.
//
// The picture buffers are kept from one picture to the next: a target that
// nobody else holds is written in place.
class VideoFrameConverter
{
public:
    // Whether pictures of the format are converted here.
    static bool converts(QVideoFrameFormat::PixelFormat format);

    // Writes the frame's picture into target, as an opaque RGB32 picture of
    // the given size (the frame's own when empty). False, with target left
    // as it was, for a frame that is not valid, cannot be read or has a
    // format not converted here.
    bool convert(const QVideoFrame &frame, QSize size, QImage &target);

private:
    // The picture at the frame's size, when it is then scaled.
    QImage m_full;
};

} // namespace tolmaren::platform::video
