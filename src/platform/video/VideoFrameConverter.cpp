/*
 * Turns a video frame into an opaque RGB32 image of the wanted size on the processor. convert()
 * maps the frame and takes one of two ways: the YUV formats go through libyuv, by way of m_full
 * when they must be scaled, while formats that QImage can read are wrapped, scaled and copied by
 * Qt. Both end in the caller's image, and the YUV way reuses its buffer while size and format stay
 * the same and nobody shares it.
 */
#include "platform/video/VideoFrameConverter.h"

#include <QVideoFrame>

#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

namespace tolmaren::platform::video {

namespace {

using Format = QVideoFrameFormat::PixelFormat;

// The colour matrix of the frame; pictures that do not say use BT.709 from
// 720 lines on, as HD video is made, and BT.601 below.
const libyuv::YuvConstants *matrix(const QVideoFrameFormat &format)
{
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    switch (format.colorSpace()) {
    case QVideoFrameFormat::ColorSpace_BT601:
        return full ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
    case QVideoFrameFormat::ColorSpace_BT709:
        return full ? &libyuv::kYuvF709Constants : &libyuv::kYuvH709Constants;
    case QVideoFrameFormat::ColorSpace_BT2020:
        return full ? &libyuv::kYuvV2020Constants : &libyuv::kYuv2020Constants;
    default:
        break;
    }
    // Without a known colour space, a 1280x720 frame takes BT.709 and an 854x480 one BT.601, each
    // in the frame's own range.
    if (format.frameHeight() >= 720)
        return full ? &libyuv::kYuvF709Constants : &libyuv::kYuvH709Constants;
    return full ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
}

// Keep this list in step with the switch in yuvToRgb(): a format named only here is sent there,
// finds no case and fails to convert.
bool isYuv(Format f)
{
    return f == Format::Format_YUV420P || f == Format::Format_YV12 || f == Format::Format_NV12 || f == Format::Format_NV21
        || f == Format::Format_YUV422P;
}

// An opaque RGB32 picture of the size in image, written in place when
// nobody else holds it.
uchar *writable(QImage &image, QSize size)
{
    // Calling bits() on a shared image would first copy its old pixels, which are about to be
    // overwritten anyway; a new image avoids that.
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = QImage(size, QImage::Format_RGB32);
    return image.bits();
}

bool yuvToRgb(const QVideoFrame &f, QImage &out)
{
    const int w = f.width(), h = f.height();
    uchar *dst = writable(out, f.size());
    if (!dst)
        return false;
    const int stride = int(out.bytesPerLine());
    const libyuv::YuvConstants *m = matrix(f.surfaceFormat());
    // Stays -1 for a format without a case, so that counts as failure; libyuv returns 0 on
    // success.
    int r = -1;
    switch (f.pixelFormat()) {
    case Format::Format_YUV420P:
        r = libyuv::I420ToARGBMatrix(f.bits(0), f.bytesPerLine(0), f.bits(1), f.bytesPerLine(1), f.bits(2), f.bytesPerLine(2), dst,
                                     stride, m, w, h);
        break;
    case Format::Format_YV12: // its second plane is V, its third U
        r = libyuv::I420ToARGBMatrix(f.bits(0), f.bytesPerLine(0), f.bits(2), f.bytesPerLine(2), f.bits(1), f.bytesPerLine(1), dst,
                                     stride, m, w, h);
        break;
    case Format::Format_YUV422P:
        r = libyuv::I422ToARGBMatrix(f.bits(0), f.bytesPerLine(0), f.bits(1), f.bytesPerLine(1), f.bits(2), f.bytesPerLine(2), dst,
                                     stride, m, w, h);
        break;
    case Format::Format_NV12:
        r = libyuv::NV12ToARGBMatrix(f.bits(0), f.bytesPerLine(0), f.bits(1), f.bytesPerLine(1), dst, stride, m, w, h);
        break;
    case Format::Format_NV21:
        r = libyuv::NV21ToARGBMatrix(f.bits(0), f.bytesPerLine(0), f.bits(1), f.bytesPerLine(1), dst, stride, m, w, h);
        break;
    default:
        break;
    }
    return r == 0;
}

} // namespace

bool VideoFrameConverter::converts(QVideoFrameFormat::PixelFormat format)
{
    return isYuv(format) || QVideoFrameFormat::imageFormatFromPixelFormat(format) != QImage::Format_Invalid;
}

bool VideoFrameConverter::convert(const QVideoFrame &frame, QSize size, QImage &target)
{
    if (!frame.isValid() || !converts(frame.pixelFormat()) || frame.size().isEmpty())
        return false;
    // An empty size asks for the frame's own size, which also means no scaling.
    if (size.isEmpty())
        size = frame.size();
    // map() is not const, so it is called on a copy, which shares the frame's data. Once it
    // succeeds, the code below must run through to unmap().
    QVideoFrame f = frame;
    if (!f.map(QVideoFrame::ReadOnly))
        return false;
    bool done = false;
    if (isYuv(f.pixelFormat())) {
        const bool scaled = size != f.size();
        // A 1920x1080 frame wanted at 960x540 is converted at full size into m_full and scaled
        // from there into target; at its own size it is written straight into target.
        QImage &full = scaled ? m_full : target;
        done = yuvToRgb(f, full);
        if (done && scaled) {
            uchar *dst = writable(target, size);
            done = dst
                && libyuv::ARGBScale(full.constBits(), int(full.bytesPerLine()), full.width(), full.height(), dst,
                                     int(target.bytesPerLine()), size.width(), size.height(), libyuv::kFilterBilinear)
                    == 0;
        }
        // The full-size buffer is of no use without scaling, and for 1920x1080 it would hold about
        // 8 MB.
        if (!scaled)
            m_full = QImage();
    } else {
        // This image only borrows the mapped memory, so target needs pixels of its own before
        // unmap().
        const QImage picture(f.bits(0), f.width(), f.height(), f.bytesPerLine(0),
                             QVideoFrameFormat::imageFormatFromPixelFormat(f.pixelFormat()));
        const QImage sized = size == picture.size() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A picture already in the format would still point into the frame.
        target = sized.format() == QImage::Format_RGB32 ? sized.copy() : sized.convertToFormat(QImage::Format_RGB32);
        done = !target.isNull();
    }
    f.unmap();
    return done;
}

} // namespace tolmaren::platform::video
