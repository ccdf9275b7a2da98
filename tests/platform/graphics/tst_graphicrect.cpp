/*
 * A GraphicRect is drawn in a 320 x 240 offscreen window and its fills, gradients, strokes, dashes
 * and blur are judged by reading pixels back. Each drawing test builds its own Stage, changes the
 * rectangle through its setters and probes straight afterwards, so a setter has to take effect on
 * an item already in the window. Where the rectangle paints nothing the window reads black.
 * Gradient colours are first reduced to a position between red and blue, which lets one tolerance
 * serve the whole ramp.
 */
#include "platform/graphics/GraphicRect.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"

#include <cmath>
#include <limits>

using namespace tolmaren::platform::graphics;
using tolmaren::test::OffscreenWindow;

namespace {
// Plays two parts here: an unset number in a gradient entry, and the answer of redToBlueAt for a
// colour off the ramp.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr quint32 RED = 0xff0000;
constexpr quint32 BLUE = 0x0000ff;

GradientEntry entry(quint32 color, double ratio, double alpha = 1)
{
    return GradientEntry{color, ratio, alpha};
}

LinearGradientFill redToBlue()
{
    LinearGradientFill g;
    g.entries = {entry(RED, 0), entry(BLUE, 1)};
    return g;
}

// How far along red (0) to blue (1) a pixel is; NaN for any other colour.
double redToBlueAt(OffscreenWindow &w, int x, int y)
{
    const QColor c = w.pixel(x, y);
    // On the ramp red and blue add up to about 255 with no green. Black adds up to 0 and white has
    // full green, so both are turned away instead of passing for a position.
    if (c.green() > 16 || c.red() + c.blue() < 230)
        return NaN;
    // Dividing by the sum evens out small losses of brightness: (128, 0, 127) gives 127 / 255,
    // about 0.5.
    return c.blue() / double(c.red() + c.blue());
}

struct Stage
{
    // Declared before the rectangle, so it is destroyed after it: members go in reverse order, and
    // the item leaves while its window still exists.
    OffscreenWindow window{320, 240};
    GraphicRect rect;
    // The default size leaves black ground to the right of x 200 and below y 100, where a test can
    // check that nothing spills over.
    explicit Stage(QSizeF size = QSizeF(200, 100))
    {
        rect.setPosition(QPointF(0, 0));
        rect.setSize(size);
        window.add(&rect);
    }
};
} // namespace

class TestGraphicRect : public QObject
{
    Q_OBJECT
private slots:
    void fillsAndStrokesCompareByValue()
    {
        SolidColorFill a{RED, 0.5};
        QVERIFY(Fill(a) == Fill(SolidColorFill{RED, 0.5}));
        QVERIFY(!(Fill(a) == Fill(SolidColorFill{RED, 0.6})));
        QVERIFY(std::optional<Fill>() != std::optional<Fill>(a));

        // Unset numbers are equal to each other.
        LinearGradientFill g1 = redToBlue(), g2 = redToBlue();
        // NaN is unequal to itself, so a plain member-by-member comparison would call these two
        // identical gradients different.
        g1.entries[0].alpha = g2.entries[0].alpha = NaN;
        QVERIFY(Fill(g1) == Fill(g2));
        // A matrix that is set differs from one that is absent, even with default coefficients.
        g2.matrix = GradientMatrix{};
        QVERIFY(!(Fill(g1) == Fill(g2)));
        RadialGradientFill r;
        r.entries = g1.entries;
        QVERIFY(!(Fill(g1) == Fill(r)));

        SolidColorDashStroke d1, d2;
        d1.dash = d2.dash = 4;
        QVERIFY(Stroke(d1) == Stroke(d2));
        d2.gap = 3;
        QVERIFY(!(Stroke(d1) == Stroke(d2)));
        // A dashed stroke is never equal to a solid one.
        QVERIFY(!(Stroke(SolidColorStroke{}) == Stroke(SolidColorDashStroke{})));
    }

    void solidFill()
    {
        Stage s;
        s.rect.setFill(SolidColorFill{0x20c040, 1});
        QVERIFY(s.window.pixelIs(100, 50, QColor(0x20, 0xc0, 0x40)));
        QVERIFY(s.window.pixelIs(250, 50, Qt::black));
        // Alpha blends over what lies beneath.
        s.rect.setFill(SolidColorFill{0xffffff, 0.5});
        QVERIFY(s.window.pixelIs(100, 50, QColor(128, 128, 128), 3));
        s.rect.setFill(std::nullopt);
        QVERIFY(s.window.pixelIs(100, 50, Qt::black));
    }

