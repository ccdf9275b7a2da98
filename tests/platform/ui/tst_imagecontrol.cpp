/*
 * Checks how ImageControl fits a picture into its box and how many pixels it keeps after decoding.
 * Fit and decode are first tried through the static functions, without a window; then a control in
 * an offscreen window goes the whole way from bytes through the ready signal to drawn pixels.
 */
#include "platform/ui/ImageControl.h"
#include "player/PlayFixture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"

#include <QPainter>
#include <QSignalSpy>

using namespace tolmaren;
using platform::ImageControl;

namespace {
// Milliseconds, and an upper bound: the wait ends as soon as the signal comes.
constexpr int DECODE_WAIT = 15000;

// A picture whose left half is red and right half blue.
QByteArray halvesBytes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary, gone at the end of this statement, so painting is finished
    // before the image is saved.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}
} // namespace

class TestImageControl : public QObject
{
    Q_OBJECT
private slots:
    // A picture is held at most at the whole pixels it covers, and, when it
    // may be scaled up (software drawing), at exactly those, so that it is
    // drawn pixel for pixel.
    void decodesToTheShownPixels_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<QRect>("shown");
        QTest::addColumn<QSize>("scaledUp");
        QTest::addColumn<QSize>("notScaledUp");
        // The smaller factor decides: 100/300 gives 133 by 100, and half of the 67 columns left
        // over, rounded down, puts it at x = 33.
        QTest::newRow("larger, of other proportions")
            << QSize(400, 300) << QSizeF(200, 100) << false << QRect(33, 0, 133, 100) << QSize(133, 100) << QSize(133, 100);
        QTest::newRow("smaller, of the box's proportions")
            << QSize(100, 50) << QSizeF(200, 100) << false << QRect(0, 0, 200, 100) << QSize(200, 100) << QSize(100, 50);
        QTest::newRow("smaller, upright")
            << QSize(30, 40) << QSizeF(200, 100) << false << QRect(62, 0, 75, 100) << QSize(75, 100) << QSize(30, 40);
        // The width would shrink but the height grow; without scaling up the source size is kept
        // whole, not brought to 80 by 50.
        QTest::newRow("stretched, narrower and taller")
            << QSize(100, 50) << QSizeF(80, 120) << true << QRect(0, 0, 80, 120) << QSize(80, 120) << QSize(100, 50);
        QTest::newRow("stretched, smaller both ways")
            << QSize(100, 50) << QSizeF(80, 20) << true << QRect(0, 0, 80, 20) << QSize(80, 20) << QSize(80, 20);
        QTest::newRow("box of fractional size")
            << QSize(100, 50) << QSizeF(200.4, 100.6) << false << QRect(0, 0, 200, 100) << QSize(200, 100) << QSize(100, 50);
        QTest::newRow("no box: its own size") << QSize(100, 50) << QSizeF() << false << QRect() << QSize(100, 50) << QSize(100, 50);
        // The shown rectangle still fills the box, but past the bound the picture is not enlarged
        // at all, not even part of the way.
        QTest::newRow("beyond the bound of scaling up")
            << QSize(100, 50) << QSizeF(8000, 4000) << false << QRect(0, 0, 8000, 4000) << QSize(100, 50) << QSize(100, 50);
    }
    void decodesToTheShownPixels()
    {
        QFETCH(QSize, source);
        QFETCH(QSizeF, box);
        QFETCH(bool, stretch);
        QFETCH(QRect, shown);
        QFETCH(QSize, scaledUp);
        QFETCH(QSize, notScaledUp);
        QCOMPARE(ImageControl::shownRect(source, box, stretch), shown);
        // Each row is decoded four times, as PNG and JPEG, with and without scaling up; both
        // formats must come out as RGB32.
        for (const char *format : {"png", "jpg"})
            for (const bool scaleUp : {true, false}) {
                const ImageControl::Decoded decoded
                    = ImageControl::decode(test::pictureBytes(Qt::green, source, format), box, stretch, scaleUp);
                QVERIFY2(decoded.error.isEmpty(), qPrintable(decoded.error));
                // The size in the file, reported even when the image was decoded smaller or
                // larger.
                QCOMPARE(decoded.sourceSize, source);
                QCOMPARE(decoded.image.size(), scaleUp ? scaledUp : notScaledUp);
                QCOMPARE(decoded.image.format(), QImage::Format_RGB32);
            }
    }

    // Drawn in software, as the tests are, a small picture scaled up at
    // decode time shows where it would have been drawn scaled: letterboxed,
    // its halves in place.
    void showsAScaledUpPictureInPlace()
    {
        test::OffscreenWindow window(200, 100);
        ImageControl control;
        control.setSize(QSizeF(200, 100));
        window.add(&control);
        QSignalSpy ready(&control, &ImageControl::ready);
        control.setSource(halvesBytes(QSize(40, 40)));
        QVERIFY(ready.wait(DECODE_WAIT));
        // 40 by 40 grows by 2.5 to 100 by 100, with 50 black columns on either side and the halves
        // meeting at x = 100. The samples below lie 5 pixels off these edges, clear of blending
        // from the scaling.
        QCOMPARE(control.paintedRect(), QRectF(50, 0, 100, 100));
        QCOMPARE(control.imageSize(), QSize(100, 100));
        QVERIFY(window.pixelIs(45, 50, Qt::black));
        QVERIFY(window.pixelIs(55, 50, Qt::red));
        QVERIFY(window.pixelIs(95, 50, Qt::red));
        QVERIFY(window.pixelIs(105, 50, Qt::blue));
        QVERIFY(window.pixelIs(145, 50, Qt::blue));
        QVERIFY(window.pixelIs(155, 50, Qt::black));

        // Cleared, it shows nothing until the next picture.
        control.clear();
        QCOMPARE(control.paintedRect(), QRectF());
        QVERIFY(window.pixelIs(100, 50, Qt::black));
    }
};

TOLMAREN_TEST_MAIN(TestImageControl)
#include "tst_imagecontrol.moc"
