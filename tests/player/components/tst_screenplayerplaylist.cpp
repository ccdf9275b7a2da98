/*
 * Plays lists through a ScreenPlayerPlaylist without waiting for real media: the cases build a
 * list from item keys, emit the elements' start and finish signals by hand and move a virtual
 * clock to let delays and fades run. The outcome is read from the selection, the component's own
 * signals, the elements' opacity and the captured log. A finish steps the selection on, and the
 * time between start and finish tells whether a round counted or ends in a pause. Loader queue and
 * clock are shared by the cases, so times are steps from the current moment.
 */
#include "creative/player/content/ContentPlayerElement.h"
#include "manager/LoaderManager.h"
#include "platform/net/DownloadItem.h"
#include "platform/ui/FadeEffect.h"
#include "player/components/ImageElement.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/components/SwfElement.h"
#include "player/components/VideoElement.h"
#include "player/events/MediaElementEvent.h"
#include "player/events/ScreenPlayerPlaylistEvent.h"
#include "player/PlayFixture.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace tolmaren;
using player::components::ImageElement;
using player::components::MediaElement;
using player::components::ScreenPlayerPlaylist;
using player::components::SwfElement;
using player::components::VideoElement;

namespace {
// Expected addresses are this prefix plus the path for the kind of item. The cases compare them as
// text, and none waits for an answer from the server.
const QString SERVER = QStringLiteral("http://127.0.0.1:9/PlayerBackend");

// Gives one flag per element in list order, so one comparison shows both that the right element is
// selected and that the previous one was deselected.
QList<bool> selectedFlags(const ScreenPlayerPlaylist &p)
{
    QList<bool> flags;
    for (MediaElement *e : p.playlist())
        flags << e->selected();
    return flags;
}
} // namespace

// Qt Test calls the private slots in the order of declaration: initTestCase first, cleanup after
// each case and each data row, cleanupTestCase last. A slot whose name ends in _data fills the
// rows for the case of the same name.
class TestScreenPlayerPlaylist : public QObject
{
    Q_OBJECT
    test::VirtualClock clock;
    // One queue serves all cases. destroyFinalizesElements expects exactly two entries in it, so
    // the components of earlier cases must have taken theirs out by then.
    std::unique_ptr<manager::LoaderManager> queue;

    // A component playing a list of pictures (and whatever else is given),
    // its addresses on the test's server.
    void build(ScreenPlayerPlaylist &p, const QStringList &keys)
    {
        // The server is set before items are added, because the elements are expected to carry
        // their full address once the list is built. Clearing first lets a case call build again
        // on the same component, as selectionStepsAndWraps does.
        p.setPlayerServer(SERVER);
        p.clearPlaylist();
        for (const QString &key : keys)
            p.addPlaylistItem(test::item(test::itemObject(key)));
    }

private slots:
    void initTestCase()
    {
        queue = std::make_unique<manager::LoaderManager>(false);
    }
    void cleanupTestCase() { queue.reset(); }
    // Objects given to deleteLater go only when their event is delivered, and a case need not
    // return to an event loop. Sending these events here, for all receivers, keeps the leftovers
    // of one case out of the next.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void eventTypes()
    {
        QCOMPARE(player::events::MediaElementEvent::START_DURATION_PLAY,
                 QStringLiteral("com.tolmaren.player.events.MediaElementEvent.startDurationPlay"));
        QCOMPARE(player::events::MediaElementEvent::FINISH_DURATION_PLAY,
                 QStringLiteral("com.tolmaren.player.events.MediaElementEvent.finishDurationPlay"));
        // The text says MediaComponentEvent although the constant belongs to
        // ScreenPlayerPlaylistEvent. The comparison is on the exact string, so the prefix can't be
        // derived from the class name.
        QCOMPARE(player::events::ScreenPlayerPlaylistEvent::SELECTED_ITEM_CHANGED,
                 QStringLiteral("com.tolmaren.player.events.MediaComponentEvent.selectedItemChanged"));
    }

