/*
 * Runs a VideoLoader on a scripted connection, a scripted stream and a virtual clock, so that each
 * step of loading and playback happens when a test asks for it. A test puts the loader into a
 * known condition, changes the stream's time or sends it a notification, and then compares two
 * records: the calls the stream received and the events the loader emitted. Much of what is
 * checked is timing: a comparison made before the clock runs sees only what happened at once, and
 * one made after it also sees what was put off to the next turn.
 */
#include "player/components/VideoLoader.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/ScriptedVideo.h"
#include "support/ScriptedVideoStream.h"
#include "support/TestMain.h"

#include <QQmlEngine>

#include <memory>

using tolmaren::log::LogLevel;
using tolmaren::platform::SkinnableComponent;
using tolmaren::platform::video::StreamStatus;
using tolmaren::player::components::VideoLoader;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::ScriptedStreamConnection;
using tolmaren::test::ScriptedVideo;
using tolmaren::test::ScriptedVideoStream;
using tolmaren::test::VirtualClock;
using Code = StreamStatus::Code;

namespace {
const QString SOURCE = QStringLiteral("http://127.0.0.1:1/creative/get/v.mp4");
// The step of the virtual clock that stands for one frame. The frame counts in the tests depend on
// it: 61 frames move the clock by 1037.
constexpr qint64 FRAME = 17;

// A loader on scripted streams, with its player states and events written
// down as they come.
struct Fixture {
    // The clock and the scripted video are declared ahead of the loader, so they exist when it is
    // constructed and are destroyed after it.
    VirtualClock clock;
    ScriptedVideo video;
    std::unique_ptr<VideoLoader> loader = std::make_unique<VideoLoader>();
    QStringList events;

    Fixture()
    {
        // The handlers write to events through this, so a Fixture has to stay where it was
        // constructed.
        QObject::connect(loader.get(), &VideoLoader::mediaPlayerStateChange, loader.get(),
                         [this](VideoLoader::PlayerState s) { events << VideoLoader::stateName(s); });
        QObject::connect(loader.get(), &VideoLoader::durationChange, loader.get(), [this] { events << QStringLiteral("durationChange"); });
        QObject::connect(loader.get(), &VideoLoader::currentTimeChange, loader.get(), [this] { events << QStringLiteral("currentTimeChange"); });
    }
    // Gives the current stream. A new source brings a new one, so a test that wants to look at the
    // old stream must keep its pointer from before.
    ScriptedVideoStream *stream() const { return video.stream(); }

    // Source set, stream opened by play(), metadata of a clip of that length.
    ScriptedVideoStream *opened(double duration = 10)
    {
        // The source must come before play(), because play() without a source opens no connection.
        loader->setSource(SOURCE);
        loader->play();
        stream()->notify(Code::PlayStart);
        stream()->sendMetadata(duration, 320, 240);
        // Lets the signals put off by the metadata arrive before the records are cleared. In the
        // other order durationChange would turn up later, among the events of the test itself.
        clock.runDue();
        stream()->clearCalls();
        events.clear();
        return stream();
    }
    void frames(int n) { clock.advance(n * FRAME); }
};
} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without the ending. Column names must match the names given to
// QFETCH. Each test builds its own Fixture, so no loader state carries over from one row to the
// next.
class TestVideoLoader : public QObject
{
    Q_OBJECT

private slots:
    void sourceSetsUpWithinTheAssignment()
    {
        Fixture f;
        QStringList seenInside;
        // Reads the source from inside the signal, which shows that the new value is already in
        // place when the state change is announced.
        QObject::connect(f.loader.get(), &VideoLoader::mediaPlayerStateChange, f.loader.get(),
                         [&] { seenInside << f.loader->source(); });
        f.loader->setSource(SOURCE);
        QCOMPARE(seenInside, QStringList{SOURCE});
        QCOMPARE(f.events, QStringList{"ready"});
        QCOMPARE(f.video.connectionCount(), 1);
        QVERIFY(f.stream());
        QVERIFY(f.stream()->seekInBuffer());
        // The whole setup is compared in order, before the clock has run: the connection is made
        // and the stream prepared within setSource(), but nothing is played yet.
        QCOMPARE(f.stream()->calls, (QStringList{"seekInBuffer", "detach"}));
        QCOMPARE(f.loader->duration(), 0.0);
        QVERIFY(!f.loader->playing());

        // The changes of duration and time are announced only on the next turn, after the ready
        // state.
        f.clock.runDue();
        QCOMPARE(f.events, (QStringList{"ready", "durationChange", "currentTimeChange"}));
    }

