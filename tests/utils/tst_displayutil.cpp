/*
 * Pins the rectangle that results when a source's proportions are fitted into an area, and the
 * frame rate reported for the stage. QtTest calls fitToAspectRatio once for each row that
 * fitToAspectRatio_data adds, and the columns are fetched again by name and type. Sizes without
 * usable proportions must give an empty rectangle at the origin.
 */
#include "support/TestMain.h"
#include "utils/DisplayUtil.h"

#include <limits>

using tolmaren::utils::DisplayUtil;

class TestDisplayUtil : public QObject
{
    Q_OBJECT
private slots:
    void fitToAspectRatio_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<double>("sourceWidth");
        QTest::addColumn<double>("sourceHeight");
        QTest::addColumn<QRectF>("expected");
        // The width is the limit here: 400 * 9 / 16 = 225, and the remaining 75 of height is split
        // into 37.5 above and below.
        QTest::newRow("wide source") << QSizeF(400, 300) << 16.0 << 9.0 << QRectF(0, 37.5, 400, 225);
        // The height is the limit: 300 * 100 / 200 = 150, which leaves 125 at either side.
        QTest::newRow("tall source") << QSizeF(400, 300) << 100.0 << 200.0 << QRectF(125, 0, 150, 300);
        QTest::newRow("same proportions") << QSizeF(400, 300) << 4.0 << 3.0 << QRectF(0, 0, 400, 300);
        QTest::newRow("fractions kept") << QSizeF(100, 100) << 3.0 << 1.0 << QRectF(0, 100.0 / 3, 100, 100.0 / 3);
        QTest::newRow("zero width") << QSizeF(400, 300) << 0.0 << 9.0 << QRectF(0, 0, 0, 0);
        QTest::newRow("zero height") << QSizeF(400, 300) << 16.0 << 0.0 << QRectF(0, 0, 0, 0);
        QTest::newRow("negative") << QSizeF(400, 300) << -16.0 << 9.0 << QRectF(0, 0, 0, 0);
        // NaN makes every ordered comparison false, so a plain "less than or equal to zero" test
        // would not catch it.
        QTest::newRow("size not arrived") << QSizeF(400, 300) << nan << nan << QRectF(0, 0, 0, 0);
        QTest::newRow("empty area") << QSizeF(0, 0) << 16.0 << 9.0 << QRectF(0, 0, 0, 0);
    }

    void fitToAspectRatio()
    {
        QFETCH(QSizeF, area);
        QFETCH(double, sourceWidth);
        QFETCH(double, sourceHeight);
        QFETCH(QRectF, expected);
        QCOMPARE(DisplayUtil::fitToAspectRatio(area.width(), area.height(), sourceWidth, sourceHeight), expected);
    }

    void stageFrameRate()
    {
        QCOMPARE(DisplayUtil::stageFrameRate(), 60.0);
    }
};

TOLMAREN_TEST_MAIN(TestDisplayUtil)
#include "tst_displayutil.moc"
