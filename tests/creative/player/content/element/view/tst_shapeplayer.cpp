/*
 * Runs shape records through the player factory and judges the views by pixels of an offscreen
 * window. The helpers write a record as JSON text, decode it, build the view and add it to the
 * window; the tests then compare probe points with expected colours and ask the view's shape
 * display for the chosen definition and the current drawing. Elements sit at the top-left corner
 * of the window unless a record says otherwise, so a probe's window coordinates are also element
 * coordinates. The cases are rows of data tables, except for the later records, which go one after
 * another into a single view and depend on their order.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/ShapePlayerVO.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/ShapePlayer.h"
#include "creative/player/content/element/view/components/shape/ShapeDefinitions.h"
#include "creative/player/content/element/view/components/shape/ShapeDisplay.h"
#include "platform/graphics/GraphicElement.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"

#include <QQmlEngine>

#include <cmath>
#include <memory>

using namespace tolmaren::creative::player::content::element;
using tolmaren::platform::SkinnableComponent;
using tolmaren::platform::graphics::GraphicElement;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using view::CreativeRootPlayer;
using view::PlayerViewFactory;
using view::ShapePlayer;
using view::base::CreativePlayer;
using view::components::ShapeDefinitions;
using view::components::ShapeDisplay;

namespace {
const QColor BLACK(Qt::black);
const QColor RED(Qt::red);
const QColor BLUE(Qt::blue);

// Colours in records are plain decimal numbers of the form 0xRRGGBB: 16711680 is 0xFF0000, the
// same red the probes expect, 255 is blue and 65280 is green.
const char *const RED_FILL = R"({"objectType":"SolidColor","color":16711680})";

model::base::CreativePlayerVOPtr record(const QString &json)
{
    return model::base::CreativePlayerVO::createFromVO(tolmaren::utils::JSONC::decode(json));
}

// A shape record at the top-left corner of the stage; `keys` is added to
// the record's own.
QString number(double v)
{
    // The non-finite values are spelled out here because QString::number would write them as "nan"
    // and "inf" and not as the words NaN and Infinity.
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Seventeen significant digits are enough to bring any finite double back unchanged, so a size
    // in the record is exactly the one the row asked for.
    return QString::number(v, 'g', 17);
}

// The keys come without a leading comma and are appended after the record's own; several keys are
// joined with commas by the caller. The default size of 200 x 100 is the one the fixed probe
// points are worked out for.
QString shapeJson(const QString &keys, double width = 200, double height = 100)
{
    // The object is left open here so that more keys can follow; the closing brace is added on
    // return.
    QString json = QStringLiteral(R"({"objectType":"::ShapePlayerVO","left":0,"top":0,"width":%1,"height":%2)")
                       .arg(number(width), number(height));
    // Empty keys must add no comma either, or the text would end in ",}".
    if (!keys.isEmpty())
        json += QLatin1Char(',') + keys;
    return json + QLatin1Char('}');
}

QString shapeId(const char *id)
{
    return QStringLiteral(R"("shapeData":{"shapeId":"%1"})").arg(QString::fromLatin1(id));
}

QString fill(const char *fillJson = RED_FILL)
{
    return QStringLiteral(R"("backgroundFill":)") + QString::fromLatin1(fillJson);
}

// The view the factory builds for the record, shown on the stage; none when
// the factory gives no shape view. A failure of its first update is thrown.
std::unique_ptr<ShapePlayer> shown(OffscreenWindow &w, const QString &json)
{
    // The created view is owned from the start, so the early return below also deletes a view that
    // turns out to be of another class.
    std::unique_ptr<CreativePlayer> view(PlayerViewFactory::instance().createPlayer(record(json)));
    auto *shape = dynamic_cast<ShapePlayer *>(view.get());
    if (!shape)
        return nullptr;
    // Ownership passes from the base pointer to the derived one; the first owner has to let go, or
    // the view would be deleted twice.
    view.release();
    std::unique_ptr<ShapePlayer> owned(shape);
    w.add(shape);
    // The stored error is asked for after the view has joined the window. When it is rethrown, the
    // unwinding deletes the view through its owner, and the test fails with the original
    // exception.
    if (std::exception_ptr error = shape->takeInitializationError())
        std::rethrow_exception(error);
    return owned;
}

using Probes = QList<std::tuple<QPoint, QColor>>;

QString probeDiff(OffscreenWindow &w, const Probes &probes)
{
    // A single grab serves the whole list, so the probes are compared within one and the same
    // frame.
    const QImage image = w.grab();
    QStringList wrong;
    for (const auto &[at, expected] : probes) {
        const QColor c = image.pixelColor(at);
        // Each channel may differ by up to 24, which leaves room for antialiasing and gradients:
        // for an expected red of 255, a value of 231 passes and 230 is reported.
        if (std::abs(c.red() - expected.red()) > 24 || std::abs(c.green() - expected.green()) > 24
            || std::abs(c.blue() - expected.blue()) > 24)
            wrong << QStringLiteral("(%1,%2) is %3, not %4").arg(at.x()).arg(at.y()).arg(c.name(), expected.name());
    }
    // An empty text means that no probe missed. Comparing it with QString() makes a failing test
    // print the points and both colours instead of a bare false.
    return wrong.join(QStringLiteral("; "));
}
} // namespace

class TestShapePlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The engine is a child of the test object and so outlives the views built in the test
        // functions. It is set here because initTestCase runs before the first of them.
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
    }

    // A 200 x 100 element, filled red, on a black stage. The box and the
    // oval stretch over the element; the circle and the square keep their
    // proportions, centred.
    void eachShapeIsDrawn_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("definition");
        QTest::addColumn<Probes>("probes");
        // In a 200 x 100 element, a centred shape with equal sides is 100 wide and spans x from 50
        // to 150. That puts 40 and 160 outside the circle and the square, and 53, 56 and 147
        // inside near their edges. The corner points tell the box from the oval, which both
        // stretch over the full width.
        const Probes box{{{3, 3}, RED}, {{196, 96}, RED}, {{100, 50}, RED}};
        const Probes oval{{{3, 3}, BLACK}, {{196, 96}, BLACK}, {{100, 50}, RED}, {{100, 6}, RED}, {{6, 50}, RED}};
        const Probes circle{{{3, 3}, BLACK}, {{40, 50}, BLACK}, {{160, 50}, BLACK}, {{100, 50}, RED}, {{100, 6}, RED},
                            {{56, 50}, RED}};
        const Probes square{{{40, 50}, BLACK}, {{160, 50}, BLACK}, {{53, 3}, RED}, {{147, 96}, RED}};
        QTest::newRow("no shape data: box") << fill() << "box" << box;
        QTest::newRow("null shape data: box") << fill() + R"(,"shapeData":null)" << "box" << box;
        QTest::newRow("box") << fill() + ',' + shapeId("box") << "box" << box;
        QTest::newRow("oval") << fill() + ',' + shapeId("oval") << "oval" << oval;
        QTest::newRow("circle") << fill() + ',' + shapeId("circle") << "circle" << circle;
        QTest::newRow("square, drawn from path data") << fill() + ',' + shapeId("square") << "square" << square;
        // Even when the element gives up its aspect ratio, the circle must not become an oval, so
        // the probes are the same as in the row before.
        QTest::newRow("circle, element without aspect") << fill() + ',' + shapeId("circle") + R"(,"keepAspectRatio":false)"
                                                        << "circle" << circle;
        // The path data describes a triangle, yet the oval's probes are expected: with an id
        // present, type and data have no say in what is drawn.
        QTest::newRow("data and type carried, id decides")
            << fill() + R"(,"shapeData":{"shapeId":"oval","shapeType":"path","data":"M 0 0 L 10 0 L 0 10 Z"})" << "oval" << oval;
    }
    void eachShapeIsDrawn()
    {
        QFETCH(QString, keys);
        QFETCH(QString, definition);
        QFETCH(Probes, probes);
        // The window is declared before the view and therefore destroyed after it, so the view is
        // still in a living window when it is deleted.
        OffscreenWindow w(320, 240);
        auto view = shown(w, shapeJson(keys));
        QVERIFY(view);
        ShapeDisplay *display = view->shapeDisplay();
        QVERIFY(display);
        QVERIFY(display->shapeDefinition());
        QCOMPARE(display->shapeDefinition()->shapeId, definition);
        QVERIFY(display->currentShape());
        QVERIFY(display->currentShape()->blurred());
        QCOMPARE(probeDiff(w, probes), QString());
        // Playing changes nothing.
        GraphicElement *drawing = display->currentShape();
        view->start();
        view->setSelected(true);
        view->stop();
        view->destroyPlayer();
        // The pointer is compared as well as the pixels: an identical drawing built anew by one of
        // these calls would pass the probes but fail here.
        QCOMPARE(display->currentShape(), drawing);
        QCOMPARE(probeDiff(w, probes), QString());
    }

    void fillsAndStrokes_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<Probes>("probes");
        // With a weight of 10 the frame covers the outer 10 pixels of the box, so x = 2 is blue
        // while x = 14 already shows the fill.
        const QString solid = QStringLiteral(R"("frameStroke":{"objectType":"SolidColorStroke","color":255,"weight":10})");
        // Dashes and gaps of 20 alternate from the left corner: 0 to 20 is blue, 20 to 40 a gap,
        // 40 to 60 blue again. The probes at 10, 30 and 50 hit the middle of each stretch, and the
        // gap shows the red fill beneath.
        const QString dashed
            = QStringLiteral(R"("frameStroke":{"objectType":"SolidColorDash","color":255,"weight":6,"dash":20,"gap":20})");
        const QColor green(0, 255, 0);
        QTest::newRow("box, solid stroke inside the bounds")
            << fill() + ',' + solid << Probes{{{2, 50}, BLUE}, {{197, 50}, BLUE}, {{100, 2}, BLUE}, {{100, 50}, RED}, {{14, 50}, RED}};
        QTest::newRow("circle, solid stroke on its outline")
            << fill() + ',' + solid + ',' + shapeId("circle")
            << Probes{{{100, 3}, BLUE}, {{100, 96}, BLUE}, {{53, 50}, BLUE}, {{100, 50}, RED}, {{30, 50}, BLACK}};
        QTest::newRow("box, dashed stroke: dashes and gaps along the top")
            << fill() + ',' + dashed << Probes{{{10, 2}, BLUE}, {{30, 2}, RED}, {{50, 2}, BLUE}, {{100, 50}, RED}};
        QTest::newRow("no fill: only the outline")
            << solid + ',' + shapeId("oval") << Probes{{{100, 3}, BLUE}, {{100, 50}, BLACK}, {{3, 3}, BLACK}};
        QTest::newRow("no fill, no stroke: nothing") << shapeId("box") << Probes{{{100, 50}, BLACK}, {{3, 3}, BLACK}};
        // The probes keep a few pixels off the ends. At x = 4 the gradient has gone about 2
        // percent of the way, some 6 of 255 per channel, which the tolerance of 24 absorbs.
        QTest::newRow("linear gradient, red to blue")
            << fill(R"({"objectType":"LinearGradient","entries":[{"color":16711680,"ratio":0},{"color":255,"ratio":1}]})")
            << Probes{{{4, 50}, RED}, {{195, 50}, BLUE}};
        QTest::newRow("radial gradient on the circle, green to red")
            << fill(R"({"objectType":"RadialGradient","entries":[{"color":65280,"ratio":0},{"color":16711680,"ratio":1}]})") + ','
                   + shapeId("circle")
            << Probes{{{100, 50}, green}, {{100, 4}, RED}, {{20, 50}, BLACK}};
    }
    void fillsAndStrokes()
    {
        QFETCH(QString, keys);
        QFETCH(Probes, probes);
        OffscreenWindow w(320, 240);
        auto view = shown(w, shapeJson(keys));
        QVERIFY(view);
        // Fill and frame reach the drawing, not layers of the element's own.
        for (const char *part : {"regularBackground", "gradientBackground", "border", "dashBorder", "contentGroup"})
            QVERIFY2(!view->part(QString::fromLatin1(part)), part);
        // The parts above must be absent: a second fill or frame painted by the element itself
        // would cover its whole rectangle and show outside a circle or an oval.
        QCOMPARE(probeDiff(w, probes), QString());
    }

    // Later records: one of an equal shape keeps the drawing and the shown
    // record; fill, stroke and size follow at once; another shape is built.
    void laterRecords()
    {
        OffscreenWindow w(320, 240);
        // The first record is held for the whole test because the display is compared with the
        // address of the shape data inside it.
        const auto first = record(shapeJson(fill()));
        std::unique_ptr<CreativePlayer> built(PlayerViewFactory::instance().createPlayer(first));
        std::unique_ptr<ShapePlayer> view(dynamic_cast<ShapePlayer *>(built.release()));
        QVERIFY(view);
        w.add(view.get());
        ShapeDisplay *display = view->shapeDisplay();
        // A QPointer turns null when its object is deleted, so it shows later whether the old
        // drawing is really gone and not just replaced in the display.
        QPointer<GraphicElement> drawing = display->currentShape();
        QVERIFY(drawing);
        // Addresses are compared, not contents: the display refers to the data inside the record
        // and holds no copy.
        QCOMPARE(display->shapeData().get(), &std::static_pointer_cast<model::ShapePlayerVO>(first)->shapeData);

        view->setModelElement(record(shapeJson(fill(R"({"objectType":"SolidColor","color":255})") + ',' + shapeId("box"))));
        QCOMPARE(display->currentShape(), drawing.data());
        // The second record names "box" where the first has no shape data, and the two count as
        // equal. The display therefore goes on pointing into the first record, while the new fill
        // is already on screen.
        QCOMPARE(display->shapeData().get(), &std::static_pointer_cast<model::ShapePlayerVO>(first)->shapeData);
        QCOMPARE(probeDiff(w, {{{100, 50}, BLUE}, {{3, 3}, BLUE}}), QString());

        // The element keeps proportions: the box keeps those of its first
        // layout (2 : 1) in a square element.
        view->setModelElement(record(shapeJson(fill(), 100, 100)));
        QCOMPARE(display->currentShape(), drawing.data());
        // A 2 : 1 box fitted into 100 x 100 is 100 x 50 and centred, from y = 25 to 75. So y = 50
        // is red, and y = 10 and y = 90 show the black stage.
        QCOMPARE(probeDiff(w, {{{50, 50}, RED}, {{50, 10}, BLACK}, {{50, 90}, BLACK}, {{150, 50}, BLACK}}), QString());

        // Without it, the box stretches over the element at every size.
        view->setModelElement(record(shapeJson(fill() + R"(,"keepAspectRatio":false)", 100, 100)));
        QCOMPARE(probeDiff(w, {{{50, 50}, RED}, {{50, 10}, RED}, {{50, 90}, RED}, {{150, 50}, BLACK}}), QString());
        view->setModelElement(record(shapeJson(fill() + R"(,"keepAspectRatio":false)", 300, 60)));
        QCOMPARE(probeDiff(w, {{{290, 30}, RED}, {{150, 70}, BLACK}}), QString());

        view->setModelElement(record(shapeJson(fill() + ',' + shapeId("circle"))));
        // Another shape must delete the old drawing before setModelElement returns, not at some
        // later turn of the event loop.
        QVERIFY(!drawing);
        QCOMPARE(display->shapeDefinition()->shapeId, QStringLiteral("circle"));
        QCOMPARE(probeDiff(w, {{{100, 50}, RED}, {{3, 3}, BLACK}}), QString());
    }

    // A shape the table cannot draw stays empty with an ERROR line; the
    // shapes beside it in the creative draw, and a later record draws again.
    void undrawableShapeStaysEmpty_data()
    {
        QTest::addColumn<QString>("shapeData");
        QTest::addColumn<QString>("failure");
        QTest::newRow("unknown id") << R"({"shapeId":"hexagon"})" << "Shape display: unknown shapeId hexagon";
        // An empty id is still an id and goes to the lookup, which fails with nothing after the
        // message's last space. The row without an id fails for its type instead.
        QTest::newRow("empty id") << R"({"shapeId":""})" << "Shape display: unknown shapeId ";
        QTest::newRow("no id, path data") << R"({"shapeType":"path","data":"M 0 0 L 10 0 L 0 10 Z"})"
                                          << "shape type is not implemented";
        QTest::newRow("empty shape data") << "{}" << "shape type is not implemented";
        // The number 7 is turned into text for the lookup, so it is reported as an unknown id and
        // does not break the decoding of the record.
        QTest::newRow("id not a text") << R"({"shapeId":7})" << "Shape display: unknown shapeId 7";
    }
    void undrawableShapeStaysEmpty()
    {
        QFETCH(QString, shapeData);
        QFETCH(QString, failure);
        // The capture has to exist before the root gets its record, since the error is logged
        // while the children are built.
        LogCapture log;
        OffscreenWindow w(320, 240);
        CreativeRootPlayer root;
        w.add(&root);
        const QString bad = shapeJson(fill() + QStringLiteral(R"(,"shapeData":)") + shapeData);
        // The good shape lies at y 120 to 220, clear of the bad one at y 0 to 100, so one probe in
        // each tells which of them was drawn.
        const QString good = QStringLiteral(R"({"objectType":"::ShapePlayerVO","left":0,"top":120,"width":200,"height":100,)")
                             + fill() + ',' + shapeId("box") + '}';
        root.setModelElement(record(QStringLiteral(R"({"objectType":"::CreativeRootPlayerVO","width":320,"height":240,
            "backgroundFill":{"objectType":"SolidColor","color":0},"children":[%1,%2]})").arg(bad, good)));
        // Exactly one ERROR line also proves that the good shape beside the bad one logs none.
        QCOMPARE(log.count(QStringLiteral("ERROR")), 1);
        QCOMPARE(log.count(failure), 1);
        const QList<ShapePlayer *> shapes = root.findChildren<ShapePlayer *>();
        QCOMPARE(shapes.size(), 2);
        // The bad shape is found by its position, so the test does not depend on the order in
        // which findChildren returns the views.
        ShapePlayer *empty = shapes[0]->y() == 0 ? shapes[0] : shapes[1];
        QVERIFY(!empty->shapeDisplay()->currentShape());
        QCOMPARE(probeDiff(w, {{{100, 50}, BLACK}, {{100, 170}, RED}}), QString());

        // A record without shape data means a box, so the empty display has to build a drawing now
        // although the earlier record gave it none.
        empty->setModelElement(record(shapeJson(fill())));
        QVERIFY(empty->shapeDisplay()->currentShape());
        QCOMPARE(probeDiff(w, {{{100, 50}, RED}}), QString());
    }

    // Records of malformed sizes and weights are drawn, or show nothing,
    // without a failure.
    void hostileRecordsAreDrawnSafely_data()
    {
        QTest::addColumn<QString>("json");
        const QString solidFrame = QStringLiteral(R"("frameStroke":{"objectType":"SolidColorStroke","color":255,"weight":%1})");
        const QString dashFrame
            = QStringLiteral(R"("frameStroke":{"objectType":"SolidColorDash","color":255,"weight":%1,"dash":%2,"gap":%3})");
        // Four shapes times sixteen malformed records give 64 rows. The id is part of the row
        // name, which keeps the names distinct.
        for (const char *id : {"box", "circle", "oval", "square"}) {
            const QString shape = fill() + ',' + shapeId(id);
            QTest::addRow("%s zero size", id) << shapeJson(shape, 0, 0);
            QTest::addRow("%s zero width", id) << shapeJson(shape, 0, 100);
            QTest::addRow("%s negative size", id) << shapeJson(shape, -50, -20);
            QTest::addRow("%s NaN size", id) << shapeJson(shape, qQNaN(), qQNaN());
            QTest::addRow("%s huge size", id) << shapeJson(shape, 1e12, 1e12);
            QTest::addRow("%s huge size, stretched", id) << shapeJson(shape + R"(,"keepAspectRatio":false)", 1e15, 3);
            QTest::addRow("%s infinite size", id) << shapeJson(shape, qInf(), qInf());
            QTest::addRow("%s zero weight", id) << shapeJson(shape + ',' + solidFrame.arg(0));
            QTest::addRow("%s negative weight", id) << shapeJson(shape + ',' + solidFrame.arg(-8));
            // NaN is passed as text because arg() would format a NaN double in lower case.
            QTest::addRow("%s NaN weight", id) << shapeJson(shape + ',' + solidFrame.arg(QStringLiteral("NaN")));
            QTest::addRow("%s huge weight", id) << shapeJson(shape + ',' + solidFrame.arg(1e12));
            // A weight of 150 exceeds the element's height of 100 but not its width of 200, so the
            // frame is too thick in one direction only.
            QTest::addRow("%s weight beyond the size", id) << shapeJson(shape + ',' + solidFrame.arg(150));
            // The outline of a 200 x 100 box is 600 long; a dash and a gap of 0.001 each would
            // mean 300,000 dashes, and far more at the size of 1e9 in the next row.
            QTest::addRow("%s tiny dashes", id) << shapeJson(shape + ',' + dashFrame.arg(1).arg(0.001).arg(0.001));
            QTest::addRow("%s tiny dashes, huge size", id)
                << shapeJson(shape + ',' + dashFrame.arg(1).arg(0.001).arg(0.001), 1e9, 1e9);
            QTest::addRow("%s NaN dashes", id) << shapeJson(shape + ',' + dashFrame.arg(2).arg("NaN").arg(-1));
            QTest::addRow("%s huge dashes", id) << shapeJson(shape + ',' + dashFrame.arg(1e12).arg(1e300).arg(1e300));
        }
    }
    void hostileRecordsAreDrawnSafely()
    {
        QFETCH(QString, json);
        OffscreenWindow w(320, 240);
        auto view = shown(w, json);
        QVERIFY(view);
        // A drawing must exist even for a zero or NaN size; such an element may show nothing, but
        // its shape has been built.
        QVERIFY(view->shapeDisplay()->currentShape());
        QVERIFY(!w.grab().isNull());
        // An element no wider than the window must leave the far corner black, so a weight of 1e12
        // on a 200 x 100 element may not spill over the stage. Wider elements are excused because
        // they can cover that corner; a NaN width is not, since its comparison is false.
        QVERIFY(w.pixelIs(319, 239, BLACK) || view->width() > 320);
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included here,
// after the definition.
TOLMAREN_TEST_MAIN(TestShapePlayer)
#include "tst_shapeplayer.moc"