    void playOpensTheStreamOnce()
    {
        Fixture f;
        // With no source, play() still marks the loader as playing but connects nothing. Setting a
        // source afterwards clears that mark, so playback has to be asked for again.
        f.loader->play();
        QVERIFY(f.loader->playing());
        QCOMPARE(f.video.connectionCount(), 0);

        f.loader->setSource(SOURCE);
        QVERIFY(!f.loader->playing());
        f.loader->play();
        // The second play() finds the stream already opened and must not open it again, so the
        // count stays at 1.
        f.loader->play();
        QCOMPARE(f.stream()->count("play " + SOURCE), 1);

        // Paused before the metadata came: the next play opens it again.
        f.loader->pause();
        f.loader->play();
        QCOMPARE(f.stream()->count("play " + SOURCE), 2);
    }

    void newSourceClosesStreamAndConnection()
    {
        Fixture f;
        ScriptedVideoStream *first = f.opened();
        ScriptedStreamConnection *firstConnection = f.video.lastConnection();
        f.loader->setSource(SOURCE);
        // The old stream is compared after its replacement, so the exact order of the teardown
        // counts: detached, paused, then closed.
        QCOMPARE(first->calls, (QStringList{"detach", "pause", "close"}));
        QVERIFY(firstConnection->closed());
        QCOMPARE(f.video.connectionCount(), 2);
        QVERIFY(f.stream() != first);
        QCOMPARE(f.loader->duration(), 0.0);

        // An empty source tears down the old stream without connecting again, so the count stays
        // at 2 and no stream is left.
        f.loader->setSource(QString());
        QCOMPARE(f.video.connectionCount(), 2);
        QVERIFY(!f.loader->stream());
    }

