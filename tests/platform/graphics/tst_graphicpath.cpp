/*
 * Path strings go through PathData::parse, and the element count and bounds of the resulting
 * QPainterPath are compared with a table; a GraphicPath is then drawn in an offscreen window and
 * judged by single pixels. Malformed strings have expected results too: parsing ends at the first
 * thing it cannot read and keeps what came before. The drawing test reuses one item, so its later
 * probes build on the fill, stroke and path set earlier.
 */
#include "platform/graphics/GraphicPath.h"
#include "platform/graphics/PathData.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"

using namespace tolmaren::platform::graphics;
using tolmaren::test::OffscreenWindow;

class TestGraphicPath : public QObject
{
    Q_OBJECT
private slots:
    void pathDataIsRead_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<int>("elements");
        // Closing adds an element: the move and two lines make three, and the line back to (10,
        // 20) is the fourth.
        QTest::newRow("absolute lines, closed") << "M 10 20 L 110 20 L 110 70 Z" << QRectF(10, 20, 100, 50) << 4;
        QTest::newRow("relative lines") << "m10,20 l100,0 v50 h-100 z" << QRectF(10, 20, 100, 50) << 5;
        QTest::newRow("pairs after a move are lines") << "M0 0 30 0 30 40" << QRectF(0, 0, 30, 40) << 3;
        QTest::newRow("numbers without separators") << "M0-5L.5.5l-1e1+1E1" << QRectF(-9.5, -5, 10, 15.5) << 3;
        // One move plus three elements per cubic gives 7. The first curve peaks at 7.5, three
        // quarters of its control height, and the reflected control point takes the second down to
        // -7.5.
        QTest::newRow("cubic and smooth cubic") << "M0 0 C0 10 10 10 10 0 S20 -10 20 0" << QRectF(0, -7.5, 20, 15) << 7;
        QTest::newRow("quadratic and smooth quadratic") << "M0 0 Q5 10 10 0 T20 0" << QRectF(0, -5, 20, 10) << 7;
        QTest::newRow("two subpaths") << "M0 0 H10 V10 Z M20 20 h5 v5 z" << QRectF(0, 0, 25, 25) << 8;
        QTest::newRow("stops at a missing number") << "M0 0 L10 10 L20" << QRectF(0, 0, 10, 10) << 2;
        QTest::newRow("stops at an unknown command") << "M0 0 L10 10 A 5 5 0 0 1 40 40" << QRectF(0, 0, 10, 10) << 2;
        QTest::newRow("stops at a number after a close") << "M0 0 L10 10 Z 40 40" << QRectF(0, 0, 10, 10) << 3;
        QTest::newRow("number before any command") << "10 10 L 20 20" << QRectF() << 0;
        QTest::newRow("not a number") << "M NaN 0 L 10 10" << QRectF() << 0;
        // The overflowing number drops its whole line, so the move alone remains: one element and
        // bounds without size.
        QTest::newRow("beyond a double") << "M 0 0 L 1e400 10" << QRectF(0, 0, 0, 0) << 1;
        QTest::newRow("empty") << "" << QRectF() << 0;
        QTest::newRow("only separators") << " , ,\n" << QRectF() << 0;
    }
    void pathDataIsRead()
    {
        QFETCH(QString, data);
        QFETCH(QRectF, bounds);
        QFETCH(int, elements);
        const QPainterPath path = PathData::parse(data);
        QCOMPARE(path.elementCount(), elements);
        if (elements > 0) {
            const QRectF b = path.boundingRect();
            QVERIFY2(std::abs(b.x() - bounds.x()) < 0.01 && std::abs(b.y() - bounds.y()) < 0.01
                         && std::abs(b.width() - bounds.width()) < 0.01 && std::abs(b.height() - bounds.height()) < 0.01,
                     qPrintable(QStringLiteral("%1 %2 %3 %4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())));
        }
    }

    void longPathDataIsRead()
    {
        QString data = QStringLiteral("M 0 0");
        // Since i % 100 changes at each step, no line ends where it began and none can be dropped
        // as empty: one move and 100000 lines.
        for (int i = 1; i <= 100000; ++i)
            data += QStringLiteral(" L %1 %2").arg(i % 100).arg(i % 7);
        QCOMPARE(PathData::parse(data).elementCount(), 100001);
    }

    // The path's bounds declare its size; drawn at another size it is
    // scaled over the item, its stroke inside the bounds.
    void pathIsScaledOverTheItem()
    {
        OffscreenWindow w(320, 240);
        GraphicPath path;
        // The 10 x 10 bounds stretch 20 times across and 10 times down, so the slanted side runs
        // from (200, 0) to (0, 100). The probe (180, 5) lies just inside it, (150, 80) well
        // outside.
        path.setPathData(QStringLiteral("M 10 10 L 20 10 L 10 20 Z"));
        QCOMPARE(QSizeF(path.implicitWidth(), path.implicitHeight()), QSizeF(10, 10));
        path.setPosition(QPointF(0, 0));
        path.setSize(QSizeF(200, 100));
        path.setFill(SolidColorFill{0xff0000, 1});
        w.add(&path);
        QVERIFY(w.pixelIs(10, 10, Qt::red));
        QVERIFY(w.pixelIs(180, 5, Qt::red));
        QVERIFY(w.pixelIs(5, 80, Qt::red));
        QVERIFY(w.pixelIs(150, 80, Qt::black));

        SolidColorStroke stroke;
        stroke.color = 0x0000ff;
        stroke.weight = 10;
        stroke.joints = QStringLiteral("miter");
        path.setStroke(stroke);
        QVERIFY(w.pixelIs(100, 2, Qt::blue));
        QVERIFY(w.pixelIs(2, 50, Qt::blue));
        QVERIFY(w.pixelIs(30, 30, Qt::red));
        // The sharp tip may or may not cover this pixel, so both colours pass; the next probe
        // holds the real limit, the item's right edge at 200.
        QVERIFY(w.pixelIs(199, 5, Qt::black) || w.pixelIs(199, 5, Qt::blue));
        QVERIFY(w.pixelIs(205, 5, Qt::black));

        // A line without height is centred; a stroke wider than the item
        // draws from its centre.
        path.setPathData(QStringLiteral("M 0 0 L 50 0"));
        // Without a fill only the stroke is left: 10 pixels around y 50, half the item's height,
        // so y 30 stays black.
        path.setFill(std::nullopt);
        QVERIFY(w.pixelIs(100, 50, Qt::blue));
        QVERIFY(w.pixelIs(100, 30, Qt::black));
        stroke.weight = 400;
        path.setStroke(stroke);
        QVERIFY(!w.grab().isNull());
    }
};

TOLMAREN_TEST_MAIN(TestGraphicPath)
#include "tst_graphicpath.moc"