    void elementsByKind_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address"); // empty: no element
        QTest::addColumn<QString>("logged");
        // The logged column holds part of a line. A %1 in it stands for the component's debugId,
        // which is known only once the case has made the component.
        QTest::newRow("png") << "101.png" << SERVER + "/creative/get/101.png" << "[INFO ] [ScreenPlayerPlaylist#";
        QTest::newRow("JPG in capitals") << "7.JPG" << SERVER + "/creative/get/7.JPG" << "create CREATIVE_IMAGE " + SERVER;
        QTest::newRow("gif, third part ignored") << "8.gif.x" << SERVER + "/creative/get/8.gif.x" << "create CREATIVE_IMAGE ";
        // The slash, space, question mark, hash and percent sign are percent-encoded, so the key
        // can't split the path or start a query. The key kept with the item stays unencoded.
        QTest::newRow("key as one path segment") << "a/b c?#%.jpeg" << SERVER + "/creative/get/a%2Fb%20c%3F%23%25.jpeg"
                                                 << "create CREATIVE_IMAGE ";
        // Here the log names html as the type, while the next three rows leave it blank and so
        // have three spaces before key=. The match is on exact text, spaces included.
        QTest::newRow("web page") << "5.html" << "" << "[ERROR] [ScreenPlayerPlaylist#%1.addPlaylistItem] unknown creative type  html key=5.html";
        QTest::newRow("unknown extension") << "5.webm" << "" << "unknown creative type   key=5.webm";
        QTest::newRow("no extension") << "nodot" << "" << "unknown creative type   key=nodot";
        QTest::newRow("no creative key") << "" << "" << "unknown creative type   key=";
        // Content is fetched under getcontent, where pictures, videos and movies use get.
        QTest::newRow("content") << "5.cnt" << SERVER + "/creative/getcontent/5.cnt"
                                 << "[INFO ] [ScreenPlayerPlaylist#%1.addPlaylistItem] create CREATIVE_CONTENT  " + SERVER + "/creative/getcontent/5.cnt";
        QTest::newRow("content key as one path segment") << "a/b.cnt" << SERVER + "/creative/getcontent/a%2Fb.cnt" << "create CREATIVE_CONTENT  ";
        QTest::newRow("video") << "5.mp4" << SERVER + "/creative/get/5.mp4" << "create CREATIVE_MOVIE  " + SERVER + "/creative/get/5.mp4";
        QTest::newRow("video in capitals") << "6.FLV" << SERVER + "/creative/get/6.FLV" << "create CREATIVE_MOVIE  ";
        QTest::newRow("movie") << "5.swf" << SERVER + "/creative/get/5.swf" << "create CREATIVE_SWF  " + SERVER + "/creative/get/5.swf";
    }
    void elementsByKind()
    {
        QFETCH(QString, key);
        QFETCH(QString, address);
        QFETCH(QString, logged);
        test::LogCapture capture;
        ScreenPlayerPlaylist p;
        // The key under test sits between two pictures: if it gives an element, that element is at
        // index 1; if not, the list has two entries and still ends in 2.png.
        build(p, {QStringLiteral("1.png"), key, QStringLiteral("2.png")});
        // The items around it are built either way.
        const QList<MediaElement *> elements = p.playlist();
        QCOMPARE(elements.size(), address.isEmpty() ? 2 : 3);
        QCOMPARE(elements.last()->url(), SERVER + "/creative/get/2.png");
        // Generic because the image, video and movie classes share these accessors. A failing
        // check returns from the lambda only, so a null element from a failed cast is reported
        // before it is dereferenced, and the case then goes on.
        const auto checkElement = [&](auto *element) {
            QVERIFY(element);
            QCOMPARE(element->url(), address);
            QCOMPARE(element->data()->creativeKey, key);
            QVERIFY(element->showLoadingProgress());
            QCOMPARE(element->addedEffect(), p.showEffect());
            QCOMPARE(element->removedEffect(), p.hideEffect());
            QCOMPARE(p.playlistItemsOfElements()[1]->creativeKey, key);
        };
        if (!address.isEmpty()) {
            // These endings are matched with case, hence .FLV as the row spells it. Any other
            // ending is expected to be an ImageElement, so a row for a new kind or spelling may
            // need a branch here.
            if (key.endsWith(QStringLiteral(".swf"))) {
                checkElement(qobject_cast<SwfElement *>(elements[1]));
            } else if (key.endsWith(QStringLiteral(".mp4")) || key.endsWith(QStringLiteral(".FLV"))) {
                checkElement(qobject_cast<VideoElement *>(elements[1]));
            } else if (key.endsWith(QStringLiteral(".cnt"))) {
                // This class offers playlistItem and showLoading in place of data and
                // showLoadingProgress, so checkElement does not fit it and the checks are written
                // out.
                auto *content = qobject_cast<creative::player::content::ContentPlayerElement *>(elements[1]);
                QVERIFY(content);
                QCOMPARE(content->url(), address);
                QCOMPARE(content->playlistItem()->creativeKey, key);
                QVERIFY(content->showLoading());
                // Its document waits for the first start.
                QVERIFY(content->downloadItem() && !content->downloadItem()->loading());
                QCOMPARE(content->addedEffect(), p.showEffect());
                QCOMPARE(content->removedEffect(), p.hideEffect());
            } else {
                checkElement(qobject_cast<ImageElement *>(elements[1]));
            }
        }
        // The replacement changes the local copy made by QFETCH and leaves rows without %1 as they
        // are. On failure the message shows all captured lines.
        QVERIFY2(capture.contains(logged.replace(QStringLiteral("%1"), QString::number(p.debugId))), qPrintable(capture.lines().join(u'\n')));
    }

    void durations_data()
    {
        // Items give seconds and elements count milliseconds, so 1.5 becomes 1500. Zero is a valid
        // duration and is kept; a missing, non-numeric or negative one falls back to 5000.
        QTest::addColumn<QJsonValue>("duration");
        QTest::addColumn<double>("mediaDuration");
        QTest::newRow("seconds") << QJsonValue(7) << 7000.0;
        QTest::newRow("fraction") << QJsonValue(1.5) << 1500.0;
        QTest::newRow("zero") << QJsonValue(0) << 0.0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 5000.0;
        QTest::newRow("not a number") << QJsonValue(QStringLiteral("soon")) << 5000.0;
        QTest::newRow("negative") << QJsonValue(-3) << 5000.0;
    }
    void durations()
    {
        QFETCH(QJsonValue, duration);
        QFETCH(double, mediaDuration);
        QJsonObject o = test::itemObject(QStringLiteral("1.png"));
        // An undefined value marks the row that needs the key absent, so whatever duration
        // itemObject supplied is taken out.
        if (duration.isUndefined())
            o.remove(QStringLiteral("duration"));
        else
            o[QStringLiteral("duration")] = duration;
        ScreenPlayerPlaylist p;
        p.clearPlaylist();
        p.addPlaylistItem(test::item(o));
        QCOMPARE(qobject_cast<ImageElement *>(p.playlist().first())->mediaDuration(), mediaDuration);
    }

    void selectionStepsAndWraps()
    {
        ScreenPlayerPlaylist p;
        QSignalSpy changed(&p, &ScreenPlayerPlaylist::selectedItemChanged);
        QSignalSpy finished(&p, &ScreenPlayerPlaylist::finishDurationPlay);
        QSignalSpy started(&p, &ScreenPlayerPlaylist::startDurationPlay);
        // Without a list, selection writes do nothing.
        p.setSelectedIndex(0);
        QCOMPARE(changed.count(), 0);

        // Four items give three elements, as x.html has none. Index 1 is therefore 2.png, the
        // third item.
        build(p, {QStringLiteral("1.png"), QStringLiteral("x.html"), QStringLiteral("2.png"), QStringLiteral("3.png")});
        QCOMPARE(p.selectedIndex(), -1);
        p.startPlay();
        QCOMPARE(p.selectedIndex(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(selectedFlags(p), QList<bool>({true, false, false}));
        // Indices follow the elements, not the items.
        QCOMPARE(p.selectedPlaylistItem()->creativeKey, QStringLiteral("1.png"));

        emit p.playlist()[0]->startDurationPlay();
        QCOMPARE(started.count(), 1);
        // The first element runs its whole duration so that the round counts. Otherwise the wrap
        // from index 2 would wait 1000 ms, and the check for index 0 below would still see 2.
        clock.advance(ImageElement::DEFAULT_MEDIA_DURATION);
        emit p.playlist()[0]->finishDurationPlay();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(p.selectedIndex(), 1);
        QCOMPARE(p.selectedPlaylistItem()->creativeKey, QStringLiteral("2.png"));
        QCOMPARE(selectedFlags(p), QList<bool>({false, true, false}));
        emit p.playlist()[1]->finishDurationPlay();
        emit p.playlist()[2]->finishDurationPlay();
        QCOMPARE(p.selectedIndex(), 0);
        QCOMPARE(selectedFlags(p), QList<bool>({true, false, false}));
        // One change from startPlay and three from the finishes, which step 0 to 1, 1 to 2 and 2
        // to 0.
        QCOMPARE(changed.count(), 4);

        // A write of the same index is announced again.
        p.setSelectedIndex(0);
        QCOMPARE(changed.count(), 5);

        // Stopped: finishes are ignored, starts passed on.
        p.stopPlay();
        QCOMPARE(p.selectedIndex(), -1);
        QCOMPARE(selectedFlags(p), QList<bool>({false, false, false}));
        emit p.playlist()[0]->finishDurationPlay();
        emit p.playlist()[0]->startDurationPlay();
        QCOMPARE(p.selectedIndex(), -1);
        // Still the three finishes of the played round, as the one emitted after stopPlay is not
        // passed on. The start emitted after it does count and makes two.
        QCOMPARE(finished.count(), 3);
        QCOMPARE(started.count(), 2);

        // After clearing, a step selects index 0 of the new list.
        build(p, {QStringLiteral("4.png"), QStringLiteral("5.png")});
        p.startPlay();
        emit p.playlist()[0]->startDurationPlay();
        clock.advance(ImageElement::DEFAULT_MEDIA_DURATION);
        emit p.playlist()[0]->finishDurationPlay();
        QCOMPARE(p.selectedIndex(), 1);
        // A delay of 0 steps within the call, with no move of the clock, and from the last index
        // it wraps to 0.
        p.playNextAfterTime(0);
        QCOMPARE(p.selectedIndex(), 0);
    }

    // With a single element the step from 0 lands on 0 again, and it must still be announced, or
    // the element would get no further turn. That makes one change from startPlay plus three from
    // the turns.
    void oneElementIsSelectedAgain()
    {
        ScreenPlayerPlaylist p;
        build(p, {QStringLiteral("1.png")});
        QSignalSpy changed(&p, &ScreenPlayerPlaylist::selectedItemChanged);
        p.startPlay();
        MediaElement *only = p.playlist().first();
        for (int turn = 0; turn < 3; ++turn) {
            emit only->startDurationPlay();
            clock.advance(ImageElement::DEFAULT_MEDIA_DURATION);
            emit only->finishDurationPlay();
        }
        QCOMPARE(changed.count(), 4);
        QCOMPARE(p.selectedIndex(), 0);
        QVERIFY(only->selected());
    }

    void skipsAfterDelay()
    {
        ScreenPlayerPlaylist p;
        build(p, {QStringLiteral("1.png"), QStringLiteral("2.png"), QStringLiteral("3.png")});
        p.startPlay();
        emit p.playlist()[0]->startDurationPlay();
        // A negative delay asks for no skip at all, so a whole second passes without a step.
        p.playNextAfterTime(-1);
        clock.advance(1000);
        QCOMPARE(p.selectedIndex(), 0);
        p.playNextAfterTime(10);
        clock.advance(9);
        QCOMPARE(p.selectedIndex(), 0);
        clock.advance(1);
        QCOMPARE(p.selectedIndex(), 1);

        // A skip pending when the list changes never acts on the new list,
        // and one pending at stopPlay never steps the stopped component.
        p.playNextAfterTime(10);
        p.stopPlay();
        build(p, {QStringLiteral("4.png"), QStringLiteral("5.png")});
        p.startPlay();
        // 100 ms is well past the 10 ms skip asked for before the list changed; had it survived,
        // the index would be 1.
        clock.advance(100);
        QCOMPARE(p.selectedIndex(), 0);
        p.playNextAfterTime(10);
        p.stopPlay();
        clock.advance(100);
        QCOMPARE(p.selectedIndex(), -1);
    }

    void idleRoundPausesAndLogsOnce()
    {
        test::LogCapture capture(log::LogLevel::INFO);
        const QString idle = QStringLiteral("no item counted its duration in a whole round, next round in 1000 ms");
        ScreenPlayerPlaylist p;
        build(p, {QStringLiteral("1.png"), QStringLiteral("2.png")});
        p.startPlay();
        // No element emits a start here, so no round counts a duration. The last finish of a round
        // then leaves the index at 1 for 1000 ms, and the message is logged for the first of the
        // three rounds only.
        for (int round = 0; round < 3; ++round) {
            // Both fail at once, as with the back end down and nothing cached.
            emit p.playlist()[0]->finishDurationPlay();
            QCOMPARE(p.selectedIndex(), 1);
            emit p.playlist()[1]->finishDurationPlay();
            QCOMPARE(p.selectedIndex(), 1);
            // A finish during the pause does not step twice.
            emit p.playlist()[1]->finishDurationPlay();
            clock.advance(999);
            QCOMPARE(p.selectedIndex(), 1);
            clock.advance(1);
            QCOMPARE(p.selectedIndex(), 0);
        }
        QCOMPARE(capture.count(idle), 1);

        // A round that counts a duration wraps at once; the next idle round
        // is logged again.
        emit p.playlist()[0]->startDurationPlay();
        clock.advance(ImageElement::DEFAULT_MEDIA_DURATION);
        emit p.playlist()[0]->finishDurationPlay();
        emit p.playlist()[1]->finishDurationPlay();
        QCOMPARE(p.selectedIndex(), 0);
        emit p.playlist()[0]->finishDurationPlay();
        emit p.playlist()[1]->finishDurationPlay();
        QCOMPARE(p.selectedIndex(), 1);
        QCOMPARE(capture.count(idle), 2);
        // Stopping ends the pause.
        p.stopPlay();
        // 2000 ms is twice the pause, so a step left over from it would have moved the index away
        // from -1.
        clock.advance(2000);
        QCOMPARE(p.selectedIndex(), -1);
    }

    void roundCountsOnlyWholeDurations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("countedMs"); // from each start to its finish
        QTest::addColumn<bool>("pauses");
        // Items of 0 s (a null duration) start and finish at once.
        QTest::newRow("items of 0 s") << 0.0 << 0 << true;
        // A video starts counting at its set-up and fails soon after.
        QTest::newRow("failing after their start") << 2.0 << 0 << true;
        QTest::newRow("failing early") << 2.0 << 999 << true;
        QTest::newRow("whole durations") << 2.0 << 2000 << false;
        // Of 2000 ms, 1990 pass as a whole duration and 999 do not; the rows set no exact limit in
        // between. An item of 0 s never makes a round count, although it ran its full length.
        QTest::newRow("start announced late") << 2.0 << 1990 << false;
    }
    void roundCountsOnlyWholeDurations()
    {
        QFETCH(double, seconds);
        QFETCH(int, countedMs);
        QFETCH(bool, pauses);
        ScreenPlayerPlaylist p;
        p.clearPlaylist();
        for (const QString &key : {QStringLiteral("1.png"), QStringLiteral("2.mp4")})
            p.addPlaylistItem(test::item(test::itemObject(key, seconds)));
        p.startPlay();
        for (MediaElement *e : p.playlist()) {
            emit e->startDurationPlay();
            clock.advance(countedMs);
            emit e->finishDurationPlay();
        }
        // A round that counted is back at index 0 at once, while an idle one stays on the last
        // element, index 1, until 1000 ms have passed. After that both are at 0.
        QCOMPARE(p.selectedIndex(), pauses ? 1 : 0);
        clock.advance(999);
        QCOMPARE(p.selectedIndex(), pauses ? 1 : 0);
        clock.advance(1);
        QCOMPARE(p.selectedIndex(), 0);
    }

    void listWithoutElements()
    {
        test::LogCapture capture(log::LogLevel::TRACE);
        ScreenPlayerPlaylist p;
        build(p, {QStringLiteral("x.html")});
        QSignalSpy changed(&p, &ScreenPlayerPlaylist::selectedItemChanged);
        p.startPlay();
        QCOMPARE(changed.count(), 0);
        QVERIFY(capture.contains(QStringLiteral("no items to play")));
        // A step arriving now selects nothing.
        p.playNextAfterTime(0);
        p.playNextAfterTime(10);
        clock.advance(10);
        QCOMPARE(p.selectedIndex(), -1);
        QVERIFY(!p.selectedItem());
    }

    void fadesFollowPlay()
    {
        ScreenPlayerPlaylist p;
        build(p, {QStringLiteral("1.png"), QStringLiteral("2.png")});
        MediaElement *in = p.playlist()[0];
        MediaElement *out = p.playlist()[1];
        QCOMPARE(p.showEffect()->duration(), 1400.0);
        QCOMPARE(p.hideEffect()->duration(), 1400.0);

        // Not playing: a fade ends as soon as it starts.
        p.showEffect()->play(in);
        QCOMPARE(in->opacity(), 1.0);
        p.hideEffect()->play(out);
        QCOMPARE(out->opacity(), 0.0);
        QVERIFY(!p.showEffect()->isPlaying() && !p.hideEffect()->isPlaying());

        p.startPlay();
        p.showEffect()->play(in);
        p.hideEffect()->play(out);
        // Half of the 1400 ms fade brings both elements near 0.5, one rising from 0 and one
        // falling from 1. The margin avoids relying on an exact value.
        clock.advance(700);
        QVERIFY(qAbs(in->opacity() - 0.5) < 0.02);
        QVERIFY(qAbs(out->opacity() - 0.5) < 0.02);
        // stopPlay shows the one fading in at full opacity and halts the
        // one fading out where it stands.
        QSignalSpy outEnded(p.hideEffect(), &platform::FadeEffect::effectEnd);
        p.stopPlay();
        QCOMPARE(in->opacity(), 1.0);
        QVERIFY(qAbs(out->opacity() - 0.5) < 0.02);
        QCOMPARE(outEnded.count(), 1);
        // Another full fade length passes, which would bring the opacity to 0 if the fade were
        // still running.
        clock.advance(1400);
        QVERIFY(qAbs(out->opacity() - 0.5) < 0.02);
    }

    void destroyFinalizesElements()
    {
        ScreenPlayerPlaylist p;
        build(p, {QStringLiteral("1.png"), QStringLiteral("2.png")});
        QCOMPARE(queue->items().size(), 2);
        p.startPlay();
        p.destroy();
        QVERIFY(!p.isPlaying());
        QVERIFY(!p.hasPlaylist());
        QVERIFY(queue->items().isEmpty());
        QVERIFY(!p.showEffect());
        // Calls on a destroyed component must do nothing; reaching the end of the case is the
        // check. The destructor then runs on the same destroyed component.
        p.setSelectedIndex(0);
        p.playNextAfterTime(0);
    }
};

TOLMAREN_TEST_MAIN(TestScreenPlayerPlaylist)
#include "tst_screenplayerplaylist.moc"
