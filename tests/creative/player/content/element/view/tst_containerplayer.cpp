/*
 * Checks how a root view builds child views from a tree of records and hands start, stop,
 * selection and destruction down to them. Most tests add the root to an offscreen window, give it
 * a record tree, and then look at its child views, the journal the probe views write to, the log,
 * or the pixels. The window comes first, because a root without a skin builds no children. The
 * journal is shared by the tests and is cleared before each one.
 */
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/ViewProbes.h"
#include "creative/player/content/model/ContentElementVO.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"

#include <QQmlEngine>

using namespace tolmaren::creative::player::content;
using element::model::CreativeRootPlayerVO;
using element::model::base::CreativePlayerVOPtr;
using element::view::CreativeRootPlayer;
using element::view::base::CreativePlayer;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::journal;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::ProbePlayer;
using tolmaren::test::ProbeVO;

namespace {
// The cast gives null if the JSON describes another type of record. Without an argument the root
// is 300 by 200 and has no children.
std::shared_ptr<CreativeRootPlayerVO> rootRecord(const char *json = R"({"objectType":"::CreativeRootPlayerVO","width":300,"height":200})")
{
    return std::dynamic_pointer_cast<CreativeRootPlayerVO>(element::model::base::CreativePlayerVO::createFromVO(tolmaren::test::json(json)));
}

// Calls can be nested to write a tree in place; a call without children makes a leaf.
std::shared_ptr<ProbeVO> probe(const QString &name, QList<std::shared_ptr<ProbeVO>> children = {})
{
    auto p = std::make_shared<ProbeVO>(name);
    for (auto &c : children)
        p->children.append(c);
    return p;
}

// root: P1 (P1a, P1b), P2 (P2a), P3
std::shared_ptr<CreativeRootPlayerVO> probeTree()
{
    // Each call makes new records, so a test can mark one as excluded or failing without changing
    // the tree of another test.
    auto root = rootRecord();
    root->children = {probe("P1", {probe("P1a"), probe("P1b")}), probe("P2", {probe("P2a")}), probe("P3")};
    return root;
}

// Lists the direct children, not the whole tree. The loop relies on getPlayerAt returning null for
// the first index past the end.
QList<CreativePlayer *> childViews(element::view::base::ContainerPlayer &c)
{
    QList<CreativePlayer *> views;
    for (int i = 0; c.getPlayerAt(i); ++i)
        views << c.getPlayerAt(i);
    return views;
}
} // namespace

class TestContainerPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
        // The probe views must be known before the first tree of probe records is built, or there
        // would be no view to make for them.
        tolmaren::test::registerProbes();
    }
    void init() { journal().clear(); }

    void nestedBoxesRenderWhereTheirRecordsPlaceThem()
    {
        // Capture starts before the record is set, so the messages written during the build are
        // counted.
        LogCapture log;
        const model::ContentElementVO doc(QString::fromUtf8(tolmaren::test::fixture(QStringLiteral("views/boxes.json"))));
        OffscreenWindow w(400, 300);
        CreativeRootPlayer root;
        w.add(&root);
        root.setModelElement(doc.root);

        // The child without a view is left out: four views for five records.
        const QList<CreativePlayer *> views = childViews(root);
        QCOMPARE(views.size(), 4);
        QCOMPARE(views[1]->position(), QPointF(150, 10));
        QCOMPARE(log.count(QStringLiteral("element view for [object RollingTextPlayerVO] was not registered in the factory")), 1);
        // The message carries the debugId of this root, so the count covers this one view and no
        // other root.
        QCOMPARE(log.count(QStringLiteral("[CreativeRootPlayer#") + QString::number(root.debugId)
                           + QStringLiteral(".updateFromModel] no player was created for RollingTextPlayerVO")), 1);

        struct Probe {
            QPoint at;
            QColor colour;
        };
        // The sample points below were chosen inside areas of flat colour or just beyond an edge,
        // so each one shows which box lies on top or where a box is cut off.
        const QColor magenta(255, 0, 255), cyan(0, 255, 255), grey(128, 128, 128);
        const QList<Probe> probes = {
            {{5, 5}, Qt::white},       {{140, 5}, Qt::white},     {{395, 5}, Qt::black},     // root, window
            {{11, 60}, Qt::blue},      {{13, 60}, Qt::blue},      {{16, 60}, Qt::red},       // A's frame, A
            {{129, 12}, Qt::blue},     {{10, 10}, Qt::blue},      {{131, 60}, Qt::white},    // miter corner, beyond A
            {{36, 36}, Qt::green},     {{73, 40}, Qt::green},     {{60, 50}, Qt::yellow},    // A1, A2 over A1
            {{56, 46}, Qt::yellow},    {{93, 73}, Qt::yellow},    {{95, 73}, Qt::red},       // A2
            {{120, 100}, cyan},        {{127, 100}, Qt::blue},    {{135, 100}, Qt::white},   // A3 under A's frame, cut
            {{156, 121}, magenta},     {{166, 121}, Qt::white},   {{176, 121}, magenta},     // D's dashes
            {{151, 165}, magenta},     {{200, 160}, Qt::white},                              // D's left edge, inside
            {{300, 220}, grey},        {{319, 239}, grey},        {{321, 220}, Qt::black},   // E cut by the root
            {{300, 241}, Qt::black},
        };
        // One grab serves all the samples, so they describe the same frame.
        const QImage grab = w.grab();
        for (const Probe &p : probes) {
            const QColor c = grab.pixelColor(p.at);
            // Each channel may differ by up to 8. For an expected red of 255, a value of 250
            // passes (difference 5) and 246 fails (difference 9).
            const bool near = std::abs(c.red() - p.colour.red()) <= 8 && std::abs(c.green() - p.colour.green()) <= 8
                && std::abs(c.blue() - p.colour.blue()) <= 8;
            // The first mismatch ends the test, and its message names the point with both colours.
            if (!near)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3, expected %4")
                                     .arg(p.at.x()).arg(p.at.y()).arg(c.name(), p.colour.name())));
        }
        // C: a blurred gradient from red to blue.
        const QColor left = grab.pixelColor(170, 50), right = grab.pixelColor(230, 50);
        // Blur makes exact colours unreliable, so the two ends are compared by which channel is
        // stronger. Low green also rules out white showing through at these points.
        QVERIFY(left.red() > left.blue() && right.blue() > right.red());
        QVERIFY(left.green() < 10 && right.green() < 10);
    }

    void emptyContainerDrawsItsBackgroundAndFrame()
    {
        OffscreenWindow w;
        CreativeRootPlayer root;
        w.add(&root);
        // The colours are decimal RGB numbers: 65280 is 0x00FF00, green, and 255 is 0x0000FF,
        // blue. The box starts at x = 10 with a frame 2 wide, so x = 10 hits the frame, x = 60 the
        // fill, and x = 5 the black window beside it.
        root.setModelElement(rootRecord(R"({"objectType":"::CreativeRootPlayerVO","left":10,"top":10,"width":100,"height":80,
            "backgroundFill":{"objectType":"SolidColor","color":65280},
            "frameStroke":{"objectType":"SolidColorStroke","color":255,"weight":2}})"));
        QVERIFY(childViews(root).isEmpty());
        QVERIFY(w.pixelIs(60, 50, Qt::green));
        QVERIFY(w.pixelIs(10, 50, Qt::blue));
        QVERIFY(w.pixelIs(5, 50, Qt::black));
    }

    void handDownIsDepthFirstBackToFront()
    {
        OffscreenWindow w;
        CreativeRootPlayer root;
        w.add(&root);
        root.setModelElement(probeTree());
        QCOMPARE(childViews(root).size(), 3);

        // A parent comes before its children, and a whole branch is finished before the next
        // sibling starts. The root is missing because it is not a probe and writes nothing to the
        // journal.
        const QStringList order = {"P1", "P1a", "P1b", "P2", "P2a", "P3"};
        auto expect = [&order](const QString &verb) {
            QStringList l;
            for (const QString &n : order)
                l << verb + QLatin1Char(' ') + n;
            return l;
        };
        // The whole journal is compared, so a view that is reached twice or not at all fails the
        // test. It is emptied between the verbs for the same reason.
        root.start();
        QCOMPARE(journal(), expect("start"));
        journal().clear();
        root.stop();
        QCOMPARE(journal(), expect("stop"));
        journal().clear();
        root.setSelected(true);
        QCOMPARE(journal(), expect("select"));
        QVERIFY(root.selected());
        // The flag must be set on the child view too, not just reported in the journal.
        QVERIFY(childViews(root)[1]->selected());
        journal().clear();
        // Each view of the tree is destroyed once.
        root.destroyPlayer();
        QCOMPARE(journal(), expect("destroy"));
    }

    void rebuildDestroysTheViewsItRemoves()
    {
        OffscreenWindow w;
        CreativeRootPlayer root;
        w.add(&root);
        root.setModelElement(probeTree());
        // A QPointer turns null when its object is deleted. This lets the test tell views that are
        // really gone from views that were merely taken out of the container.
        QList<QPointer<CreativePlayer>> old;
        for (CreativePlayer *v : childViews(root))
            old << v;
        journal().clear();

        auto next = rootRecord();
        next->children = {probe("Q1")};
        root.setModelElement(next);
        // All six old views are destroyed, grandchildren included, and the new Q1 must not appear
        // in the list.
        QCOMPARE(journal(), QStringList({"destroy P1", "destroy P1a", "destroy P1b", "destroy P2", "destroy P2a", "destroy P3"}));
        for (const auto &v : old)
            QVERIFY(v.isNull());
        QCOMPARE(childViews(root).size(), 1);
        // The static cast holds because Q1 is a probe record, for which a probe view is made.
        QCOMPARE(static_cast<ProbePlayer *>(childViews(root)[0])->name(), QStringLiteral("Q1"));
    }

    void errorWhileAChildAppliesReachesTheCaller()
    {
        LogCapture log;
        OffscreenWindow w;
        CreativeRootPlayer root;
        w.add(&root);
        auto tree = probeTree();
        auto p1 = std::static_pointer_cast<ProbeVO>(tree->children[0]);
        // P1b is the second child of P1, so the error arises one level below the root's own
        // children and has to pass through P1 to get out.
        std::static_pointer_cast<ProbeVO>(p1->children[1])->failsOnApply = true;
        try {
            root.setModelElement(tree);
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("broken P1b"));
        }
        // Built up to the failing view; a later document rebuilds cleanly.
        QCOMPARE(childViews(root).size(), 1);
        root.setModelElement(probeTree());
        QCOMPARE(childViews(root).size(), 3);
    }

    void excludedRecordsArePassedOver()
    {
        OffscreenWindow w;
        CreativeRootPlayer root;
        w.add(&root);
        auto tree = probeTree();
        // P2 is marked before the build. Its child P2a goes with it, and the remaining views close
        // up, so P3 moves from index 2 to index 1.
        tree->children[1]->excluded = true;
        root.setModelElement(tree);
        const QList<CreativePlayer *> views = childViews(root);
        QCOMPARE(views.size(), 2);
        QCOMPARE(static_cast<ProbePlayer *>(views[1])->name(), QStringLiteral("P3"));
    }

    void withoutSkinNothingIsBuilt()
    {
        // This root is never added to a window, so it gets no skin. Setting a record must then do
        // no harm: the size stays 200 by 200 and does not become the record's 300 by 200.
        CreativeRootPlayer root;
        QVERIFY(!root.childrenContainer());
        QVERIFY(!root.getPlayerAt(0));
        root.setModelElement(probeTree());
        QVERIFY(!root.initialized());
        QCOMPARE(root.size(), QSizeF(200, 200));
    }

    // An empty string stands for setting no record at all. A missing key counts as true, so the
    // ratio is given up only on an explicit false.
    void rootView_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("keepAspectRatio");
        QTest::newRow("no record") << QString() << true;
        QTest::newRow("key missing") << R"({"objectType":"::CreativeRootPlayerVO"})" << true;
        QTest::newRow("key true") << R"({"objectType":"::CreativeRootPlayerVO","keepAspectRatio":true})" << true;
        QTest::newRow("key false") << R"({"objectType":"::CreativeRootPlayerVO","keepAspectRatio":false})" << false;
    }
    void rootView()
    {
        QFETCH(QString, record);
        QFETCH(bool, keepAspectRatio);
        CreativeRootPlayer root;
        QCOMPARE(root.size(), QSizeF(200, 200));
        QCOMPARE(root.position(), QPointF(0, 0));
        // The UTF-8 bytes are a temporary that lives until the end of the statement, which is long
        // enough for rootRecord to parse them.
        if (!record.isEmpty())
            root.setModelElement(rootRecord(record.toUtf8().constData()));
        QCOMPARE(root.keepAspectRatio(), keepAspectRatio);
        // Both accessors are null until a record is set.
        QCOMPARE(bool(root.rootVO()), !record.isEmpty());
        QCOMPARE(bool(root.modelContainerElement()), !record.isEmpty());
    }
};

TOLMAREN_TEST_MAIN(TestContainerPlayer)
#include "tst_containerplayer.moc"
