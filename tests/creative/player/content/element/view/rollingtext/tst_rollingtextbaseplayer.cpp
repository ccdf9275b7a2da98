/*
 * Drives a rolling text ticker on a virtual clock and checks where its two frames stand, which
 * entries they show, and how it starts, swaps, changes content and stops. Most tests turn a small
 * JSON record into a Stage, which hands the model to the player, puts the player in an offscreen
 * window and runs the work already due. The test then advances the clock and reads the lead and
 * the following frame. Since time moves only when a test moves it, distances can be compared
 * exactly or within tight bounds. The QML engine has to be set before the first player is built.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/TickerPlayerVO.h"
#include "creative/player/content/element/view/TickerPlayer.h"
#include "creative/player/content/element/view/rollingtext/TextEntryPlayer.h"
#include "platform/core/FrameTicker.h"
#include "platform/core/Scheduler.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/TextGrab.h"
#include "support/VirtualClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QRegularExpression>

#include <cmath>

using namespace tolmaren::creative::player::content;
using element::model::TickerPlayerVO;
using element::view::TickerPlayer;
using element::view::rollingtext::RollingTextBasePlayer;
using element::view::rollingtext::TextEntryPlayer;
using tolmaren::platform::LayoutGroup;
using tolmaren::platform::Scheduler;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::VirtualClock;

namespace {
// Each text is its title in lower case, so a test can tell an entry's two labels apart: "A" gives
// the title "A" and the text "a".
QJsonArray entriesJson(const QStringList &titles)
{
    QJsonArray list;
    for (const QString &t : titles)
        list.append(QJsonObject{{"title", t}, {"text", t.toLower()}});
    return list;
}

// A ticker record: 200 × height at the origin, black text of size 20.
QJsonObject record(const QJsonObject &format, const QStringList &titles = {"A", "B"}, double width = 200, double height = 400)
{
    QJsonObject f = format;
    // A format is filled in only where the caller gave none, so a test can pass its own
    // titleFormat, as the "font huge" row does, and keep it.
    if (!f.contains("titleFormat"))
        f.insert("titleFormat", QJsonObject{{"fontSize", 20}, {"textColor", 0}, {"fontWeight", "bold"}});
    if (!f.contains("textFormat"))
        f.insert("textFormat", QJsonObject{{"fontSize", 20}, {"textColor", 0}});
    return QJsonObject{{"left", 0}, {"top", 0}, {"width", width}, {"height", height}, {"rollingTextFormat", f},
                       {"backgroundFill", QJsonObject{{"objectType", "SolidColor"}, {"color", 0xffffff}}},
                       {"textEntries", QJsonObject{{"entries", entriesJson(titles)}}}};
}

// With the default speed of 10 the text covers 30 px a second, which is 0.5 px in a 60 Hz frame;
// many expected values below rest on that. The default spacing of 1 puts one separator after an
// entry's text.
QJsonObject rolling(const QString &direction, double speed = 10, double spacing = 1)
{
    return QJsonObject{{"direction", direction}, {"speed", speed}, {"spacing", spacing}, {"titlePlacement", "before"}};
}

TextEntryPlayer *entryAt(LayoutGroup *frame, int i)
{
    // Gives null for an index past the end, since value() then returns a null pointer, and also
    // for the frame's trailing element, which is a child item but no entry view.
    return qobject_cast<TextEntryPlayer *>(frame->childItems().value(i));
}

QString titleShown(LayoutGroup *frame, int i = 0)
{
    // An entry that isn't there reads as an empty string. A spare view has no labels yet, so ask
    // only for an index that shows an entry.
    TextEntryPlayer *e = entryAt(frame, i);
    return e ? e->firstLabel()->property("text").toString() : QString();
}

// Runs motion steps at a cadence of the test's choosing.
class SteppedTicker : public TickerPlayer
{
public:
    using TickerPlayer::renderMotion;
};

// A ticker on a stage; time starts at 0 on the virtual clock.
struct Stage {
    // The order of the members matters: they are destroyed from the last to the first, so the
    // player goes while its window and the clock still exist.
    VirtualClock clock;
    OffscreenWindow window{240, 440};
    // Always built as a SteppedTicker, which is what makes the static_cast in the hand-stepped
    // test valid.
    std::unique_ptr<TickerPlayer> player = std::make_unique<SteppedTicker>();
    std::shared_ptr<TickerPlayerVO> vo;

    explicit Stage(const QJsonObject &json)
    {
        vo = std::make_shared<TickerPlayerVO>(json);
        player->setModelElement(vo);
        window.add(player.get());
        // Runs what is due at time 0 without moving the clock. Afterwards the frames are laid out
        // and filled, so tests can read entries and sizes before any start.
        clock.runDue();
    }
    // Both frames are asked of the player on each call, so neither function may be used once a
    // test has reset the player.
    LayoutGroup *lead() const { return player->frame1(); }
    LayoutGroup *following() const { return player->frame2(); }
    double along(QQuickItem *frame) const { return player->isHorizontal() ? frame->x() : frame->y(); }
    // Starts and runs to the first motion step (a whole frame grid from 0).
    void startAndStep()
    {
        // The 1000 ms are 60 frames, so the text has already moved when this returns: at speed 10
        // upward the lead frame stands at -30, and at speed 100 it has gone 545 px and swapped
        // once.
        player->start();
        clock.advance(1000);
    }
};
} // namespace

// Qt Test calls the private slots one by one and runs a slot once for each row that its _data
// partner adds. Each test builds its own player and clock; the QML engine is what they share.
class TestRollingTextBasePlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The test object owns the engine, so it lives through all the tests. The import path lets
        // QML modules be found in the compiled-in resources.
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
    }

    void speedAndDirectionMoveTheText_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("pixelsPerSecond");
        QTest::addColumn<bool>("horizontal");
        // Up and left are negative because item coordinates grow downward and to the right. Speed
        // is not proportional to distance: going from 10 to 20 raises 30 px a second to 80.
        QTest::newRow("up 10") << "up" << 10.0 << -30.0 << false;
        QTest::newRow("up 20") << "up" << 20.0 << -80.0 << false;
        QTest::newRow("up 5") << "up" << 5.0 << -10.0 << false;
        // A rounded value, which is why the check allows 0.01 px: a quarter of a second covers
        // about 136.36 px.
        QTest::newRow("up 100") << "up" << 100.0 << -545.4545 << false;
        // Speed 0 is still a running ticker: the test expects it to be scrolling with the
        // following frame visible, only without any movement.
        QTest::newRow("up 0") << "up" << 0.0 << 0.0 << false;
        QTest::newRow("down 10") << "down" << 10.0 << 30.0 << false;
        QTest::newRow("left 20") << "left" << 20.0 << -80.0 << true;
        QTest::newRow("right 20") << "right" << 20.0 << 80.0 << true;
    }
    void speedAndDirectionMoveTheText()
    {
        QFETCH(QString, direction);
        QFETCH(double, speed);
        QFETCH(double, pixelsPerSecond);
        QFETCH(bool, horizontal);
        // 400 px along both axes leaves room for the fastest row. After the first second "up 100"
        // stands near -145, and 250 ms later near -282, still short of the swap at -400.
        Stage s(record(rolling(direction, speed), {"A", "B"}, 400, 400));
        QCOMPARE(s.player->isHorizontal(), horizontal);
        s.startAndStep();
        QVERIFY(s.player->scrolling());
        QVERIFY(s.following()->isVisible());
        const double start = s.along(s.lead());
        // 15 frames are exactly 250 ms; no swap within them.
        s.clock.advance(250);
        QVERIFY2(std::abs(s.along(s.lead()) - start - pixelsPerSecond / 4) < 0.01,
                 qPrintable(QString::number(s.along(s.lead()) - start)));
        // The other axis never moves; the following frame stays one reset behind.
        QCOMPARE(horizontal ? s.lead()->y() : s.lead()->x(), 0.0);
        QCOMPARE(s.along(s.following()), s.along(s.lead()) + s.player->resetMatrix());
    }

    // Time spent in a pause must not be made up afterwards. At 30 px a second the 3 s would be a
    // jump of 90 px; instead the first step after resuming moves the 0.5 px of one 60 Hz frame.
    void aGapOfASecondMovesOneNominalStep()
    {
        Stage s(record(rolling("up", 10)));
        s.startAndStep();
        s.player->pause();
        const double before = s.lead()->y();
        s.clock.advance(3000);
        QCOMPARE(s.lead()->y(), before);
        s.player->resume();
        s.clock.advance(17);
        QCOMPARE(s.lead()->y(), before - 0.5);
    }

    // A late step must move the text further, so that the speed doesn't depend on the frame rate.
    // 33 ms is 1.98 times a 60 Hz frame of 16.67 ms, so a step covers 0.99 px instead of 0.5.
    void theFrameTimeFactorKeepsTheSpeedAt30FramesASecond()
    {
        Stage s(record(rolling("up", 10)));
        s.startAndStep();
        // No frame-driven steps: the test steps every 33 ms itself.
        s.player->pause();
        auto *stepped = static_cast<SteppedTicker *>(s.player.get());
        // This first hand-made step is left out of the measurement. Each of the 30 steps that
        // count then follows another hand-made step by exactly 33 ms.
        s.clock.advance(33);
        stepped->renderMotion();
        const double y = s.lead()->y();
        for (int i = 0; i < 30; ++i) {
            s.clock.advance(33);
            stepped->renderMotion();
        }
        // 30 steps of 33 ms: each about twice the 0.5 px step, 29.7 px in all.
        QVERIFY(std::abs(y - s.lead()->y() - 30 * 0.5 * 1.98) < 1e-6);
    }

    void shortContentWrapsOneViewportApartWithoutAGap()
    {
        Stage s(record(rolling("up", 100), {"A", "B"}, 200, 400));
        s.startAndStep();
        // Short content: the frames are the viewport's length, one apart.
        QCOMPARE(s.lead()->height(), 400.0);
        QCOMPARE(s.player->resetMatrix(), 400.0);
        double previous = s.lead()->y();
        // A second covers about 545.45 px, so 10 s cover 5454.5 px, or 13.6 frames of 400 px.
        // Whether that shows as 13 or 14 swaps depends on where the lead frame stood at the
        // beginning.
        int swaps = 0;
        for (int i = 0; i < 600; ++i) {
            // 17, 17 and 16 ms add up to 50 ms, three frames at 60 Hz. Each round therefore holds
            // one motion step, and the 600 rounds make exactly 10 s.
            s.clock.advance(i % 3 == 2 ? 16 : 17);
            const double y = s.lead()->y();
            // Rolling upward, y falls by about 9 px a step. It can rise only at a swap, when the
            // lead position jumps back by one frame of 400 px.
            if (y > previous)
                ++swaps;
            previous = y;
            // Something of the lead frame is always in view, and the
            // following frame joins it without a seam.
            QVERIFY(y + s.lead()->height() >= 0);
            // Together with the check before it, this keeps y between -400 and 0. A lead frame
            // below the top edge would leave a gap above it.
            QVERIFY(y <= 0);
            QCOMPARE(s.following()->y(), y + 400);
        }
        // 10 s at 545 px/s over 400 px frames.
        QVERIFY2(swaps >= 13 && swaps <= 14, qPrintable(QString::number(swaps)));

    }

    // A content creative starts its elements as it builds them: the first
    // start comes before the frames were ever laid out, and still begins
    // with the first entry at the top or left edge.
    void theFirstStartBeginsAtTheEdge_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::newRow("up") << "up";
        QTest::newRow("left") << "left";
    }
    void theFirstStartBeginsAtTheEdge()
    {
        QFETCH(QString, direction);
        // Built by hand and not with a Stage, whose constructor runs the due work and would lay
        // out the frames before start() is called. The player is declared last so that it is
        // destroyed before the window and the clock.
        VirtualClock clock;
        OffscreenWindow window{240, 440};
        // Half a second after start-up, as at launch.
        clock.advance(500);
        TickerPlayer player;
        player.setModelElement(std::make_shared<TickerPlayerVO>(record(rolling(direction, 10), {"A", "B"}, 200, 400)));
        window.add(&player);
        player.start();
        // 200 ms at 30 px a second are 6 px, so a start at the edge stays within the 10 px allowed
        // below.
        clock.advance(200);
        const double along = player.isHorizontal() ? player.frame1()->x() : player.frame1()->y();
        QVERIFY2(along <= 0 && along > -10, qPrintable(QString::number(along)));
        // The first entry stands at the edge, its text in full view.
        TextEntryPlayer *first = entryAt(player.frame1(), 0);
        const QPointF at = first->mapToScene(QPointF(0, 0));
        QVERIFY(std::abs(player.isHorizontal() ? at.x() : at.y()) < 10);
        // The spacing of 1 adds one separator to the text label: a tab when the entries run
        // sideways, a line break when they are stacked.
        const QString text = player.isHorizontal() ? QStringLiteral("a\t") : QStringLiteral("a\n");
        QVERIFY(tolmaren::test::grabShowsText(window.grab(), first->secondLabel(), text));
    }

    void thePictureShowsTheEntriesWhereTheFramesStand()
    {
        Stage s(record(rolling("up", 10), {"A", "B"}, 200, 400));
        s.startAndStep();
        // 1 s at 30 px/s from the start position: a whole pixel.
        QVERIFY(std::abs(s.lead()->y() + 30) < 1e-9);
        // Removes the tiny rounding error left by 60 additions, so that the text lies on whole
        // pixels when the picture is taken.
        s.lead()->setY(-30);
        const QImage grab = s.window.grab();
        // The second entry's title and text stand below the first's, in view.
        TextEntryPlayer *second = entryAt(s.lead(), 1);
        QVERIFY(second->firstLabel()->mapToScene(QPointF(0, 0)).y() > 0);
        QVERIFY(tolmaren::test::grabShowsText(grab, second->firstLabel(), QStringLiteral("B")));
        QVERIFY(tolmaren::test::grabShowsText(grab, entryAt(s.lead(), 1)->secondLabel(), QStringLiteral("b\n")));
        // Nothing of the following frame is in view yet: the bottom row is blank.
        QVERIFY(s.window.pixelIs(100, 399, Qt::white));
        // One more second: the following frame's first entry comes into view at the bottom.
        s.clock.advance(1000);
        s.lead()->setY(-60);
        // 340 is -60 + 400: both frames are set by hand and have to stay one reset apart, as they
        // are while rolling.
        s.following()->setY(340);
        const QImage later = s.window.grab();
        QVERIFY(tolmaren::test::grabShowsText(later, entryAt(s.following(), 0)->firstLabel(), QStringLiteral("A")));
    }

    void longContentFollowsFrameAfterFrame()
    {
        // Thirty entries in a row are wider than the 200 px viewport. The frames then take the
        // length of the content, and the reset distance follows that length instead of the
        // viewport's.
        QStringList many;
        for (int i = 0; i < 30; ++i)
            many << QStringLiteral("T%1").arg(i);
        Stage s(record(rolling("left", 100), many, 200, 60));
        s.startAndStep();
        QVERIFY(s.lead()->width() > 200);
        QCOMPARE(s.player->resetMatrix(), s.lead()->width());
        QCOMPARE(s.following()->x(), s.lead()->x() + s.lead()->width());
        // Each entry stands right of the one before, as high as the frame.
        TextEntryPlayer *first = entryAt(s.lead(), 0);
        TextEntryPlayer *second = entryAt(s.lead(), 1);
        // The 1 px allows for rounding where two neighbouring entries meet.
        QVERIFY(second->x() > first->x() + first->width() - 1);
        QCOMPARE(first->height(), s.lead()->height());
    }

    // Walks one player through its whole life: stop, restart, destroy, start again and deletion.
    // The order matters, as each part goes on from the state the one before it left.
    void stopRestartAndDestroy()
    {
        Stage s(record(rolling("up", 20)));
        s.startAndStep();
        s.clock.advance(500);
        QVERIFY(s.lead()->y() < -30);
        s.player->stop();
        // The stop waits for the next motion step.
        QVERIFY(s.player->scrolling());
        // One motion step is enough to carry out the stop: scrolling ends, the lead frame goes
        // back to 0 and the following frame is hidden.
        s.clock.advance(17);
        QVERIFY(!s.player->scrolling());
        QCOMPARE(s.lead()->y(), 0.0);
        QVERIFY(!s.following()->isVisible());
        s.clock.advance(1000);
        QCOMPARE(s.lead()->y(), 0.0);
        // A callback still registered after the stop would show up here, even if it no longer
        // moved anything.
        QCOMPARE(Scheduler::instance().pendingCount(), 0);

        // A restart begins again at the start position.
        s.player->start();
        s.clock.advance(17);
        QVERIFY(s.player->scrolling());
        // At 80 px a second one step is about 1.33 px, so the lead frame has left 0 but can't have
        // reached -2.
        QVERIFY(s.lead()->y() < 0 && s.lead()->y() > -2);

        // Destroyed mid-roll: it stops at the next step, then nothing runs.
        s.clock.advance(300);
        // Like stop(), this takes effect at the next motion step. The player object itself lives
        // on and is started once more below.
        s.player->destroyPlayer();
        s.clock.advance(17);
        QVERIFY(!s.player->scrolling());
        QCOMPARE(Scheduler::instance().pendingCount(), 0);

        // Deleted while scrolling: nothing is left acting.
        s.player->start();
        s.clock.advance(100);
        QVERIFY(s.player->scrolling());
        // From here on only the scheduler can be asked, as the frames went with the player.
        // Advancing the clock would run any callback that still pointed to it.
        s.player.reset();
        s.clock.advance(1000);
        QCOMPARE(Scheduler::instance().pendingCount(), 0);
    }

    void emptyListRunsWithEmptyFrames()
    {
        QJsonObject json = record(rolling("up", 10), {});
        // Without the key the record has no list at all, not just an empty one. The player still
        // has to offer a list that is not null.
        json.remove("textEntries");
        Stage s(json);
        QVERIFY(s.player->entries());
        QVERIFY(s.player->entries()->isEmpty());
        s.startAndStep();
        s.clock.advance(2000);
        QVERIFY(s.player->scrolling());
        // The one child is the trailing element that each frame keeps even without entries.
        QCOMPARE(s.lead()->childItems().size(), 1);
        QCOMPARE(s.lead()->height(), 400.0);
        QVERIFY(s.lead()->y() <= 0 && s.lead()->y() > -400);
    }

    // Each row puts a value of the wrong type or far out of range into the format or the size.
    // Whatever comes in, positions must stay finite, the step bounded, the first entry shown and
    // the ticker able to stop.
    void hostileSettingsNeitherCrashNorStall_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("speed NaN") << QByteArray(R"({"direction":"up","speed":"x"})") << 200.0 << 100.0;
        QTest::newRow("speed -5") << QByteArray(R"({"direction":"up","speed":-5})") << 200.0 << 100.0;
        QTest::newRow("speed -10") << QByteArray(R"({"direction":"left","speed":-10})") << 200.0 << 100.0;
        // 1e308 is a valid double, but multiplying it even by 2 gives infinity. The next row is
        // the opposite case: 1e-300 squared underflows to 0.
        QTest::newRow("speed huge") << QByteArray(R"({"direction":"down","speed":1e308})") << 200.0 << 100.0;
        QTest::newRow("speed tiny") << QByteArray(R"({"direction":"right","speed":1e-300})") << 200.0 << 100.0;
        QTest::newRow("spacing huge") << QByteArray(R"({"direction":"up","speed":50,"spacing":1e12})") << 200.0 << 100.0;
        QTest::newRow("spacing NaN") << QByteArray(R"({"direction":"left","speed":50,"spacing":"x"})") << 200.0 << 100.0;
        QTest::newRow("font huge") << QByteArray(R"({"direction":"up","speed":50,"titleFormat":{"fontSize":1e9}})") << 200.0 << 100.0;
        QTest::newRow("size zero") << QByteArray(R"({"direction":"up","speed":50})") << 0.0 << 0.0;
        QTest::newRow("size negative") << QByteArray(R"({"direction":"left","speed":50})") << -50.0 << -10.0;
        QTest::newRow("size huge") << QByteArray(R"({"direction":"up","speed":50})") << 1e7 << 1e7;
        QTest::newRow("no direction") << QByteArray(R"({"speed":50})") << 200.0 << 100.0;
    }
    void hostileSettingsNeitherCrashNorStall()
    {
        QFETCH(QByteArray, format);
        QFETCH(double, width);
        QFETCH(double, height);
        Stage s(record(QJsonDocument::fromJson(format).object(), {"A", "B", "C"}, width, height));
        s.startAndStep();
        s.clock.advance(5000);
        QVERIFY(std::isfinite(s.lead()->x()) && std::isfinite(s.lead()->y()));
        QVERIFY(std::isfinite(s.following()->x()) && std::isfinite(s.following()->y()));
        QVERIFY(std::isfinite(s.player->stepMatrix()));
        // MAX_STEP bounds the size of the step in both directions, hence the absolute value.
        QVERIFY(std::abs(s.player->stepMatrix()) <= RollingTextBasePlayer::MAX_STEP);
        QVERIFY(titleShown(s.lead()).startsWith('A'));
        // Stopping needs a motion step, so this also shows that steps still arrive after 5 s with
        // the row's settings.
        s.player->stop();
        s.clock.advance(17);
        QVERIFY(!s.player->scrolling());
        QCOMPARE(Scheduler::instance().pendingCount(), 0);
    }

    void spacerFollowsSpacingAndDirection_data()
    {
        // Direction and spacing are JSON values and not strings and numbers, so that a row can
        // also pass null.
        QTest::addColumn<QJsonValue>("direction");
        QTest::addColumn<QJsonValue>("spacing");
        QTest::addColumn<QString>("spacer");
        // A fraction is not cut off: 2.5 gives three separators, while zero and negative spacing
        // give none.
        QTest::newRow("2.5 up") << QJsonValue("up") << QJsonValue(2.5) << "\n\n\n";
        QTest::newRow("2 left") << QJsonValue("left") << QJsonValue(2) << "\t\t";
        QTest::newRow("1 down") << QJsonValue("down") << QJsonValue(1) << "\n";
        QTest::newRow("0 right") << QJsonValue("right") << QJsonValue(0) << "";
        QTest::newRow("-2 up") << QJsonValue("up") << QJsonValue(-2) << "";
        QTest::newRow("null direction") << QJsonValue(QJsonValue::Null) << QJsonValue(4) << "";
        QTest::newRow("other direction") << QJsonValue("sideways") << QJsonValue(4) << "";
        // The expected text is built from MAX_SEPARATORS, so the row still fits if that limit is
        // changed.
        QTest::newRow("huge capped") << QJsonValue("up") << QJsonValue(1e12)
                                     << QString(RollingTextBasePlayer::MAX_SEPARATORS, '\n');
    }
    void spacerFollowsSpacingAndDirection()
    {
        QFETCH(QJsonValue, direction);
        QFETCH(QJsonValue, spacing);
        QFETCH(QString, spacer);
        QJsonObject f{{"direction", direction}, {"spacing", spacing}, {"speed", 10}};
        Stage s(record(f));
        TextEntryPlayer *e = entryAt(s.lead(), 0);
        QCOMPARE(e->spacer(), spacer);
        QCOMPARE(e->secondLabel()->property("text").toString(), QStringLiteral("a") + spacer);
        // An unknown direction keeps the initial axis: vertical, upward.
        if (!direction.isString() || direction.toString() == "sideways") {
            // The axis and the separator are decided apart: an unknown direction rolls upward like
            // "up", yet its entries get no separator, even with a spacing of 4.
            QVERIFY(!s.player->isHorizontal());
            QVERIFY(s.player->stepMatrix() < 0);
        }
    }

    // A frame keeps more entry views than it shows, so that small changes to the list reuse them.
    // The counts below fix when this pool grows and when it shrinks.
    void entryViewsArePooledPerFrame()
    {
        Stage s(record(rolling("up"), {"A", "B", "C"}));
        // The ticker is not started here, so a new list doesn't have to wait for swaps: running
        // the due work is enough to fill both frames.
        auto setCount = [&](int n) {
            auto list = std::make_shared<RollingTextBasePlayer::EntryList>();
            for (int i = 0; i < n; ++i) {
                auto e = std::make_shared<RollingTextBasePlayer::Entry>();
                e->title = QString::number(i);
                list->append(e);
            }
            s.player->setEntries(list);
            s.clock.runDue();
        };
        auto visibleViews = [&] {
            int n = 0;
            // The trailing element fails the cast and adds 0, so the sum counts entry views alone.
            for (QQuickItem *c : s.lead()->childItems())
                n += qobject_cast<TextEntryPlayer *>(c) && c->isVisible();
            return n;
        };
        // Three entries: six views and the trailing element.
        QCOMPARE(s.lead()->childItems().size(), 7);
        QCOMPARE(visibleViews(), 3);
        setCount(1);
        QCOMPARE(s.lead()->childItems().size(), 7);
        QCOMPARE(visibleViews(), 1);
        // Twenty entries outgrow the six views, and the pool is made twice as large as needed: 40
        // views and the trailing element are 41 children.
        setCount(20);
        QCOMPARE(s.lead()->childItems().size(), 41);
        setCount(10);
        QCOMPARE(s.lead()->childItems().size(), 41);
        // Ten entries still kept all 40 views, but nine make the pool shrink, to 19 views and the
        // trailing element. A small pool isn't cut in the same way: one entry kept all six views
        // above.
        setCount(9);
        QCOMPARE(s.lead()->childItems().size(), 20);
        QCOMPARE(visibleViews(), 9);
        QCOMPARE(s.following()->childItems().size(), 20);
        // The trailing element stays last and is never an entry view.
        QVERIFY(!qobject_cast<TextEntryPlayer *>(s.lead()->childItems().last()));
        QCOMPARE(titleShown(s.lead(), 8), QStringLiteral("8"));
    }

    // Spare views make their labels only once they show an entry; views and
    // labels go without a complaint from their bindings.
    void spareViewsMakeLabelsWhenUsed()
    {
        // Set before the Stage is built, so that a matching warning fails the test at any point
        // from here on, including while the player is torn down.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError")));
        Stage s(record(rolling("up"), {"A", "B", "C"}));
        // A spare view reports a null first label, so this counts the views that have shown an
        // entry: three of the six at first.
        const auto labelled = [&] {
            int n = 0;
            for (QQuickItem *c : s.lead()->childItems())
                if (auto *e = qobject_cast<TextEntryPlayer *>(c))
                    n += e->firstLabel() != nullptr;
            return n;
        };
        QCOMPARE(labelled(), 3);
        auto list = std::make_shared<RollingTextBasePlayer::EntryList>();
        for (const QString &t : {"A", "B", "C", "D", "E"}) {
            auto e = std::make_shared<RollingTextBasePlayer::Entry>();
            e->title = t;
            list->append(e);
        }
        s.player->setEntries(list);
        s.clock.runDue();
        QCOMPARE(labelled(), 5);
        QCOMPARE(titleShown(s.lead(), 4), QStringLiteral("E"));
        QCOMPARE(titleShown(s.following(), 4), QStringLiteral("E"));
        // Deletes the player while the warning check is still in force, as bindings often complain
        // when the objects they read disappear.
        s.player.reset();
    }

    // While the ticker rolls, new entries must not replace text that is in view, so they arrive in
    // two stages. contentCommitPhase() is -1 with nothing pending, 0 while a change waits for the
    // first swap and 1 once the following frame has the new text; the second swap brings it back
    // to -1.
    void changedEntriesArriveThroughSwaps()
    {
        Stage s(record(rolling("up", 100), {"A", "B"}, 200, 400));
        s.startAndStep();
        auto list = [](const QStringList &titles) {
            auto l = std::make_shared<RollingTextBasePlayer::EntryList>();
            for (const QString &t : titles) {
                auto e = std::make_shared<RollingTextBasePlayer::Entry>();
                e->title = t;
                e->text = t.toLower();
                l->append(e);
            }
            return l;
        };
        // An equal list changes nothing.
        s.player->setEntries(list({"A", "B"}));
        s.clock.advance(17);
        QCOMPARE(s.player->contentCommitPhase(), -1);

        s.player->setEntries(list({"X", "Y", "Z"}));
        s.clock.advance(17);
        QCOMPARE(s.player->contentCommitPhase(), 0);
        QCOMPARE(titleShown(s.lead()), QStringLiteral("A"));
        QCOMPARE(titleShown(s.following()), QStringLiteral("A"));
        // Rolling upward, y exceeds its starting value only after a swap. A frame of 400 px takes
        // about 44 steps at 9 px each, so 200 rounds are plenty, and the limit ends the loop if no
        // swap ever comes.
        auto runToSwap = [&] {
            const double y = s.lead()->y();
            for (int i = 0; i < 200 && s.lead()->y() <= y; ++i)
                s.clock.advance(17);
        };
        runToSwap();
        // First swap: the following frame, now out of view, takes the new text.
        QCOMPARE(s.player->contentCommitPhase(), 1);
        QCOMPARE(titleShown(s.lead()), QStringLiteral("A"));
        QCOMPARE(titleShown(s.following()), QStringLiteral("X"));
        runToSwap();
        QCOMPARE(s.player->contentCommitPhase(), -1);
        QCOMPARE(titleShown(s.lead()), QStringLiteral("X"));
        QCOMPARE(titleShown(s.following()), QStringLiteral("X"));

        // The same list object written again counts as a change.
        s.player->setEntries(s.player->entries());
        s.clock.advance(17);
        QCOMPARE(s.player->contentCommitPhase(), 0);

        // After an empty list, the first entries show at once.
        s.player->setEntries(list({}));
        // The step between the two calls lets the empty list take effect. The next list then finds
        // nothing on show that would have to roll out first.
        s.clock.advance(17);
        s.player->setEntries(list({"N"}));
        s.clock.advance(17);
        QCOMPARE(s.player->contentCommitPhase(), -1);
        QCOMPARE(titleShown(s.lead()), QStringLiteral("N"));
        QVERIFY(s.lead()->y() > -10);
    }

    // Unlike new entries, a new direction doesn't wait for swaps. The axis, the separators and the
    // position are checked before the clock moves, so setFormat() has to do this work itself.
    void directionChangeDuringPlayRebuildsAtOnce()
    {
        Stage s(record(rolling("up", 20)));
        s.startAndStep();
        s.clock.advance(500);
        // Goes through record() so that the new format also carries the title and text formats,
        // which rolling() leaves out.
        auto format = std::make_shared<element::model::rollingtext::RollingTextFormatData>(
            QJsonValue(record(rolling("left", 20)).value("rollingTextFormat")));
        s.player->setFormat(format);
        QVERIFY(s.player->isHorizontal());
        QVERIFY(s.player->isPlaying());
        QCOMPARE(entryAt(s.lead(), 0)->spacer(), QStringLiteral("\t"));
        QCOMPARE(s.lead()->x(), 0.0);
        s.clock.advance(100);
        QVERIFY(s.player->scrolling());
        QVERIFY(s.lead()->x() < 0);
        // The upward roll had moved the frame along y; that offset has to be gone, or the sideways
        // text would stand too high.
        QCOMPARE(s.lead()->y(), 0.0);
        QVERIFY(entryAt(s.lead(), 0)->isHorizontal());
    }

    // Removing the model ends playing at once, but scrolling goes on until the next motion step,
    // as with stop(). The title format must not become null; it falls back to the fixed values
    // checked here.
    void withoutElementDataItStopsWithAFallbackTitleFormat()
    {
        Stage s(record(rolling("up", 20)));
        s.startAndStep();
        s.player->setModelElement(nullptr);
        QVERIFY(!s.player->isPlaying());
        const auto &f = s.player->titleFormat();
        QVERIFY(f);
        QCOMPARE(f->fontFamily, std::optional<QString>("Arial"));
        QCOMPARE(f->fontSize, 13.0);
        QCOMPARE(f->fontWeight, std::optional<QString>("bold"));
        QCOMPARE(f->textColor, 0u);
        s.clock.advance(17);
        QVERIFY(!s.player->scrolling());
    }

    // The stroke takes its weight from every side: with a weight of 4, 200 × 400 leaves 192 × 392,
    // and 150 × 300 leaves 142 × 292. Frames, entries and the reset distance all follow the
    // smaller size.
    void theViewportFollowsTheElementLessItsFrame()
    {
        QJsonObject json = record(rolling("up", 10));
        json.insert("frameStroke", QJsonObject{{"objectType", "SolidColorStroke"}, {"color", 255}, {"weight", 4}});
        Stage s(json);
        QCOMPARE(s.player->viewportGroup()->size(), QSizeF(192, 392));
        QCOMPARE(s.lead()->width(), 192.0);
        QCOMPARE(s.lead()->height(), 392.0);
        s.player->setSize(QSizeF(150, 300));
        s.clock.runDue();
        QCOMPARE(s.player->viewportGroup()->size(), QSizeF(142, 292));
        QCOMPARE(s.lead()->width(), 142.0);
        QCOMPARE(s.player->resetMatrix(), 292.0);
        QCOMPARE(entryAt(s.lead(), 0)->width(), 142.0);

        // The error box exists from the first error on, over the element.
        QVERIFY(!s.player->errorLabel());
        // The error box is made on first use and afterwards only hidden, not deleted. It covers
        // the whole element, stroke included, so its size is 150 × 300 and not the viewport's.
        s.player->setSkinState("error");
        QVERIFY(s.player->errorLabel());
        QVERIFY(s.player->errorBox()->isVisible());
        QCOMPARE(s.player->errorBox()->size(), QSizeF(150, 300));
        s.player->setSkinState(RollingTextBasePlayer::STATE_PLAYING);
        QVERIFY(s.player->errorBox());
        QVERIFY(!s.player->errorBox()->isVisible());
    }

    void traceWritesStatisticsOncePerSecond()
    {
        // Has to exist before the Stage, because the commit message checked first is written while
        // the Stage is being built.
        tolmaren::test::LogCapture capture(tolmaren::log::LogLevel::TRACE);
        Stage s(record(rolling("up", 10)));
        QVERIFY(capture.contains("commit content changes"));
        s.startAndStep();
        // The clock now stands at 2100 ms, past the second line but well before a third could be
        // due.
        s.clock.advance(1100);
        // Steps from 17 ms on: lines at the first steps past 1017 and 2034 ms.
        QCOMPARE(capture.count("frame av "), 2);
        // At 60 Hz the average gap is 16.67 ms; leaving off the last digits lets the check pass
        // however they are rounded.
        QVERIFY(capture.contains(", delta av 16.6"));
    }
};

TOLMAREN_TEST_MAIN(TestRollingTextBasePlayer)
#include "tst_rollingtextbaseplayer.moc"
