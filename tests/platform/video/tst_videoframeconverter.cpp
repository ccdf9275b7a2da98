// Video pictures in the YUV formats that decoders give, converted to RGB on
// the processor, and drawn by the frame view under Qt Quick's software
// renderer without Qt's GPU layer (there is no OpenGL offscreen).
#include "platform/video/VideoFrameConverter.h"
#include "platform/video/VideoFrameView.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"

#include <QSGRendererInterface>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cmath>
#include <cstring>

using namespace tolmaren;
using platform::video::VideoFrameConverter;
using platform::video::VideoFrameView;
using test::OffscreenWindow;
using Format = QVideoFrameFormat::PixelFormat;

// The three enums are cells of the data table below, and QTest stores a cell as a meta type that
// it looks up by its type when QFETCH reads it.
Q_DECLARE_METATYPE(QVideoFrameFormat::PixelFormat)
Q_DECLARE_METATYPE(QVideoFrameFormat::ColorSpace)
Q_DECLARE_METATYPE(QVideoFrameFormat::ColorRange)

namespace {

// The three 8-bit levels as they go into the planes, held as int so that rounding and clamping are
// done before the cast to a byte.
struct Yuv {
    int y, u, v;
};

// The colour's Y, Cb and Cr in the matrix and range.
Yuv yuvOf(QColor c, QVideoFrameFormat::ColorSpace space, QVideoFrameFormat::ColorRange range)
{
    // Weights of red and blue in luma; green gets the rest, 0.7152 for BT.709 and 0.587 otherwise.
    // A space other than BT.709 is treated as BT.601.
    const double kr = space == QVideoFrameFormat::ColorSpace_BT709 ? 0.2126 : 0.299;
    const double kb = space == QVideoFrameFormat::ColorSpace_BT709 ? 0.0722 : 0.114;
    const double r = c.redF(), g = c.greenF(), b = c.blueF();
    const double y = kr * r + (1 - kr - kb) * g + kb * b;
    // The divisors bring both differences into -0.5 to 0.5. Pure blue in BT.709 has y = 0.0722, so
    // cb = 0.9278 / 1.8556 = 0.5.
    const double cb = (b - y) / (2 * (1 - kb)), cr = (r - y) / (2 * (1 - kr));
    const bool full = range == QVideoFrameFormat::ColorRange_Full;
    // Rounds to the nearest level and clamps to a byte. The clamp is needed in full range, where
    // cb = 0.5 gives 128 + 127.5 = 255.5, which would round to 256 and wrap to 0 in the plane.
    const auto level = [](double v) { return int(std::lround(qBound(0.0, v, 255.0))); };
    // Full range spreads luma over 0 to 255, limited range over 16 to 235 with chroma within 112
    // of 128. The grey 128,128,128 has y = 0.502, so its luma is 128 in full range and 126 in
    // limited range, with both chroma levels at 128.
    return full ? Yuv{level(255 * y), level(128 + 255 * cb), level(128 + 255 * cr)}
                : Yuv{level(16 + 219 * y), level(128 + 224 * cb), level(128 + 224 * cr)};
}

// Writes bytesPerRow bytes in each row and steps by stride, so padding at the end of a row is left
// alone. The pattern starts afresh on each row: one value fills a plain plane, two values fill an
// interleaved one. It must not be empty, as its size is the divisor of the remainder.
void fillPlane(uchar *bits, int stride, int bytesPerRow, int rows, const QList<int> &pattern)
{
    for (int row = 0; row < rows; ++row)
        for (int i = 0; i < bytesPerRow; ++i)
            bits[row * stride + i] = uchar(pattern[i % pattern.size()]);
}

// A picture of one colour in the format.
QVideoFrame yuvFrame(Format format, QSize size, QColor colour, QVideoFrameFormat::ColorSpace space,
                     QVideoFrameFormat::ColorRange range)
{
    // Space and range go into the format before the frame is made from it, so that the frame
    // carries the same matrix and range its bytes are computed with.
    QVideoFrameFormat f(size, format);
    f.setColorSpace(space);
    f.setColorRange(range);
    QVideoFrame frame(f);
    // A frame that cannot be mapped comes back as an invalid one, which convertsEachFormat()
    // checks for before it converts.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const Yuv c = yuvOf(colour, space, range);
    const int w = size.width(), h = size.height();
    // In the formats handled below plane 0 is luma at full size, one byte a pixel. What differs is
    // the chroma: how far it is halved, and in which order or plane it lies.
    fillPlane(frame.bits(0), frame.bytesPerLine(0), w, h, {c.y});
    switch (format) {
    case Format::Format_YUV420P:
    case Format::Format_YV12: {
        // YV12 is I420 with its two chroma planes exchanged, so V goes into plane 1. The halves
        // round down, so sizes should be even, as those used here are.
        const bool vFirst = format == Format::Format_YV12;
        fillPlane(frame.bits(1), frame.bytesPerLine(1), w / 2, h / 2, {vFirst ? c.v : c.u});
        fillPlane(frame.bits(2), frame.bytesPerLine(2), w / 2, h / 2, {vFirst ? c.u : c.v});
        break;
    }
    // 4:2:2 halves the chroma across but not down, hence h rows and not h / 2.
    case Format::Format_YUV422P:
        fillPlane(frame.bits(1), frame.bytesPerLine(1), w / 2, h, {c.u});
        fillPlane(frame.bits(2), frame.bytesPerLine(2), w / 2, h, {c.v});
        break;
    case Format::Format_NV12:
        // One chroma plane of U,V pairs: w / 2 pairs of two bytes make w bytes a row. At 64 by 36
        // that is 32 pairs in each of 18 rows. NV21 below has the pairs the other way round.
        fillPlane(frame.bits(1), frame.bytesPerLine(1), w, h / 2, {c.u, c.v});
        break;
    case Format::Format_NV21:
        fillPlane(frame.bits(1), frame.bytesPerLine(1), w, h / 2, {c.v, c.u});
        break;
    default:
        break;
    }
    // The write mapping has to end here, because a frame mapped for writing cannot be mapped again
    // by whoever reads it.
    frame.unmap();
    return frame;
}

// libyuv's fixed-point matrices give strong blues of limited range a few
// levels short.
bool near(QColor a, QColor b, int tolerance = 10)
{
    // The tolerance holds for each channel by itself and includes its bound: a difference of 10
    // passes, 11 does not. Alpha is not compared.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString text(QColor c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}
} // namespace

class TestVideoFrameConverter : public QObject
{
    Q_OBJECT
private slots:
    // Each format, matrix and range comes out as the colour it was made of,
    // at the frame's size or at another.
    void convertsEachFormat_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QVideoFrameFormat::ColorSpace>("space");
        QTest::addColumn<QVideoFrameFormat::ColorRange>("range");
        // I420 runs through both matrices and both ranges; the other layouts take one combination
        // each, as what they add is the place of the chroma.
        const auto bt709 = QVideoFrameFormat::ColorSpace_BT709, bt601 = QVideoFrameFormat::ColorSpace_BT601;
        const auto video = QVideoFrameFormat::ColorRange_Video, full = QVideoFrameFormat::ColorRange_Full;
        QTest::newRow("I420 BT.709") << Format::Format_YUV420P << bt709 << video;
        QTest::newRow("I420 BT.601") << Format::Format_YUV420P << bt601 << video;
        QTest::newRow("I420 BT.601 full range") << Format::Format_YUV420P << bt601 << full;
        QTest::newRow("I420 BT.709 full range") << Format::Format_YUV420P << bt709 << full;
        QTest::newRow("YV12") << Format::Format_YV12 << bt709 << video;
        QTest::newRow("NV12") << Format::Format_NV12 << bt709 << video;
        QTest::newRow("NV21") << Format::Format_NV21 << bt601 << video;
        QTest::newRow("4:2:2 planar") << Format::Format_YUV422P << bt709 << video;
    }