    void linearGradients_data()
    {
        QTest::addColumn<LinearGradientFill>("fill");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QList<double>>("along");

        QTest::newRow("default: across the width") << redToBlue() << QList<QPoint>{{1, 50}, {100, 50}, {198, 50}}
                                                   << QList<double>{0, 0.5, 1};
        LinearGradientFill down = redToBlue();
        down.rotation = 90;
        QTest::newRow("rotated 90: top to bottom") << down << QList<QPoint>{{100, 1}, {100, 50}, {100, 98}}
                                                   << QList<double>{0, 0.5, 1};
        LinearGradientFill placed = redToBlue();
        // The ramp covers x 50 to 150. The probes at 20 and 180 lie outside it and take the end
        // colours; 100 is its middle.
        placed.x = 50;
        placed.scaleX = 100;
        QTest::newRow("from x over scaleX, padded") << placed << QList<QPoint>{{20, 50}, {100, 50}, {180, 50}}
                                                    << QList<double>{0, 0.5, 1};
        LinearGradientFill matrix = redToBlue();
        matrix.matrix = GradientMatrix{100, 0, 0, 1, 0, 0};
        QTest::newRow("matrix maps 0..1 to 0..100") << matrix << QList<QPoint>{{50, 50}, {150, 50}}
                                                    << QList<double>{0.5, 1};
        LinearGradientFill repeat = matrix;
        // One ramp is 50 pixels long, so x 25, 75 and 125 stand at 0.5, 1.5 and 2.5 ramps, and
        // each repeat starts again at red.
        repeat.matrix = GradientMatrix{50, 0, 0, 1, 0, 0};
        repeat.spreadMethod = QStringLiteral("repeat");
        QTest::newRow("repeat") << repeat << QList<QPoint>{{25, 50}, {75, 50}, {125, 50}}
                                << QList<double>{0.5, 0.5, 0.5};
        // Every second ramp runs backwards: x 90 is 1.8 ramps along and reads 0.2. Plain repeating
        // would give 0.8 there, so this probe tells the two methods apart.
        LinearGradientFill reflect = repeat;
        reflect.spreadMethod = QStringLiteral("reflect");
        QTest::newRow("reflect") << reflect << QList<QPoint>{{10, 50}, {90, 50}, {110, 50}}
                                 << QList<double>{0.2, 0.2, 0.2};
        LinearGradientFill even = redToBlue();
        // Five entries without ratios fall at 0, 0.25, 0.5, 0.75 and 1. At x 25, 0.125 of the
        // width, the colour is halfway from red to the purple, hence 0.25; x 100 meets the third
        // entry, already blue.
        even.entries = {entry(RED, NaN), entry(0x800080, NaN), entry(BLUE, NaN), entry(BLUE, NaN), entry(BLUE, NaN)};
        QTest::newRow("ratios spread evenly") << even << QList<QPoint>{{25, 50}, {100, 50}}
                                              << QList<double>{0.25, 1};
    }
    void linearGradients()
    {
        QFETCH(LinearGradientFill, fill);
        QFETCH(QList<QPoint>, points);
        QFETCH(QList<double>, along);
        Stage s;
        s.rect.setFill(fill);
        for (qsizetype i = 0; i < points.size(); ++i) {
            const double got = redToBlueAt(s.window, points[i].x(), points[i].y());
            // Written as a negated "less than" so that NaN fails: comparisons with NaN are false,
            // and a plain "greater or equal" test would let a wrong colour through.
            if (!(std::abs(got - along[i]) < 0.06))
                QFAIL(qPrintable(QStringLiteral("at (%1, %2): %3, expected %4")
                                     .arg(points[i].x()).arg(points[i].y()).arg(got).arg(along[i])));
        }
    }

    void radialGradient()
    {
        Stage s;
        // Without a matrix the gradient fits the box: radii of 100 across and 50 down around (100,
        // 50). Both (150, 50) and (100, 25) are therefore halfway out.
        RadialGradientFill r;
        r.entries = {entry(RED, 0), entry(BLUE, 1)};
        s.rect.setFill(r);
        QVERIFY(std::abs(redToBlueAt(s.window, 100, 50) - 0) < 0.05);
        QVERIFY(std::abs(redToBlueAt(s.window, 150, 50) - 0.5) < 0.06);
        QVERIFY(std::abs(redToBlueAt(s.window, 100, 25) - 0.5) < 0.06);
        // Beyond the ellipse the last colour pads.
        QVERIFY(std::abs(redToBlueAt(s.window, 2, 2) - 1) < 0.05);

        // With a matrix the unit circle's centre lies at (0.5, 0.5).
        r.matrix = GradientMatrix{100, 0, 0, 100, 0, 0};
        s.rect.setFill(r);
        // The matrix puts a circle of radius 50 around (50, 50), so x 150 is two radii away and
        // shows the last colour.
        QVERIFY(std::abs(redToBlueAt(s.window, 50, 50) - 0) < 0.05);
        QVERIFY(std::abs(redToBlueAt(s.window, 150, 50) - 1) < 0.05);
    }

    void emptyGradientDrawsNothing()
    {
        Stage s;
        LinearGradientFill g;
        s.rect.setFill(g);
        QVERIFY(s.window.pixelIs(100, 50, Qt::black));
    }

