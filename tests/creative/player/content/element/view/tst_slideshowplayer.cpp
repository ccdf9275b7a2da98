/*
 * Drives slide shows on a virtual clock and checks, often to the millisecond, which child is on
 * screen, which calls the children got and which index changes were signalled. Probe children
 * write their start, stop and destroy calls into a shared journal; taking it also empties it, so
 * an expected list holds just the calls since the last look. The first step comes from the clock
 * and not from within start(), so a test moves the clock, sometimes by zero milliseconds, before
 * it expects a child on screen. The expected times are sums of the children's durations, 3 s where
 * none is given, and of the 500 ms fades.
 */
#include "creative/player/content/element/model/SlideshowPlayerVO.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/SlideshowPlayer.h"
#include "creative/player/content/element/view/ViewProbes.h"
#include "creative/player/content/model/ContentElementVO.h"
#include "platform/ui/FadeEffect.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

using namespace tolmaren::creative::player::content;
using element::model::SlideshowPlayerVO;
using element::model::base::ContainerPlayerVO;
using element::model::base::CreativePlayerVOPtr;
using element::view::CreativeRootPlayer;
using element::view::SlideshowPlayer;
using element::view::base::CreativePlayer;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::journal;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::ProbePlayer;
using tolmaren::test::ProbeVO;
using tolmaren::test::VirtualClock;

namespace {
// A record class without a view.
class OrphanVO : public ContainerPlayerVO
{
public:
    // The duration of 7 s differs from those of the slides beside it, so a show that gave it to
    // the wrong child would change at a visibly different time.
    OrphanVO()
        : ContainerPlayerVO(tolmaren::test::json(R"({"timelineDuration":7})"))
    {
    }
    QString qualifiedClassName() const override { return QStringLiteral("tests::OrphanVO"); }
};

// A probe slide; duration is the record's timelineDuration as JSON, or
// empty for none.
CreativePlayerVOPtr slide(const QString &name, const QString &duration = QString())
{
    // The duration goes into the JSON text as it stands, so "4.5" becomes the number 4.5, and an
    // empty text leaves the key out altogether.
    QString json = QStringLiteral(R"({"left":0,"top":0,"width":20,"height":20)");
    if (!duration.isEmpty())
        json += QStringLiteral(R"(,"timelineDuration":)") + duration;
    json += QLatin1Char('}');
    return std::make_shared<ProbeVO>(name, json.toUtf8().constData());
}

std::shared_ptr<SlideshowPlayerVO> show(QList<CreativePlayerVOPtr> children)
{
    // The background is green (65280 is 0x00FF00), which lets a test see the element itself when
    // no slide covers it. The children are put straight into the record, because probe and orphan
    // records are not written as JSON.
    auto record = std::make_shared<SlideshowPlayerVO>(tolmaren::test::json(R"({"left":0,"top":0,"width":100,"height":100,
        "backgroundFill":{"objectType":"SolidColor","color":65280}})"));
    record->children = std::move(children);
    return record;
}

QString nameOf(CreativePlayer *view)
{
    // A view that is no probe, such as a nested slide show, and a null pointer both give an empty
    // name.
    auto *probe = dynamic_cast<ProbePlayer *>(view);
    return probe ? probe->name() : QString();
}

// The names of the child views on screen, in stacking order.
QStringList onScreen(SlideshowPlayer &s)
{
    QStringList names;
    // The first index without a view ends the loop. Visibility is what counts, not opacity: a
    // child that has just begun its fade-in at opacity 0 is already listed.
    for (int i = 0; s.getPlayerAt(i); ++i)
        if (s.getPlayerAt(i)->isVisible())
            names << nameOf(s.getPlayerAt(i));
    return names;
}

QStringList takeJournal()
{
    // Reading and emptying in one step is what lets two consecutive checks look at separate
    // stretches of time.
    return std::exchange(journal(), {});
}

// A slide show in a window; time counts from its construction.
struct Stage {
    // Members are built in this order and destroyed in reverse: the clock is there before the
    // window and the player, and goes only after them.
    VirtualClock clock;
    OffscreenWindow window{200, 200};
    SlideshowPlayer player;
    // Times given to at() are measured from here, and the clock is moved by the difference: after
    // at(5000), at(5499) advances it by 499. Repeating the current time advances it by zero, which
    // still runs a step that is due.
    qint64 origin = clock.now();
    QList<QPair<int, int>> changes;