    void convertsEachFormat()
    {
        QFETCH(Format, format);
        QFETCH(QVideoFrameFormat::ColorSpace, space);
        QFETCH(QVideoFrameFormat::ColorRange, range);
        VideoFrameConverter converter;
        QVERIFY(VideoFrameConverter::converts(format));
        // Red and blue show up exchanged chroma or a wrong matrix. The grey cannot, having 128 in
        // both chroma planes, but it shows a wrong luma range.
        for (const QColor colour : {QColor(220, 30, 40), QColor(20, 40, 210), QColor(128, 128, 128), QColor(30, 200, 60)}) {
            const QVideoFrame frame = yuvFrame(format, QSize(64, 36), colour, space, range);
            QVERIFY(frame.isValid());
            // An empty size asks for the frame's own. 20 by 30 has other proportions than 64 by
            // 36, so the picture must take the asked size exactly and not keep the frame's shape.
            for (const QSize size : {QSize(), QSize(64, 36), QSize(20, 30)}) {
                QImage picture;
                QVERIFY(converter.convert(frame, size, picture));
                QCOMPARE(picture.size(), size.isEmpty() ? QSize(64, 36) : size);
                QCOMPARE(picture.format(), QImage::Format_RGB32);
                const QColor got = picture.pixelColor(picture.width() / 2, picture.height() / 2);
                QVERIFY2(near(got, colour), qPrintable(text(got) + QStringLiteral(" for ") + text(colour)));
            }
        }
    }

