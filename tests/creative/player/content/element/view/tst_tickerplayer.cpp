/*
 * Runs the rolling ticker on a virtual clock and checks how a record's entries become labels in
 * its frames and how far a frame has moved after a known time. Positions follow from speed and
 * elapsed time, so the tests advance the clock and compare coordinates of the first frame. They
 * also cover records without entries, a record applied again during scrolling, and the order of
 * stop and start that returns the frame to its beginning.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/TickerPlayerVO.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/TickerPlayer.h"
#include "creative/player/content/element/view/rollingtext/TextEntryPlayer.h"
#include "platform/core/Scheduler.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"

#include <QFont>
#include <QQmlEngine>

#include <cmath>

using namespace tolmaren::creative::player::content;
using element::model::TickerPlayerVO;
using element::view::PlayerViewFactory;
using element::view::TickerPlayer;
using element::view::rollingtext::TextEntryPlayer;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::VirtualClock;

namespace {
// An index past the end gives null, because value() returns a default pointer and the cast passes
// it on. The tests use the result unchecked, so the entry they ask for must exist.
TextEntryPlayer *entryAt(QQuickItem *frame, int i)
{
    return qobject_cast<TextEntryPlayer *>(frame->childItems().value(i));
}
} // namespace

class TestTickerPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
    }

    void theFactoryBuildsATickerThatRollsItsRecordsEntries()
    {
        VirtualClock clock;
        OffscreenWindow window(240, 240);
        auto vo = std::make_shared<TickerPlayerVO>(tolmaren::test::json(R"({"left":0,"top":0,"width":200,"height":200,
            "textEntries":{"entries":[{"title":"One","text":"first"},{"title":"Two"}]}})"));
        // The factory's raw pointer is owned by built, and ticker only borrows it for the typed
        // calls.
        std::unique_ptr<element::view::base::CreativePlayer> built(PlayerViewFactory::instance().createPlayer(vo));
        auto *ticker = qobject_cast<TickerPlayer *>(built.get());
        QVERIFY(ticker);
        window.add(ticker);
        // Pending work is run before the frames are read, so the entries are in place without
        // starting the scroll.
        clock.runDue();

        // The record's own list object, not a copy.
        QCOMPARE(ticker->entries().get(), &vo->text().entries);
        QCOMPARE(ticker->skinState(), QStringLiteral("loading"));
        // Without rollingTextFormat: upward at 30 px/s, two line feeds after
        // each entry, bold titles of 24 before texts of 22.
        TextEntryPlayer *first = entryAt(ticker->frame1(), 0);
        QCOMPARE(first->firstLabel()->property("text").toString(), QStringLiteral("One"));
        QCOMPARE(first->secondLabel()->property("text").toString(), QStringLiteral("first\n\n"));
        // The second entry has no text, yet its label still carries the two line feeds, so the gap
        // to the next entry does not depend on a text being there.
        QCOMPARE(entryAt(ticker->frame1(), 1)->secondLabel()->property("text").toString(), QStringLiteral("\n\n"));
        const QFont title = first->firstLabel()->property("font").value<QFont>();
        QCOMPARE(title.pixelSize(), 24);
        QVERIFY(title.bold());
        QCOMPARE(first->secondLabel()->property("font").value<QFont>().pixelSize(), 22);
        QVERIFY(!first->secondLabel()->property("font").value<QFont>().bold());

        ticker->start();
        clock.advance(1000);
        const double y = ticker->frame1()->y();
        // The move is measured between two samples a second apart, so any offset from the start of
        // scrolling drops out. At 30 px/s upward y falls by 30, for example from -30 to -60, and
        // -60 + 30 + 30 is 0; the tolerance covers rounding.
        clock.advance(1000);
        QVERIFY(std::abs(ticker->frame1()->y() - y + 30) < 0.01);
        // The ticker is destroyed while it is still rolling, and the frame of 17 ms after that
        // must find it no longer scrolling.
        ticker->destroyPlayer();
        clock.advance(17);
        QVERIFY(!ticker->scrolling());
    }

    void withoutEntriesItRunsEmptyFrames_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Missing, null and empty entries must end in the same state: a list that exists but is
        // empty.
        QTest::newRow("no textEntries") << QByteArray(R"({"width":100,"height":50})");
        QTest::newRow("null textEntries") << QByteArray(R"({"width":100,"height":50,"textEntries":null})");
        QTest::newRow("empty entries") << QByteArray(R"({"width":100,"height":50,"textEntries":{"entries":[]}})");
    }
    void withoutEntriesItRunsEmptyFrames()
    {
        QFETCH(QByteArray, json);
        VirtualClock clock;
        OffscreenWindow window(120, 80);
        TickerPlayer ticker;
        // The record is set before the ticker joins the window, the reverse of the factory test,
        // so the frames must also come out right in this order.
        ticker.setModelElement(std::make_shared<TickerPlayerVO>(tolmaren::test::json(json.constData())));
        window.add(&ticker);
        ticker.start();
        clock.advance(2000);
        QVERIFY(ticker.scrolling());
        QVERIFY(ticker.entries() && ticker.entries()->isEmpty());
        // A frame without entries still holds one child, and it keeps moving upward like a filled
        // one.
        QCOMPARE(ticker.frame1()->childItems().size(), 1);
        QVERIFY(ticker.frame1()->y() < 0);
    }

    void theSameRecordAgainRebuildsTheFrames()
    {
        VirtualClock clock;
        OffscreenWindow window(240, 240);
        TickerPlayer ticker;
        // With titlePlacement "after" the text takes the first label and the title the second.
        // Horizontal rolling separates entries by tabs instead of line feeds, so a spacing of 1
        // gives "One" and a single tab.
        auto vo = std::make_shared<TickerPlayerVO>(tolmaren::test::json(R"({"width":200,"height":200,
            "rollingTextFormat":{"direction":"left","speed":20,"spacing":1,"titlePlacement":"after"},
            "textEntries":{"entries":[{"title":"One","text":"first"}]}})"));
        ticker.setModelElement(vo);
        window.add(&ticker);
        ticker.start();
        clock.advance(1000);
        QVERIFY(ticker.isHorizontal());
        QCOMPARE(entryAt(ticker.frame1(), 0)->firstLabel()->property("text").toString(), QStringLiteral("first"));
        QCOMPARE(entryAt(ticker.frame1(), 0)->secondLabel()->property("text").toString(), QStringLiteral("One\t"));
        // Applied again while scrolling: the same list goes through the swaps.
        ticker.setModelElement(vo);
        clock.advance(17);
        // One frame is enough for the content commit to be finished and its phase to be back at 0.
        QCOMPARE(ticker.contentCommitPhase(), 0);
        // A turn of the creative: stop and start again from the start position.
        ticker.stop();
        clock.advance(17);
        // The frame returns to x = 0 on the frame after the stop.
        QCOMPARE(ticker.frame1()->x(), 0.0);
        ticker.start();
        clock.advance(17);
        // In 17 ms at 20 px/s the frame moves about 0.34 px. The bound of 3 px leaves room for
        // timing but rules out scrolling on from the roughly 20 px reached in the first second.
        QVERIFY(ticker.frame1()->x() < 0 && ticker.frame1()->x() > -3);
    }

    void minimumHeight()
    {
        VirtualClock clock;
        OffscreenWindow window(120, 80);
        TickerPlayer ticker;
        // The minimum height holds before there is a skin and must stay the same once the window
        // has given the ticker one.
        QCOMPARE(ticker.implicitHeight(), TickerPlayer::MIN_HEIGHT);
        window.add(&ticker);
        QVERIFY(ticker.skin());
        QCOMPARE(ticker.implicitHeight(), TickerPlayer::MIN_HEIGHT);
        QCOMPARE(ticker.implicitWidth(), 10.0);
    }
};

// The macro supplies the program's entry point, and the moc include after it completes the QObject
// class defined above.
TOLMAREN_TEST_MAIN(TestTickerPlayer)
#include "tst_tickerplayer.moc"