    void notificationsBecomePlayerStates_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("time");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("play start") << int(Code::PlayStart) << 1.0 << QStringList{"playing"} << QStringList{};
        QTest::newRow("play stop") << int(Code::PlayStop) << 1.0 << QStringList{"paused"} << QStringList{};
        QTest::newRow("buffer empty") << int(Code::BufferEmpty) << 1.0 << QStringList{"buffering"} << QStringList{};
        // The time equals the length of the clip, 10, so an empty buffer means the clip has run
        // out and is not reported as buffering. The row above has the same code at time 1 and does
        // report it.
        QTest::newRow("buffer empty at the end") << int(Code::BufferEmpty) << 10.0 << QStringList{} << QStringList{};
        QTest::newRow("buffer full") << int(Code::BufferFull) << 1.0 << QStringList{"playing"} << QStringList{};
        QTest::newRow("pause") << int(Code::Paused) << 1.0 << QStringList{"paused"} << QStringList{};
        // A finished seek changes no player state, but the stream is told to resume.
        QTest::newRow("seek") << int(Code::SeekDone) << 1.0 << QStringList{} << QStringList{"resume"};
        QTest::newRow("buffer flush") << int(Code::BufferFlush) << 1.0 << QStringList{} << QStringList{};
        QTest::newRow("resumed") << int(Code::Resumed) << 1.0 << QStringList{} << QStringList{};
    }

    void notificationsBecomePlayerStates()
    {
        QFETCH(int, code);
        QFETCH(double, time);
        QFETCH(QStringList, states);
        QFETCH(QStringList, calls);
        Fixture f;
        ScriptedVideoStream *s = f.opened(10);
        // Set before the notification, since the outcome for an empty buffer depends on the time
        // at that moment.
        s->setTime(time);
        s->notify(Code(code));
        QCOMPARE(f.events, states);
        QCOMPARE(s->calls, calls);
        // The second comparison after the clock has run shows that no further event was waiting
        // for the next turn.
        f.clock.runDue();
        QCOMPARE(f.events, states);
        QVERIFY(!f.loader->hasError());
    }

    void errorLevelNotificationReportsOnceOnTheNextTurn()
    {
        Fixture f;
        ScriptedVideoStream *s = f.opened();
        // The error flag and the end of playing take effect at once, while the playbackError event
        // waits for the next turn.
        s->notify(Code::StreamNotFound);
        QVERIFY(f.loader->hasError());
        QVERIFY(!f.loader->playing());
        QVERIFY(f.events.isEmpty());
        // Any code at the error level counts, and a run of them reports one.
        StreamStatus odd = StreamStatus::of(Code::BufferFull);
        odd.level = StreamStatus::Level::Error;
        // BufferFull would normally give the playing state. Here its level decides, so no such
        // event may appear.
        s->notify(odd);
        s->notify(Code::PlayFailed);
        f.clock.runDue();
        QCOMPARE(f.events, QStringList{"playbackError"});

        // A seek is refused now, with a trace line; play's own seek is not.
        LogCapture logs(LogLevel::TRACE);
        f.loader->seek(3);
        QVERIFY(logs.contains("can not seek, has stream=true isError=true"));
        QVERIFY(!s->calls.contains("seek 3"));
        // After an error, play() still sends resume and then a seek to 0, as no start point is
        // set, and the error flag stays up.
        f.loader->play();
        QCOMPARE(s->calls.mid(s->calls.size() - 2), (QStringList{"resume", "seek 0"}));
        QVERIFY(f.loader->hasError());
    }

    void failuresOfTheConnectionReportAtOnce_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::newRow("failed") << int(ScriptedStreamConnection::Outcome::Failure);
        QTest::newRow("security error") << int(ScriptedStreamConnection::Outcome::SecurityError);
    }

    void failuresOfTheConnectionReportAtOnce()
    {
        QFETCH(int, outcome);
        Fixture f;
        // The outcome must be set before the source, because the connection is made within
        // setSource(). The events are then compared without running the clock: the error comes at
        // once, and no ready state comes with it.
        f.video.setOutcome(ScriptedStreamConnection::Outcome(outcome));
        f.loader->setSource(SOURCE);
        QCOMPARE(f.events, QStringList{"playbackError"});
        QVERIFY(f.loader->hasError());
        QVERIFY(!f.loader->stream());
        // With no stream left, play() and currentTime() must still be usable, and the time reads
        // 0.
        f.loader->play();
        QCOMPARE(f.loader->currentTime(), 0.0);
    }

    void streamErrorReportsComeOnTheNextTurn_data()
    {
        QTest::addColumn<bool>("io");
        QTest::newRow("asynchronous") << false;
        QTest::newRow("input/output") << true;
    }

    void streamErrorReportsComeOnTheNextTurn()
    {
        QFETCH(bool, io);
        Fixture f;
        ScriptedVideoStream *s = f.opened();
        io ? s->failIo() : s->failAsync();
        QVERIFY(f.events.isEmpty());
        f.clock.runDue();
        QCOMPARE(f.events, QStringList{"playbackError"});
        QVERIFY(f.loader->hasError());

        // A report of a source that was replaced meanwhile does not reach the new one.
        f.events.clear();
        // Leaves a report waiting, then replaces the source before the clock runs. The new source
        // brings events of its own, so the check looks only for playbackError.
        f.stream()->failIo();
        f.loader->setSource(SOURCE);
        f.clock.runDue();
        QVERIFY(!f.events.contains("playbackError"));
        QVERIFY(!f.loader->hasError());
    }

    void aNotificationInsideAnotherIsDropped()
    {
        LogCapture logs(LogLevel::TRACE);
        Fixture f;
        ScriptedVideoStream *s = f.opened();
        // Connected after opened(), which sends a PlayStart itself and would set off the nested
        // notification too early. If the nested Paused were handled, a paused event would follow
        // playing.
        QObject::connect(f.loader.get(), &VideoLoader::mediaPlayerStateChange, f.loader.get(), [s](VideoLoader::PlayerState st) {
            if (st == VideoLoader::PlayerState::Playing)
                s->notify(Code::Paused);
        });
        s->notify(Code::PlayStart);
        QCOMPARE(f.events, QStringList{"playing"});
        QVERIFY(logs.contains("streamNetStatusHandler called recursively, skipping"));
    }

    void metadataSeeksToTheStartPoint_data()
    {
        QTest::addColumn<double>("startFrom");
        QTest::addColumn<double>("timeAtMetadata");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("seeks");
        QTest::newRow("start point") << 2.0 << 0.0 << true << true;
        // A time of 1.95 is close enough to the start point of 2 that no seek is sent.
        QTest::newRow("already there") << 2.0 << 1.95 << true << false;
        QTest::newRow("paused") << 2.0 << 0.0 << false << false;
        // The clip is 10 long, so a start point of 12 is ignored.
        QTest::newRow("past the end") << 12.0 << 0.0 << true << false;
        QTest::newRow("no start point") << qQNaN() << 0.0 << true << false;
    }

    void metadataSeeksToTheStartPoint()
    {
        QFETCH(double, startFrom);
        QFETCH(double, timeAtMetadata);
        QFETCH(bool, playing);
        QFETCH(bool, seeks);
        Fixture f;
        // Set before the metadata comes, since that is the moment at which the start point is
        // applied.
        f.loader->setStartFrom(startFrom);
        f.loader->setSource(SOURCE);
        f.loader->play();
        if (!playing)
            f.loader->pause();
        f.stream()->clearCalls();
        f.stream()->setTime(timeAtMetadata);
        f.stream()->sendMetadata(10, 320, 240);
        QCOMPARE(f.stream()->calls.contains("seek " + QString::number(startFrom)), seeks);
        QCOMPARE(f.loader->duration(), 10.0);
        QCOMPARE(f.loader->videoWidth(), 320.0);
        QCOMPARE(f.loader->videoHeight(), 240.0);
        // The new duration and size can be read straight away, but durationChange comes only on
        // the next turn.
        QVERIFY(!f.events.contains("durationChange"));
        f.clock.runDue();
        QVERIFY(f.events.contains("durationChange"));
    }

    void unusableDurationsCountAsUnknown_data()
    {
        QTest::addColumn<double>("duration");
        QTest::newRow("not a number") << qQNaN();
        QTest::newRow("negative") << -5.0;
        QTest::newRow("infinite") << qInf();
    }

    void unusableDurationsCountAsUnknown()
    {
        QFETCH(double, duration);
        Fixture f;
        ScriptedVideoStream *s = f.opened(duration);
        QCOMPARE(f.loader->duration(), 0.0);
        // With a known length this time would be past the end. An unknown length reads as 0, and
        // must not be taken for an end that has been reached.
        s->setTime(100);
        f.frames(3);
        QVERIFY(s->calls.isEmpty());
    }

    void laterPlaysResumeFromTheStartPoint_data()
    {
        QTest::addColumn<double>("startFrom");
        QTest::addColumn<QString>("seek");
        QTest::newRow("start point") << 2.5 << "seek 2.5";
        QTest::newRow("none") << qQNaN() << "seek 0";
        QTest::newRow("past the end") << 30.0 << "seek 0";
    }

    void laterPlaysResumeFromTheStartPoint()
    {
        QFETCH(double, startFrom);
        QFETCH(QString, seek);
        Fixture f;
        ScriptedVideoStream *s = f.opened();
        // Set after the metadata has been handled, so the seek that is checked comes from play()
        // alone.
        f.loader->setStartFrom(startFrom);
        f.loader->pause();
        s->clearCalls();
        f.loader->play();
        // A stream that is already open gets resume and then the seek, in that order, and is not
        // opened a second time. A start point of 30 lies past the clip's 10, so the seek goes to
        // 0.
        QCOMPARE(s->calls, (QStringList{"resume", seek}));
    }

    void theClipLoopsBetweenItsPoints_data()
    {
        QTest::addColumn<double>("startFrom");
        QTest::addColumn<double>("endAt");
        QTest::addColumn<double>("time");
        QTest::addColumn<QString>("seek");
        // In a clip of 10 the loop sets in shortly before the end: 9.86 is late enough, while 9.8
        // in a later row is not.
        QTest::newRow("clip end") << 0.0 << qQNaN() << 9.86 << "seek 0";
        QTest::newRow("clip end to start point") << 1.5 << qQNaN() << 9.9 << "seek 1.5";
        QTest::newRow("end point") << 1.5 << 4.0 << 4.01 << "seek 1.5";
        // The time is past the end point of 4, yet nothing is sought: an end point counts only
        // when it comes after a start point.
        QTest::newRow("end point before the start point") << 5.0 << 4.0 << 4.5 << "";
        QTest::newRow("end point without a start point") << qQNaN() << 4.0 << 4.5 << "";
        QTest::newRow("before the end") << 0.0 << qQNaN() << 9.8 << "";
        QTest::newRow("start point past the end") << 11.0 << qQNaN() << 9.9 << "seek 0";
    }

    void theClipLoopsBetweenItsPoints()
    {
        QFETCH(double, startFrom);
        QFETCH(double, endAt);
        QFETCH(double, time);
        QFETCH(QString, seek);
        Fixture f;
        f.loader->setEndAt(endAt);
        ScriptedVideoStream *s = f.opened(10);
        // Set after opened(), so the metadata can't start a seek of its own ahead of the one being
        // tested.
        f.loader->setStartFrom(startFrom);
        s->setTime(time);
        f.frames(1);
        QCOMPARE(s->calls, seek.isEmpty() ? QStringList{} : QStringList{seek});
        if (seek.isEmpty())
            return;
        // Nothing more until the seek has taken effect; then the clip plays on.
        s->setTime(time);
        f.frames(5);
        QCOMPARE(s->count(seek), 1);
        s->notify(Code::SeekDone);
        QCOMPARE(s->calls.last(), QStringLiteral("resume"));
        // With the first seek finished, the same time is past the loop point again, and one frame
        // is enough for a second seek.
        s->setTime(time);
        f.frames(1);
        QCOMPARE(s->count(seek), 2);
    }

    void aStartPointPastTheEndDoesNotSeekEveryFrame()
    {
        Fixture f;
        ScriptedVideoStream *s = f.opened(10);
        f.loader->setStartFrom(12);
        s->setTime(9.9);
        for (int i = 0; i < 20; ++i) {
            f.frames(1);
            // Answers a seek only while it is the latest call. The resume that follows the answer
            // then keeps the same seek from being answered again on later frames.
            if (!s->calls.isEmpty() && s->calls.last().startsWith("seek"))
                s->notify(Code::SeekDone);
        }
        QCOMPARE(s->count("seek 0"), 1);
        QCOMPARE(s->count("seek 12"), 0);
    }

    void aPausedClipStopsAtItsEnd()
    {
        Fixture f;
        ScriptedVideoStream *s = f.opened(10);
        f.loader->pause();
        // Drops what pause() itself sent, so the pause found below can come only from reaching the
        // end.
        s->clearCalls();
        s->setTime(9.9);
        f.frames(3);
        QCOMPARE(s->calls, QStringList{"pause"});
        // The end of the clip holds the rule off until play seeks back.
        s->notify(Code::PlayStop);
        f.frames(3);
        QCOMPARE(s->calls, QStringList{"pause"});
    }

    void aStreamThatStandsStillIsResumed()
    {
        Fixture f;
        ScriptedVideoStream *s = f.opened(10);
        s->setTime(1);
        // 62 frames are 1054 on the clock and take in the first check, which has no earlier time
        // to compare with. Each further 61 frames, 1037, take in one more check, and each finds
        // the time still at 1 and resumes the stream.
        f.frames(62);
        QCOMPARE(s->count("resume"), 0); // the first check notes the time
        f.frames(61);
        QCOMPARE(s->count("resume"), 1);
        f.frames(61);
        QCOMPARE(s->count("resume"), 2);

        // The time moves from 1 to 2 and then to 3 between checks, so the stream counts as running
        // and the total stays at 2.
        s->setTime(2);
        f.frames(61);
        QCOMPARE(s->count("resume"), 2);
        s->setTime(3);
        f.frames(61);
        QCOMPARE(s->count("resume"), 2);

        // Paused, nothing is resumed.
        f.loader->pause();
        f.frames(200);
        QCOMPARE(s->count("resume"), 2);
    }

    void volume_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("readBack");
        QTest::addColumn<QString>("streamGets");
        QTest::newRow("half") << 50.0 << 0.5 << "volume 0.5";
        // Values above 100 are not capped: 150 is passed on as 1.5.
        QTest::newRow("above full") << 150.0 << 1.5 << "volume 1.5";
        // Without a setting the stream plays at full volume, but the loader still reads back as
        // not a number, so unset can be told from 100.
        QTest::newRow("none") << qQNaN() << qQNaN() << "volume 1";
    }

    void volume()
    {
        QFETCH(double, percent);
        QFETCH(double, readBack);
        QFETCH(QString, streamGets);
        Fixture f;
        ScriptedVideoStream *s = f.opened();
        f.loader->setSoundVolume(percent);
        QCOMPARE(s->calls, QStringList{streamGets});
        if (std::isnan(readBack))
            QVERIFY(std::isnan(f.loader->soundVolume()));
        else
            QCOMPARE(f.loader->soundVolume(), readBack);

        // A stream made later gets the setting, when there is one.
        f.loader->setSource(SOURCE);
        QCOMPARE(f.stream()->calls.contains(streamGets), !std::isnan(percent));
    }

    void layoutFitsThePicture_data()
    {
        QTest::addColumn<bool>("keepAspectRatio");
        QTest::addColumn<double>("videoWidth");
        QTest::addColumn<double>("videoHeight");
        QTest::addColumn<QRectF>("surface");
        // The width limits the scale: 200 / 320 = 0.625, so the height is 240 * 0.625 = 150, and
        // the spare 50 is split into 25 above and below.
        QTest::newRow("fitted") << true << 320.0 << 240.0 << QRectF(0, 25, 200, 150);
        // The height already fills the 200, so the picture keeps its width of 100 and is centred
        // with 50 on each side.
        QTest::newRow("fitted tall") << true << 100.0 << 200.0 << QRectF(50, 0, 100, 200);
        QTest::newRow("stretched") << false << 320.0 << 240.0 << QRectF(0, 0, 200, 200);
        // Without a size there is nothing to fit, so the surface is empty even after metadata has
        // come.
        QTest::newRow("no size") << true << qQNaN() << qQNaN() << QRectF();
    }

    void layoutFitsThePicture()
    {
        QFETCH(bool, keepAspectRatio);
        QFETCH(double, videoWidth);
        QFETCH(double, videoHeight);
        QFETCH(QRectF, surface);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // The engine is shared through a static setter and must be set before the loader joins the
        // window, as the video object is expected right after that.
        SkinnableComponent::setEngine(&engine);
        Fixture f;
        OffscreenWindow window(240, 200);
        f.loader->setSize(QSizeF(200, 200));
        f.loader->setKeepAspectRatio(keepAspectRatio);
        window.add(f.loader.get());
        QVERIFY2(f.loader->videoObject(), qPrintable(f.loader->skinError()));

        f.loader->setSource(SOURCE);
        QVERIFY(f.stream()->surface());
        f.loader->play();
        f.stream()->sendMetadata(10, videoWidth, videoHeight);
        QQuickItem *v = f.loader->videoObject();
        QCOMPARE(QRectF(v->x(), v->y(), v->width(), v->height()), surface);

        // A new size lays it out again.
        f.loader->setSize(QSizeF(100, 100));
        // Only the stretched picture takes on the full new size; a fitted one of 320 by 240 would
        // be 100 by 75.
        if (!keepAspectRatio)
            QCOMPARE(v->size(), QSizeF(100, 100));
        // The loader goes while its engine is still set and alive. The shared pointer is then
        // cleared, because the engine is a local that ends with this test.
        f.loader.reset();
        SkinnableComponent::setEngine(nullptr);
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included
// below, after the class is complete.
TOLMAREN_TEST_MAIN(TestVideoLoader)
#include "tst_videoloader.moc"