    // A target held by nobody else is written in place; one still held
    // elsewhere is left as it was.
    void reusesTheTargetItAlone()
    {
        VideoFrameConverter converter;
        const auto space = QVideoFrameFormat::ColorSpace_BT709;
        const auto range = QVideoFrameFormat::ColorRange_Video;
        QImage target;
        QVERIFY(converter.convert(yuvFrame(Format::Format_NV12, QSize(32, 32), QColor(200, 40, 40), space, range), {}, target));
        // constBits() reads the address without detaching. bits() could copy the pixels first and
        // so change the very thing being compared.
        const uchar *bits = target.constBits();
        QVERIFY(converter.convert(yuvFrame(Format::Format_NV12, QSize(32, 32), QColor(40, 40, 200), space, range), {}, target));
        QCOMPARE(target.constBits(), bits);
        // The copy shares its pixels with target, so the next conversion finds them held twice and
        // must write elsewhere. If it wrote in place, kept would turn green and the check on its
        // blue would fail.
        const QImage kept = target;
        QVERIFY(converter.convert(yuvFrame(Format::Format_NV12, QSize(32, 32), QColor(40, 200, 40), space, range), {}, target));
        QVERIFY2(near(kept.pixelColor(16, 16), QColor(40, 40, 200)), qPrintable(text(kept.pixelColor(16, 16))));
        QVERIFY2(near(target.pixelColor(16, 16), QColor(40, 200, 40)), qPrintable(text(target.pixelColor(16, 16))));
    }

    void refusesWhatItCannotRead()
    {
        VideoFrameConverter converter;
        QImage target(4, 4, QImage::Format_RGB32);
        // White is a mark: both refused conversions get this target, and it must still be white
        // after them.
        target.fill(Qt::white);
        QVERIFY(!converter.convert(QVideoFrame(), {}, target));
        QVERIFY(!VideoFrameConverter::converts(Format::Format_Jpeg));
        QVERIFY(!converter.convert(QVideoFrame(QVideoFrameFormat(QSize(8, 8), Format::Format_Jpeg)), {}, target));
        QCOMPARE(target.pixelColor(0, 0), QColor(Qt::white));
    }

    // The view's pictures reach the window under the software renderer
    // offscreen, where Qt has no OpenGL to convert them with; the picture
    // covers the view at its size.
    void viewDrawsYuvPicturesInSoftware()
    {
        OffscreenWindow window(200, 100);
        // The rest of the test means something only under the software renderer, so this is
        // checked first.
        QCOMPARE(window.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        VideoFrameView view;
        window.add(&view);
        // The view covers x from 50 to 150 in a window 200 wide, so 100,50 is its middle, 52,2 is
        // just inside its corner and 20,50 lies beside it.
        view.setPosition(QPointF(50, 0));
        view.setSize(QSizeF(100, 100));
        const auto space = QVideoFrameFormat::ColorSpace_BT709;
        const auto range = QVideoFrameFormat::ColorRange_Video;
        // A 16:9 picture in a square view. Fitted whole it would be about 56 pixels high with bars
        // of 22 above and below, so green at 52,2 shows that it fills the view.
        view.videoSink()->setVideoFrame(yuvFrame(Format::Format_YUV420P, QSize(1920, 1080), QColor(0, 200, 0), space, range));
        QVERIFY(window.pixelIs(100, 50, QColor(0, 200, 0), 6));
        QVERIFY(window.pixelIs(52, 2, QColor(0, 200, 0), 6));
        QVERIFY(window.pixelIs(20, 50, Qt::black));
        // A second frame in another layout must replace the first in the same view.
        view.videoSink()->setVideoFrame(yuvFrame(Format::Format_NV12, QSize(1920, 1080), QColor(200, 0, 200), space, range));
        QVERIFY2(window.pixelIs(100, 50, QColor(200, 0, 200), 10), qPrintable(text(window.pixel(100, 50))));
        // Half faded, it is drawn half over the black behind it.
        view.setOpacity(0.5);
        QVERIFY2(window.pixelIs(100, 50, QColor(100, 0, 100), 10), qPrintable(text(window.pixel(100, 50))));
        // An invalid frame empties the view. The opacity is still 0.5 here, so a picture left
        // behind would show as 100,0,100 and not as black.
        view.videoSink()->setVideoFrame(QVideoFrame());
        QVERIFY(window.pixelIs(100, 50, Qt::black));
    }
};

TOLMAREN_TEST_MAIN(TestVideoFrameConverter)
#include "tst_videoframeconverter.moc"