    void solidStrokeLiesInside()
    {
        Stage s;
        SolidColorStroke stroke;
        stroke.color = RED;
        stroke.weight = 4;
        s.rect.setStroke(stroke);
        // A weight of 4 covers x 0 to 3 on the left and 196 to 199 on the right; x 3 is the
        // innermost painted pixel. A stroke centred on the edge would leave it black.
        for (const QPoint p : {QPoint(1, 50), QPoint(3, 50), QPoint(198, 50), QPoint(100, 1), QPoint(100, 98)})
            QVERIFY2(s.window.pixelIs(p.x(), p.y(), Qt::red), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        QVERIFY(s.window.pixelIs(5, 50, Qt::black));
        QVERIFY(s.window.pixelIs(100, 50, Qt::black));
        // Round joints round the outer corner; miter joints fill it.
        QVERIFY(!s.window.pixelIs(0, 0, Qt::red));
        stroke.joints = QStringLiteral("miter");
        s.rect.setStroke(stroke);
        QVERIFY(s.window.pixelIs(0, 0, Qt::red));
    }

    void dashLengthsArePixels_data()
    {
        // Two weights are needed to show that dash lengths do not grow with the stroke. Counted in
        // stroke widths, as QPen does, a dash of 10 would be 20 pixels long at weight 2 and 40 at
        // weight 4.
        QTest::addColumn<double>("weight");
        QTest::newRow("weight 2") << 2.0;
        QTest::newRow("weight 4") << 4.0;
    }
    void dashLengthsArePixels()
    {
        QFETCH(double, weight);
        Stage s;
        SolidColorDashStroke dash;
        dash.color = RED;
        dash.weight = weight;
        dash.dash = 10;
        dash.gap = 10;
        s.rect.setStroke(dash);
        // From the top-left corner: a dash, a gap, a dash, each 10 px.
        const int y = int(weight / 2);
        // The outline runs half a weight inside the box, so the pattern starts there too. Adding
        // 5, 15, 25 and 35 hits the middle of a dash or gap, away from softened ends.
        const int start = int(weight / 2);
        QVERIFY(s.window.pixelIs(start + 5, y, Qt::red));
        QVERIFY(s.window.pixelIs(start + 15, y, Qt::black));
        QVERIFY(s.window.pixelIs(start + 25, y, Qt::red));
        QVERIFY(s.window.pixelIs(start + 35, y, Qt::black));
        QVERIFY(s.window.pixelIs(100, 50, Qt::black));
    }

    void dashWithoutLengthsIsSolid()
    {
        Stage s;
        SolidColorDashStroke dash;
        dash.color = RED;
        dash.weight = 2;
        s.rect.setStroke(dash);
        for (int x = 5; x < 60; x += 5)
            QVERIFY(s.window.pixelIs(x, 1, Qt::red));
    }

    void blurSoftensTheEdges()
    {
        Stage s;
        s.rect.setFill(SolidColorFill{0xffffff, 1});
        QVERIFY(s.window.pixelIs(0, 50, Qt::white));
        s.rect.setBlur(BlurFilter{20, 20, BlurFilter::HIGH});
        QVERIFY(s.rect.blurred());
        // Inside, the drawing stays; at the edge half of it bleeds away.
        QVERIFY(s.window.pixelIs(100, 50, Qt::white, 2));
        const QColor edge = s.window.pixel(0, 50);
        // Half of 255 is about 128; the wide range leaves room for differences in how the blur is
        // sampled.
        QVERIFY2(edge.red() > 100 && edge.red() < 160, qPrintable(QString::number(edge.red())));
        const QColor inside = s.window.pixel(10, 50);
        QVERIFY(inside.red() > edge.red() && inside.red() < 255);
        // Both edges alike.
        QVERIFY(std::abs(s.window.pixel(199, 50).red() - edge.red()) <= 2);
        s.rect.setBlur(std::nullopt);
        QVERIFY(s.window.pixelIs(0, 50, Qt::white));
    }

    // A malformed record's size: too large to blur, the box is drawn sharp.
    void hugeBlurredBoxIsDrawnSharp_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("larger than a blur picture") << QSizeF(3000, 6000);
        // 1e12 exceeds what an int can hold, so a size converted before it is checked would be
        // meaningless.
        QTest::newRow("beyond a whole number") << QSizeF(1e12, 100);
        QTest::newRow("infinite") << QSizeF(std::numeric_limits<double>::infinity(), 100);
    }
    void hugeBlurredBoxIsDrawnSharp()
    {
        QFETCH(QSizeF, size);
        Stage s(size);
        s.rect.setFill(SolidColorFill{0xffffff, 1});
        s.rect.setBlur(BlurFilter{20, 20, BlurFilter::HIGH});
        const QImage grab = s.window.grab();
        QVERIFY(!grab.isNull());
        // Only the finite, moderate size is probed for its colour. For the other two it is enough
        // that the window still yields a picture.
        if (size.width() < 1e6)
            QVERIFY(s.window.pixelIs(0, 50, Qt::white));
    }
};

TOLMAREN_TEST_MAIN(TestGraphicRect)
#include "tst_graphicrect.moc"
