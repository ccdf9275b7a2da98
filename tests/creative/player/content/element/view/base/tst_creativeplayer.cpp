/*
 * Puts CreativePlayer views into an offscreen window and compares their geometry, skin parts,
 * pixels, signals and calls with what their records ask for. A record is written as JSON, turned
 * into a CreativePlayerVO by record() or box(), and set on a view; the view stores it until it
 * joins a scene and applies later records at once. Small subclasses count redraws, supply a media
 * part, bring another skin or throw. The skins need the QML engine that initTestCase() sets up,
 * and tests of delays move a VirtualClock instead of waiting.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/base/CreativePlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"
#include "platform/core/Scheduler.h"
#include "platform/graphics/GraphicRect.h"
#include "player/components/IMediaElement.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"

#include <QQmlEngine>
#include <QSignalSpy>

#include <memory>

using namespace tolmaren::creative::player::content::element;
using model::base::CreativePlayerVO;
using model::base::CreativePlayerVOPtr;
using tolmaren::platform::SkinnableComponent;
using tolmaren::platform::graphics::GraphicRect;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::VirtualClock;
using view::base::CreativePlayer;

namespace {
CreativePlayerVOPtr record(const char *json)
{
    return CreativePlayerVO::createFromVO(tolmaren::test::json(json));
}

// A photo record: a kind the base applies like any other.
CreativePlayerVOPtr box(const QString &extra = QString())
{
    // The extra text is a list of keys without a leading comma, which is added here if there is
    // text. The box covers x 20 to 119 and y 30 to 89 in the window, and the pixel checks below
    // rest on these numbers.
    const QString text = QStringLiteral(R"({"objectType":"::PhotoPlayerVO","left":20,"top":30,"width":100,"height":60%1})")
                             .arg(extra.isEmpty() ? QString() : QStringLiteral(",") + extra);
    // The temporary byte array lives to the end of this statement, long enough for record() to
    // read from its pointer.
    return record(text.toUtf8().constData());
}

// Colours are plain integers: 16711680 is 0xFF0000, pure red, and 255 is 0x0000FF, pure blue.
const char *RED_FILL = R"("backgroundFill":{"objectType":"SolidColor","color":16711680})";
// Red at ratio 0 and blue at ratio 1, so the centre of the view must show a mix of both.
const char *GRADIENT_FILL = R"("backgroundFill":{"objectType":"LinearGradient","entries":[{"color":16711680,"ratio":0},{"color":255,"ratio":1}]})";
const char *SOLID_FRAME = R"("frameStroke":{"objectType":"SolidColorStroke","color":255,"weight":4,"joints":"miter"})";
const char *DASHED_FRAME = R"("frameStroke":{"objectType":"SolidColorDash","color":255,"weight":2,"dash":10,"gap":10})";

QString join(std::initializer_list<const char *> parts)
{
    // Puts commas between the parts but none in front, which is the form box() expects.
    QStringList list;
    for (const char *p : parts)
        list << QString::fromUtf8(p);
    return list.join(u',');
}

GraphicRect *rect(CreativePlayer &p, const char *name)
{
    // The skin is loaded when the view joins a scene, so the view must have been added to a window
    // before its parts are looked up.
    return p.partAs<GraphicRect>(QString::fromLatin1(name));
}

QQuickItem *group(CreativePlayer &p, const char *name)
{
    return p.partAs<QQuickItem>(QString::fromLatin1(name));
}

// The inset of a group inside the view.
double inset(CreativePlayer &p, const char *name)
{
    // Reads the left side alone; fillsAndFrames() compares the group's width as well to cover the
    // right side.
    return group(p, name)->x();
}

// Counts the calls and passes them on to the base, so the view still draws and stops as usual
// while a test compares the numbers.
class CountingPlayer : public CreativePlayer
{
public:
    int backgrounds = 0;
    int frames = 0;
    int stops = 0;

    void stop() override
    {
        ++stops;
        CreativePlayer::stop();
    }

protected:
    void updateBackground() override
    {
        ++backgrounds;
        CreativePlayer::updateBackground();
    }
    void updateFrame() override
    {
        ++frames;
        CreativePlayer::updateFrame();
    }
};

// Notes starts, stops, selection changes and the finalize call in order. Sizes and addresses are
// ignored and do not appear in calls.
class FakeMedia : public tolmaren::player::components::IMediaElement
{
public:
    QStringList calls;
    bool m_selected = false;
    void setWidth(double) override {}
    void setHeight(double) override {}
    void setUrl(const QString &) override {}
    QString url() const override { return QString(); }
    void startPlay() override { calls << QStringLiteral("startPlay"); }
    void stopPlay() override { calls << QStringLiteral("stopPlay"); }
    bool canPlay() const override { return true; }
    QQuickItem *getMediaElement() override { return nullptr; }
    void setSelected(bool s) override
    {
        m_selected = s;
        calls << (s ? QStringLiteral("selected") : QStringLiteral("deselected"));
    }
    bool selected() const override { return m_selected; }
    void finalize() override { calls << QStringLiteral("finalize"); }
};

class MediaPlayer : public CreativePlayer
{
public:
    FakeMedia media;

protected:
    tolmaren::player::components::IMediaElement *getMediaElement() const override
    {
        // The getter is const but hands out a pointer that can be written through. The cast is
        // allowed because media is an ordinary member of a view that is not itself const.
        return const_cast<FakeMedia *>(&media);
    }
};

class DerivedSkinPlayer : public CreativePlayer
{
public:
    DerivedSkinPlayer()
    {
        // Set in the constructor, hence before the view joins a scene and loads its skin. The path
        // depends on the TOLMAREN_FIXTURES environment variable.
        setSkinSource(QUrl::fromLocalFile(qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/skins/DerivedPlayerSkin.qml")));
    }
};

class FailingPlayer : public CreativePlayer
{
public:
    void updateFromModel(const CreativePlayerVOPtr &previous) override
    {
        // The base applies the record first, so the view is up to date when the error is thrown.
        // It is thrown on every update, the first one during initialisation included.
        CreativePlayer::updateFromModel(previous);
        throw std::runtime_error("bad element");
    }
};
} // namespace

class TestCreativePlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The test object owns the engine, so it outlives the views, which are locals of the
        // tests. It is registered before the first view needs a skin.
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
    }

    void recordIsAppliedWhenTheViewJoinsTheScene()
    {
        // Declared before the view, so the view is destroyed first and leaves a window that still
        // exists. The other tests with a window keep the same order.
        OffscreenWindow w;
        CreativePlayer p;
        // Taken before the record is set, so the later comparison shows whether storing it has
        // scheduled any work, whatever else was already waiting.
        const int pending = tolmaren::platform::Scheduler::instance().pendingCount();
        p.setModelElement(box(QString::fromUtf8(RED_FILL)));
        // Only stored: no skin, no geometry, nothing armed.
        QVERIFY(!p.skin());
        QVERIFY(!p.initialized());
        QCOMPARE(p.position(), QPointF(0, 0));
        QCOMPARE(tolmaren::platform::Scheduler::instance().pendingCount(), pending);
        QVERIFY(p.debugId >= 0 && p.debugId < 100000);

        w.add(&p);
        QVERIFY(p.initialized());
        QVERIFY(p.skinError().isEmpty());
        QCOMPARE(p.position(), QPointF(20, 30));
        QCOMPARE(p.size(), QSizeF(100, 60));
        QVERIFY(p.isVisible());
        QVERIFY(w.pixelIs(70, 60, Qt::red));
        // The corners pin down the exact bounds: 20 + 100 makes 119 the last column inside and 120
        // the first outside, and 30 + 60 makes 89 the last row and 90 the first outside.
        QVERIFY(w.pixelIs(20, 30, Qt::red));
        QVERIFY(w.pixelIs(119, 89, Qt::red));
        QVERIFY(w.pixelIs(19, 60, Qt::black));
        QVERIFY(w.pixelIs(120, 60, Qt::black));
        QVERIFY(w.pixelIs(70, 90, Qt::black));

        // A record written later is applied at once; none hides the view.
        p.setModelElement(record(R"({"objectType":"::PhotoPlayerVO","left":5,"top":6,"width":50,"height":40})"));
        QCOMPARE(p.position(), QPointF(5, 6));
        QCOMPARE(p.size(), QSizeF(50, 40));
        p.setModelElement(nullptr);
        QVERIFY(!p.isVisible());
    }

    void recordWithoutGeometryKeepsTheDefaults()
    {
        OffscreenWindow w;
        CreativePlayer p;
        p.setModelElement(record(R"({"objectType":"::PhotoPlayerVO"})"));
        w.add(&p);
        QCOMPARE(p.position(), QPointF(0, 0));
        // Absent sizes do not become 0: the view takes MIN_SIZE both ways and stays visible.
        QCOMPARE(p.size(), QSizeF(CreativePlayer::MIN_SIZE, CreativePlayer::MIN_SIZE));
        QVERIFY(p.isVisible());
    }

    void fillsAndFrames_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("gradientShown");
        QTest::addColumn<bool>("blurred");
        QTest::addColumn<QString>("strokedPart");
        QTest::addColumn<double>("backgroundInset");
        QTest::addColumn<double>("contentInset");

        QTest::newRow("none") << QString() << false << false << QString() << 0.0 << 0.0;
        QTest::newRow("solid fill") << QString::fromUtf8(RED_FILL) << false << false << QString() << 0.0 << 0.0;
        QTest::newRow("gradient fill") << QString::fromUtf8(GRADIENT_FILL) << true << true << QString() << 0.0 << 0.0;
        // A weight of 4 moves the content in by 4 but the background by 1, so the fill reaches
        // under the stroke and no gap shows between them.
        QTest::newRow("solid frame") << join({RED_FILL, SOLID_FRAME}) << false << false << "border" << 1.0 << 4.0;
        // The background keeps inset 0 here so that the fill is visible through the gaps between
        // the dashes; the content still moves in by the weight, 2.
        QTest::newRow("dashed frame") << join({RED_FILL, DASHED_FRAME}) << false << false << "dashBorder" << 0.0 << 2.0;
    }
    void fillsAndFrames()
    {
        QFETCH(QString, keys);
        QFETCH(bool, gradientShown);
        QFETCH(bool, blurred);
        QFETCH(QString, strokedPart);
        QFETCH(double, backgroundInset);
        QFETCH(double, contentInset);
        OffscreenWindow w;
        CreativePlayer p;
        p.setModelElement(box(keys));
        w.add(&p);

        // Enough as a test because each row that has keys also has a fill.
        const bool hasFill = !keys.isEmpty();
        QCOMPARE(rect(p, "gradientBackground")->isVisible(), gradientShown);
        QCOMPARE(rect(p, "gradientBackground")->blurred(), blurred);
        // The regular rectangle is hidden for a gradient only. Without a fill it stays visible and
        // simply has nothing to paint.
        QCOMPARE(rect(p, "regularBackground")->isVisible(), !gradientShown);
        QCOMPARE(rect(p, "regularBackground")->hasFill(), hasFill && !gradientShown);
        QCOMPARE(rect(p, "border")->hasStroke(), strokedPart == QLatin1String("border"));
        QCOMPARE(rect(p, "dashBorder")->hasStroke(), strokedPart == QLatin1String("dashBorder"));
        QCOMPARE(inset(p, "backgroundGroup"), backgroundInset);
        QCOMPARE(inset(p, "contentGroup"), contentInset);
        // The content is inset on both sides: for the solid frame 100 - 2 * 4 leaves 92.
        QCOMPARE(group(p, "contentGroup")->width(), 100 - 2 * contentInset);

        // Pixels, at the view's place in the window (20, 30).
        const QColor centre = w.pixel(70, 60);
        if (!hasFill)
            QVERIFY(w.pixelIs(70, 60, Qt::black));
        else if (gradientShown)
            QVERIFY(centre.red() > 60 && centre.blue() > 60 && centre.green() < 10);
        else
            QVERIFY(w.pixelIs(70, 60, Qt::red));
        // The stroke of weight 4 covers x 20 to 23, so 21 and 23 are blue and 25 already shows the
        // fill. The pixel at the very corner is blue because the joint is mitred.
        if (strokedPart == QLatin1String("border")) {
            QVERIFY(w.pixelIs(21, 60, Qt::blue));
            QVERIFY(w.pixelIs(23, 60, Qt::blue));
            QVERIFY(w.pixelIs(25, 60, Qt::red));
            QVERIFY(w.pixelIs(20, 30, Qt::blue));
        } else if (strokedPart == QLatin1String("dashBorder")) {
            // Dashes of 10 px from the top-left corner along the top edge.
            QVERIFY(w.pixelIs(26, 30, Qt::blue));
            // The first dash covers x 20 to 29, the gap 30 to 39 and the next dash 40 to 49. So 36
            // shows the red fill, which lies under the frame.
            QVERIFY(w.pixelIs(36, 30, Qt::red));
            QVERIFY(w.pixelIs(46, 30, Qt::blue));
        }
    }

    void onlyWhatChangedIsRedrawn()
    {
        OffscreenWindow w;
        CountingPlayer p;
        p.setModelElement(box());
        w.add(&p);
        // Initialised against itself with neither fill nor stroke: nothing drawn.
        QCOMPARE(p.backgrounds, 0);
        QCOMPARE(p.frames, 0);

        p.setModelElement(box(QString::fromUtf8(RED_FILL)));
        QCOMPARE(p.backgrounds, 1);
        QCOMPARE(p.frames, 0);
        // Another record object with an equal fill.
        p.setModelElement(box(QString::fromUtf8(RED_FILL)));
        QCOMPARE(p.backgrounds, 1);

        p.setModelElement(box(join({RED_FILL, SOLID_FRAME})));
        // Adding a frame moves the background group in without redrawing the fill, so the count
        // stays at 1.
        QCOMPARE(p.backgrounds, 1);
        QCOMPARE(p.frames, 1);
        QCOMPARE(inset(p, "backgroundGroup"), 1.0);
        QCOMPARE(inset(p, "contentGroup"), 4.0);
        p.setModelElement(box(join({RED_FILL, DASHED_FRAME})));
        QCOMPARE(p.frames, 2);
        // Solid and dashed frames are drawn by two different parts. A change of kind must clear
        // the part used before, or both strokes would show.
        QVERIFY(rect(p, "dashBorder")->hasStroke());
        QVERIFY(!rect(p, "border")->hasStroke());
        QCOMPARE(inset(p, "backgroundGroup"), 0.0);
        QCOMPARE(inset(p, "contentGroup"), 2.0);
        p.setModelElement(box(join({RED_FILL, SOLID_FRAME})));
        QVERIFY(!rect(p, "dashBorder")->hasStroke());
        QVERIFY(rect(p, "border")->hasStroke());
        p.setModelElement(box(QString::fromUtf8(RED_FILL)));
        // Solid, dashed, solid and none make four changes; taking the frame away counts as one,
        // because the old stroke has to be removed.
        QCOMPARE(p.frames, 4);
        QVERIFY(!rect(p, "border")->hasStroke());
        QCOMPARE(inset(p, "backgroundGroup"), 0.0);
        QCOMPARE(inset(p, "contentGroup"), 0.0);

        // A gradient, then a solid fill: the blur goes with it.
        p.setModelElement(box(QString::fromUtf8(GRADIENT_FILL)));
        QVERIFY(rect(p, "gradientBackground")->blurred());
        QVERIFY(!rect(p, "regularBackground")->isVisible());
        p.setModelElement(box(QString::fromUtf8(RED_FILL)));
        QVERIFY(!rect(p, "gradientBackground")->blurred());
        QVERIFY(!rect(p, "gradientBackground")->isVisible());
        QVERIFY(rect(p, "regularBackground")->isVisible());
        // Red, gradient and red again make three; the frame changes in between added nothing.
        QCOMPARE(p.backgrounds, 3);

        // Display-only views keep their look.
        p.setDisplayOnly(true);
        p.setModelElement(box(QString::fromUtf8(GRADIENT_FILL)));
        // The new record carries a gradient, but the count stays at 3: updateBackground() is not
        // even called.
        QCOMPARE(p.backgrounds, 3);
        QVERIFY(rect(p, "regularBackground")->isVisible());
        QCOMPARE(p.position(), QPointF(20, 30));
    }

    void derivedSkinPutsItsPartsInTheContentLayer()
    {
        OffscreenWindow w;
        DerivedSkinPlayer p;
        p.setModelElement(box(join({SOLID_FRAME})));
        w.add(&p);
        auto *content = p.skin()->findChild<QQuickItem *>(QStringLiteral("probeContent"));
        QVERIFY(content);
        // The part declared by the derived skin is moved into the content group, which is why it
        // follows the frame's inset: 20 + 4 and 30 + 4 give (24, 34).
        QCOMPARE(content->parentItem(), group(p, "contentGroup"));
        // Four pixels inside the frame, and cut at the view's bounds.
        QCOMPARE(content->mapToScene(QPointF(0, 0)), QPointF(24, 34));
        QVERIFY(w.pixelIs(60, 40, Qt::green));
        // The right side of the frame covers x 116 to 119, so blue at 117 shows that the content
        // does not paint over it. The view ends at 120, and 125 must stay black.
        QVERIFY(w.pixelIs(117, 40, Qt::blue));
        QVERIFY(w.pixelIs(125, 40, Qt::black));
    }

    void skinStates()
    {
        OffscreenWindow w;
        CreativePlayer p;
        p.setModelElement(box(QString::fromUtf8(RED_FILL)));
        w.add(&p);
        QCOMPARE(p.skin()->state(), QStringLiteral("normal"));
        QCOMPARE(p.skin()->opacity(), 1.0);
        p.setSkinState(QString::fromLatin1(SkinnableComponent::STATE_DISABLED));
        QCOMPARE(p.skin()->opacity(), 0.5);
        // Half opacity over the black window halves the red: 255 * 0.5 is about 128.
        QVERIFY(w.pixelIs(70, 60, QColor(128, 0, 0), 3));
        p.setSkinState(QString::fromLatin1(SkinnableComponent::STATE_NORMAL));
        QVERIFY(w.pixelIs(70, 60, Qt::red));
    }

    void loadingIndicatorShowsLater()
    {
        VirtualClock clock;
        CreativePlayer p;
        QSignalSpy changed(&p, &CreativePlayer::loadingVisibleChanged);

        p.showLoadingIndicator(1000);
        QVERIFY(!p.loadingVisible());
        clock.advance(500);
        // Hiding after 500 ms drops the pending show. At 1500 ms, well past its due time, the flag
        // is still off and no signal has been sent.
        p.hideLoadingIndicator();
        clock.advance(1000);
        QVERIFY(!p.loadingVisible());
        QCOMPARE(changed.count(), 0);

        p.showLoadingIndicator(1000);
        // One step short of the delay and then the last millisecond, so the indicator appears at
        // exactly 1000.
        clock.advance(999);
        QVERIFY(!p.loadingVisible());
        clock.advance(1);
        QVERIFY(p.loadingVisible());
        QCOMPARE(changed.count(), 1);

        p.hideLoadingIndicator();
        // Without a delay the indicator shows at once, with no step of the clock. The hide and
        // this show add two signals to the one before.
        p.showLoadingIndicator();
        QVERIFY(p.loadingVisible());
        QCOMPARE(changed.count(), 3);

        // A new show replaces a pending one; a write that changes the flag
        // cancels it.
        p.hideLoadingIndicator();
        p.showLoadingIndicator(1000);
        clock.advance(600);
        p.showLoadingIndicator(1000);
        // Now at 1200 ms: the first show would have been due at 1000, but the second restarted the
        // delay at 600 and is due at 1600, which the next step of 400 reaches.
        clock.advance(600);
        QVERIFY(!p.loadingVisible());
        clock.advance(400);
        QVERIFY(p.loadingVisible());
        p.hideLoadingIndicator();
        p.showLoadingIndicator(1000);
        p.writeLoadingVisible(true);
        p.writeLoadingVisible(false);
        // Taken after the two direct writes, so that only signals from a show that is still
        // pending could change the number.
        const int before = int(changed.count());
        clock.advance(2000);
        QVERIFY(!p.loadingVisible());
        QCOMPARE(changed.count(), before);
    }

    void errorText()
    {
        CreativePlayer p;
        QSignalSpy faults(&p, &CreativePlayer::creativePlayerError);
        QSignalSpy changed(&p, &CreativePlayer::errorChanged);
        QVERIFY(p.error().isNull());
        QVERIFY(!p.hasError());

        p.setError(QStringLiteral("No data"));
        // Setting the same text again changes nothing and sends nothing, so both counts stay at 1.
        p.setError(QStringLiteral("No data"));
        QCOMPARE(faults.count(), 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(p.hasError());
        // Set with a text alone, the error is reported with the code "-1" and an empty second
        // argument.
        QCOMPARE(faults.first().at(0).toString(), QStringLiteral("-1"));
        QCOMPARE(faults.first().at(1).toString(), QString());

        p.setError(QString());
        QVERIFY(!p.hasError());
        // The empty text is another text than none.
        p.setError(QStringLiteral(""));
        // The text, the null string and the empty string are three changes. QString's == calls
        // null and empty equal, so the setter has to look at isNull() as well. Neither of the two
        // counts as an error.
        QCOMPARE(faults.count(), 3);
        QVERIFY(!p.hasError());
    }

    void mediaPartGetsStartStopSelectionAndDestruction()
    {
        MediaPlayer p;
        p.start();
        p.setSelected(true);
        QVERIFY(p.selected());
        p.stop();
        p.destroyPlayer();
        // stopPlay appears twice because destroyPlayer() stops the view again before it finalizes
        // the media part. The order matters: finalize must come last. None of this needs a scene
        // or a skin.
        QCOMPARE(p.media.calls, QStringList({"startPlay", "selected", "stopPlay", "stopPlay", "finalize"}));
    }

    void withoutMediaPartOnlyTheFlagIsKept()
    {
        CountingPlayer p;
        QSignalSpy selected(&p, &CreativePlayer::selectedChanged);
        p.start();
        p.stop();
        p.setSelected(true);
        p.setSelected(true);
        QVERIFY(p.selected());
        // The second setSelected(true) changes nothing, so it sends no signal.
        QCOMPARE(selected.count(), 1);
        p.destroyPlayer();
        // The view's own stop, as overridden.
        QCOMPARE(p.stops, 2);
    }

    void initialisationErrorIsKeptForTheCaller()
    {
        LogCapture log;
        OffscreenWindow w;
        FailingPlayer p;
        p.setModelElement(box());
        // The exception does not come out of add(). It is caught while the view initialises,
        // logged and stored, and the view still counts as initialised.
        w.add(&p);
        QVERIFY(p.initialized());
        std::exception_ptr error = p.takeInitializationError();
        QVERIFY(error);
        // Taking the error also empties it, so a second call gives a null pointer and one failure
        // cannot be handled twice.
        QVERIFY(!p.takeInitializationError());
        // Rethrowing from the stored pointer keeps the original exception type, so a caller can
        // tell kinds of errors apart.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(error));
        QVERIFY(log.contains(QStringLiteral("[ERROR]")));
        QVERIFY(log.contains(QStringLiteral("bad element")));
        // Written after initialisation, the error reaches the writer.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, p.setModelElement(box()));
    }
};

TOLMAREN_TEST_MAIN(TestCreativePlayer)
#include "tst_creativeplayer.moc"