    explicit Stage(const std::shared_ptr<SlideshowPlayerVO> &record)
    {
        window.add(&player);
        player.setModelElement(record);
        // Each pair holds the old and the new index. The signal is connected after the record is
        // set and the journal is cleared last, so nothing from the building of the children
        // appears in a test's expectations.
        QObject::connect(&player, &SlideshowPlayer::change, [this](int o, int n) { changes.append({o, n}); });
        journal().clear();
    }
    // Moves on to ms after the origin.
    void at(qint64 ms) { clock.advance(origin + ms - clock.now()); }
    // An effect that does not exist counts as not playing, so this can be asked before the first
    // fade.
    bool fading() const
    {
        return (player.childInEffect() && player.childInEffect()->isPlaying())
            || (player.childOutEffect() && player.childOutEffect()->isPlaying());
    }
};
} // namespace

class TestSlideshowPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
        tolmaren::test::registerProbes();
    }
    // Runs before each test function and each data row, so calls recorded while an earlier stage
    // was torn down do not leak into the next one.
    void init() { journal().clear(); }

    void childrenTakeTurnsForTheirDurationsOverTwoLoops()
    {
        Stage s(show({slide("A", "5"), slide("B"), slide("C", "10")}));
        QCOMPARE(s.player.slideCount(), 3);
        QVERIFY(onScreen(s.player).isEmpty());

        s.player.start();
        // A start first stops every child; the first step comes at once.
        QCOMPARE(takeJournal(), QStringList({"stop A", "stop B", "stop C"}));
        s.at(0);
        QCOMPARE(takeJournal(), QStringList({"start A"}));
        QCOMPARE(onScreen(s.player), QStringList({"A"}));
        // The first child fades in.
        QCOMPARE(s.player.getPlayerAt(0)->opacity(), 0.0);
        s.at(250);
        QVERIFY(s.player.getPlayerAt(0)->opacity() > 0.2 && s.player.getPlayerAt(0)->opacity() < 0.8);
        s.at(500);
        QCOMPARE(s.player.getPlayerAt(0)->opacity(), 1.0);

        // A 5 s, B (no duration) 3 s, C 10 s, twice round.
        struct Step {
            qint64 at;
            QString from, to;
        };
        // The first round is 5 + 3 + 10 = 18 s long, and the second repeats the same changes
        // 18,000 ms later: 5000 becomes 23000. A turn counts from the step that starts it and not
        // from the end of its fade, or the changes would drift by 500 ms each.
        const QList<Step> steps = {{5000, "A", "B"},  {8000, "B", "C"},  {18000, "C", "A"},
                                   {23000, "A", "B"}, {26000, "B", "C"}, {36000, "C", "A"}};
        for (const Step &step : steps) {
            // One millisecond before the change nothing may have happened yet; together with the
            // check at the change itself this pins the time exactly.
            s.at(step.at - 1);
            QVERIFY2(takeJournal().isEmpty(), qPrintable(QString::number(step.at)));
            QCOMPARE(onScreen(s.player), QStringList({step.from}));
            s.at(step.at);
            QCOMPARE(takeJournal(), QStringList({"start " + step.to}));
            // Both on screen while they cross-fade; the leaving one plays on.
            QCOMPARE(onScreen(s.player).size(), 2);
            QVERIFY(onScreen(s.player).contains(step.from));
            // The leaving child is stopped when the fade ends and not when it begins, so its stop
            // is missing at 499 ms and present at 500 ms.
            s.at(step.at + 499);
            QVERIFY(takeJournal().isEmpty());
            s.at(step.at + 500);
            QCOMPARE(takeJournal(), QStringList({"stop " + step.from}));
            QCOMPARE(onScreen(s.player), QStringList({step.to}));
            QVERIFY(!s.fading());
        }
        // The first step comes from -1, meaning no selection. The six changes of the table follow,
        // and the wrap from C to A is reported as 2 to 0.
        const QList<QPair<int, int>> changes = {{-1, 0}, {0, 1}, {1, 2}, {2, 0}, {0, 1}, {1, 2}, {2, 0}};
        QCOMPARE(s.changes, changes);
    }

    void everyStartBeginsWithTheFirstChild()
    {
        Stage s(show({slide("A", "4"), slide("B", "4"), slide("C", "4")}));
        s.player.start();
        // A runs from 0, B from 4000 and C from 8000, so at 9000 C is on screen and its fade has
        // been over for 500 ms.
        s.at(9000); // on C
        QCOMPARE(onScreen(s.player), QStringList({"C"}));
        takeJournal();

        s.player.start();
        // Stopped in between: every child, then the first again.
        QCOMPARE(takeJournal(), QStringList({"stop A", "stop B", "stop C"}));
        s.at(9000);
        QCOMPARE(takeJournal(), QStringList({"start A"}));
        // The turn counts from the second start at 9000, so A's 4 s end at 13000; nothing is left
        // of the timer of the first run.
        s.at(13000);
        QCOMPARE(takeJournal(), QStringList({"start B"}));

        // A new record while started: rebuilt, and started again from its first child.
        s.player.setModelElement(show({slide("P", "6"), slide("Q", "6")}));
        QCOMPARE(s.player.slideCount(), 2);
        QVERIFY(s.player.started());
        s.at(13000);
        // Only the starts are compared, since replacing the children can leave other calls in the
        // journal. P starts without another call to start(), because the show was running when the
        // record came.
        QCOMPARE(takeJournal().filter("start"), QStringList({"start P"}));
        QCOMPARE(onScreen(s.player), QStringList({"P"}));
        s.at(19000);
        QCOMPARE(takeJournal(), QStringList({"start Q"}));
    }

    void stopInTheMiddleOfAFade()
    {
        Stage s(show({slide("A", "5"), slide("B", "5")}));
        s.player.start();
        // The fade from A to B began at 5000, so 200 of its 500 ms have passed and both children
        // are visible.
        s.at(5200);
        QCOMPARE(onScreen(s.player), QStringList({"A", "B"}));
        CreativePlayer *b = s.player.getPlayerAt(1);
        takeJournal();

        s.player.stop();
        // The leaving child is stopped and hidden at once, then every child
        // is stopped; the one on screen fades out.
        QCOMPARE(takeJournal(), QStringList({"stop A", "stop A", "stop B"}));
        QVERIFY(!s.player.prevPlayer());
        QCOMPARE(onScreen(s.player), QStringList({"B"}));
        // B was less than half faded in, yet it has full opacity right after the stop: its fade-in
        // is cut short, and the fade-out begins from 1.
        QCOMPARE(b->opacity(), 1.0);
        QVERIFY(!s.player.changeTimer().running());
        // The fade-out began at 5200, so 5450 is half way through it and 5700 is its end.
        s.at(5450);
        QVERIFY(b->opacity() < 1.0);
        s.at(5700);
        QVERIFY(onScreen(s.player).isEmpty());
        QVERIFY(!s.fading());

        // Nothing acts afterwards.
        s.at(60000);
        QVERIFY(journal().isEmpty());
        // The two changes are the first step and the one from A to B; stopping signals none.
        QCOMPARE(s.changes.size(), 2);

        // A stop at any moment of the turn: then a start begins with A.
        s.player.start();
        s.at(60000);
        QCOMPARE(takeJournal(), QStringList({"stop A", "stop B", "start A"}));
        QCOMPARE(onScreen(s.player), QStringList({"A"}));
    }

    void startingAgainWhileTheLastChildFadesOut()
    {
        Stage s(show({slide("A", "5"), slide("B", "5")}));
        s.player.start();
        // At 6000 the fade to B is over. The stop then begins a fade-out that would last until
        // 6500, and the new start at 6100 falls into it.
        s.at(6000);
        s.player.stop();
        s.at(6100); // B fading out
        QCOMPARE(onScreen(s.player), QStringList({"B"}));
        s.player.start();
        s.at(6100);
        // B's fade-out ends at once; A fades in alone.
        QCOMPARE(onScreen(s.player), QStringList({"A"}));
        // Asked with a view, the effect tells whether it is playing on that view, which shows that
        // the running fade-in is A's.
        QVERIFY(s.player.childInEffect()->isPlaying(s.player.getPlayerAt(0)));
        QVERIFY(!s.player.childOutEffect()->isPlaying());
    }

    void destroyWhileRunning_data()
    {
        QTest::addColumn<qint64>("at");
        // A time of -1 means that the clock is not moved at all, so the first step is still
        // pending when the show is destroyed.
        QTest::newRow("before the first step") << qint64(-1);
        QTest::newRow("showing the first") << qint64(1000);
        QTest::newRow("in a fade") << qint64(5100);
    }
    void destroyWhileRunning()
    {
        QFETCH(qint64, at);
        Stage s(show({slide("A", "5"), slide("B", "5")}));
        s.player.start();
        if (at >= 0)
            s.at(at);
        takeJournal();

        s.player.destroyPlayer();
        // The list is kept in a variable because taking it empties the journal, and it is examined
        // twice. It is filtered because stops may be recorded next to the destroys.
        const QStringList done = takeJournal();
        QCOMPARE(done.filter("destroy"), QStringList({"destroy A", "destroy B"}));
        QVERIFY(done.filter("start").isEmpty());
        QVERIFY(onScreen(s.player).isEmpty());
        QVERIFY(!s.fading());
        QVERIFY(!s.player.changeTimer().running());

        // No step, fade or start after that, not even when asked.
        s.player.start();
        // The minute is long enough for a dozen turns of 5 s, so a timer revived by the start
        // above would show itself in the journal.
        s.at(60000);
        QVERIFY(journal().isEmpty());
        QVERIFY(onScreen(s.player).isEmpty());
        QVERIFY(!s.player.changeTimer().running());
    }

    void deletedWhileFading()
    {
        // The clock and the window have to outlive the player in the inner block, which is why no
        // Stage is used: its members would go together.
        VirtualClock clock;
        OffscreenWindow window;
        {
            SlideshowPlayer player;
            window.add(&player);
            player.setModelElement(show({slide("A", "5"), slide("B", "5")}));
            player.start();
            clock.advance(5200);
        }
        // The view's timer and fades died with it.
        journal().clear();
        // Moving the clock past the end of the fade and of several turns gives anything still
        // scheduled for the deleted view its chance to fire.
        clock.advance(60000);
        QVERIFY(journal().isEmpty());
    }

    void oneChildStaysOnScreen()
    {
        Stage s(show({slide("A", "4")}));
        s.player.start();
        // The first step and the fade-in are taken in two moves, so the fade has ended at 500 and
        // the opacity of 1 is settled before the turns are counted.
        s.at(0);
        s.at(500);
        QCOMPARE(takeJournal(), QStringList({"stop A", "start A"}));
        CreativePlayer *a = s.player.getPlayerAt(0);
        for (qint64 t : {4000, 8000, 12000}) {
            s.at(t - 1);
            QCOMPARE(onScreen(s.player), QStringList({"A"}));
            s.at(t);
            // Started again, never stopped, hidden or faded.
            QCOMPARE(takeJournal(), QStringList({"start A"}));
            QCOMPARE(a->opacity(), 1.0);
            QVERIFY(!s.fading());
        }
        // A turn of a single child still counts as a change, from 0 to 0: one for each of the
        // times 4000, 8000 and 12000, after the first step from -1.
        const QList<QPair<int, int>> changes = {{-1, 0}, {0, 0}, {0, 0}, {0, 0}};
        QCOMPARE(s.changes, changes);
        s.player.stop();
        QCOMPARE(takeJournal(), QStringList({"stop A"}));
        // The stop came at 12000, so 13000 is well past the 500 ms fade-out. Only then does the
        // last child leave the screen.
        s.at(13000);
        QVERIFY(onScreen(s.player).isEmpty());
    }

    void nothingToShow_data()
    {
        QTest::addColumn<bool>("orphans");
        QTest::newRow("no children") << false;
        QTest::newRow("no child gets a view") << true;
    }
    void nothingToShow()
    {
        QFETCH(bool, orphans);
        LogCapture log;
        QList<CreativePlayerVOPtr> children;
        if (orphans)
            children = {std::make_shared<OrphanVO>(), std::make_shared<OrphanVO>()};
        Stage s(show(children));
        // The capture was made before the stage, so it holds the messages logged while the record
        // was set: one for each of the two orphans.
        QCOMPARE(log.count(QStringLiteral("no player was created for OrphanVO")), orphans ? 2 : 0);
        QCOMPARE(s.player.slideCount(), 0);

        s.player.start();
        // An empty show counts as started although it has no timer to run; the state follows the
        // call and not the number of slides.
        QVERIFY(s.player.started());
        QVERIFY(!s.player.changeTimer().running());
        s.at(30000);
        s.player.stop();
        s.at(31000);
        QVERIFY(s.changes.isEmpty());
        QCOMPARE(s.player.selectedIndex(), -1);
        // The element's own background still shows.
        QVERIFY(s.window.pixelIs(50, 50, Qt::green));
    }

    void aChildWithoutAViewIsLeftOut()
    {
        LogCapture log;
        Stage s(show({slide("A", "5"), std::make_shared<OrphanVO>(), slide("C", "4.5")}));
        QCOMPARE(log.count(QStringLiteral("no player was created for OrphanVO")), 1);
        QCOMPARE(s.player.slideCount(), 2);

        // C keeps its own duration (not the 7 s of the record before it),
        // and the loop wraps after C.
        s.player.start();
        // Fractions of a second count: C's 4.5 s run from 5000 to 9500. The next round adds the
        // same 9500 ms, giving 14500 and 19000.
        const QList<QPair<qint64, QString>> starts = {{0, "A"}, {5000, "C"}, {9500, "A"}, {14500, "C"}, {19000, "A"}};
        for (const auto &[at, name] : starts) {
            // There is no millisecond before the first start, and the clock must not be moved
            // backwards. For that entry the check below shows that start() itself has started no
            // child.
            if (at > 0)
                s.at(at - 1);
            QVERIFY(takeJournal().filter("start").isEmpty());
            s.at(at);
            QCOMPARE(takeJournal().filter("start"), QStringList({"start " + name}));
        }
    }

    void aSlideShowAsASlide()
    {
        auto inner = show({slide("P", "3"), slide("Q", "3")});
        // The inner record gets a duration as a slide of the outer show, which is separate from
        // the two 3 s turns inside it. The outer change therefore comes at 10000, while the inner
        // show is looping.
        inner->timelineDuration = 10;
        Stage s(show({inner, slide("B", "3")}));
        auto *innerView = dynamic_cast<SlideshowPlayer *>(s.player.getPlayerAt(0));
        QVERIFY(innerView);
        s.player.start();
        // Q started at 3000 and its cross-fade with P ends at 3500, so it is on screen alone.
        s.at(3500);
        QCOMPARE(onScreen(*innerView), QStringList({"Q"}));
        // Stopped by the outer show while the outer show hides it.
        s.at(11000);
        QVERIFY(!innerView->isVisible());
        QVERIFY(!innerView->started());
        // B's 3 s end at 13000, when the inner show starts again. By 13600 both the outer fade and
        // P's own are over, and Q is not due before 16000.
        s.at(13600);
        // Back on screen: the inner show starts over with P alone.
        QVERIFY(innerView->isVisible());
        QCOMPARE(onScreen(*innerView), QStringList({"P"}));
    }

    void slideShowOfACreativeDocument()
    {
        // Two coloured slides of 3 s in a slide show inside the root view.
        const QByteArray root = R"({"objectType":"::CreativeRootPlayerVO","width":200,"height":200,
            "backgroundFill":{"objectType":"SolidColor","color":16777215},"children":[
            {"objectType":"::SlideshowPlayerVO","left":20,"top":20,"width":100,"height":100,"children":[
                {"objectType":"::TextSimplePlayerVO","width":100,"height":100,"timelineDuration":3,
                 "backgroundFill":{"objectType":"SolidColor","color":16711680}},
                {"objectType":"::TextSimplePlayerVO","width":100,"height":100,"timelineDuration":3,
                 "backgroundFill":{"objectType":"SolidColor","color":255}}]}]})";
        // The content is a JSON text held as a string inside another JSON object. QJsonDocument
        // does the escaping of its quotes and line breaks.
        const QJsonObject document{{"playerContent", QJsonObject{{"content", QString::fromUtf8(root)}}}};
        const model::ContentElementVO doc(QString::fromUtf8(QJsonDocument(document).toJson()));

        VirtualClock clock;
        OffscreenWindow w(200, 200);
        CreativeRootPlayer rootView;
        w.add(&rootView);
        rootView.setModelElement(doc.root);
        auto *slides = dynamic_cast<SlideshowPlayer *>(rootView.getPlayerAt(0));
        QVERIFY(slides);
        QCOMPARE(slides->slideCount(), 2);
        // The point (70, 70) is the middle of the slide show, which covers 20 to 120 both ways.
        // Before the start its slides are hidden and it has no fill of its own, so the root's
        // white shows.
        QVERIFY(w.pixelIs(70, 70, Qt::white));

        rootView.start();
        clock.advance(500);
        QVERIFY(w.pixelIs(70, 70, Qt::red));
        clock.advance(2750); // mid-fade
        // The clock stands at 3250, half way through the fade from 3000 to 3500. A mixed colour
        // with both red and blue in it shows that the two slides overlap instead of switching
        // hard.
        const QColor mixed = w.pixel(70, 70);
        QVERIFY(mixed.red() > 40 && mixed.blue() > 40);
        clock.advance(250);
        QVERIFY(w.pixelIs(70, 70, Qt::blue));
        // Now at 6500: the show wrapped to the first slide at 6000, and its fade has just ended.
        clock.advance(3000);
        QVERIFY(w.pixelIs(70, 70, Qt::red));

        rootView.stop();
        // Stopping the root reaches the slide show inside it. The last slide needs these 500 ms to
        // fade out before the white is back.
        clock.advance(500);
        QVERIFY(w.pixelIs(70, 70, Qt::white));
        rootView.destroyPlayer();
    }
};

// As the class with Q_OBJECT is defined in a source file, its moc output is included after it.
TOLMAREN_TEST_MAIN(TestSlideshowPlayer)
#include "tst_slideshowplayer.moc"
