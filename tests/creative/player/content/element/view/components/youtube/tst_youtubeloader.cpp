/*
 * Drives the loader through a fake host and a virtual clock, so loads, countdowns and the player's
 * answers happen when a test says so. The loader makes a host, the host loads the script and
 * yields a player, and once that player reports ready the loader sizes it and cues the current id.
 * States and errors come back from the player and decide looping, pausing, the skin state and
 * whether a countdown to a new load starts. Tests compare the journal of calls the player
 * received; take() returns and empties it, so its place in a test matters.
 */
#include "creative/player/content/element/view/components/youtube/YouTubeLoader.h"
#include "platform/core/Platform.h"
#include "support/FakeYouTubeHost.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>

#include <memory>

using tolmaren::creative::player::content::element::view::components::IYouTubeHost;
using tolmaren::creative::player::content::element::view::components::YouTubeLoader;
using tolmaren::platform::Platform;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::FakeYouTubeApi;
using tolmaren::test::FakeYouTubeHost;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;
using Failure = IYouTubeHost::Failure;
using Behaviour = FakeYouTubeHost::Behaviour;

// Row values travel through Qt's metatype system, so addColumn() and QFETCH need these types
// declared to it.
Q_DECLARE_METATYPE(Behaviour)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Shown while a failed load counts down; RELOAD below belongs to a player that reported an error
// and was dropped.
const QString RETRY = QStringLiteral("Network error while loading video.\nRetry in %1 seconds");
const QString RELOAD = QStringLiteral("Network error while loading video. Reload in %1 seconds");

// One loader on a window with fake hosts; by default its player is ready
// and has answered the first cue.
struct Rig {
    explicit Rig(Behaviour behaviour = {}, QSizeF size = QSizeF(400, 400))
        : hosts(behaviour)
    {
        // Made in the body, after all members, so the hosts, the clock and the window are in place
        // when the loader first uses them.
        loader = new YouTubeLoader();
        loader->setSize(size);
        window.add(loader);
        // Runs what is due at once without moving the time, so countdowns and the ready timeout
        // are still at their start.
        clock.runDue();
    }
    // Runs before any member is destroyed, so the loader still finds its window, clock and hosts
    // while it goes.
    ~Rig() { delete loader; }

    // The newest host, so after a reload this is another object than before; a test that needs the
    // old one has to keep its pointer.
    FakeYouTubeHost *host() const { return FakeYouTubeHost::last(); }
    FakeYouTubeApi *api() const { return host() ? host()->api() : nullptr; }
    // Sets the id and lets the cue be answered; the journal starts afresh.
    void cue(const QString &id)
    {
        loader->setVideoId(id);
        clock.runDue();
        // Drops the cue and what followed it, so a test sees just the calls it causes itself.
        api()->take();
    }
    QString state() const { return loader->skinState(); }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, with the loader living inside that span.
    TempUserFolder folder;
    FakeYouTubeHost::Installed hosts;
    VirtualClock clock;
    OffscreenWindow window{800, 600};
    YouTubeLoader *loader = nullptr;
};

} // namespace

// No state passes between the tests except the QML engine; each builds its own Rig with its own
// settings folder, hosts and clock.
class TestYouTubeLoader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadsThePlayerAndCuesTheIdOnceReady();
    void videoIdPrefixRule_data();
    void videoIdPrefixRule();
    void sizing_data();
    void sizing();
    void endOfVideo_data();
    void endOfVideo();
    void nearEndRule_data();
    void nearEndRule();
    void callsBeforeTheReadyPlayer();
    void stopCallsStopVideoOnlyOnAStartedPlayer();
    void failedLoadCountsDownAndLoadsAgain_data();
    void failedLoadCountsDownAndLoadsAgain();
    void removalFromTheStageStopsTheCountdown();
    void aSuspendedLoaderLoadsNothingAtTheCountdownsEnd();
    void securityErrorKeepsTheLoader();
    void playerErrors_data();
    void playerErrors();
    void anErrorIsReadableOverTheVideo();
    void unloadDropsThePlayerAndItsNotifications();
    void passThroughValues();
};

void TestYouTubeLoader::initTestCase()
{
    // Owned by the test object and set before the first Rig, whose loader takes its skin from it.
    auto *engine = new QQmlEngine(this);
    engine->addImportPath(QStringLiteral("qrc:/"));
    SkinnableComponent::setEngine(engine);
}

void TestYouTubeLoader::loadsThePlayerAndCuesTheIdOnceReady()
{
    // The player exists but has not said it is ready, which separates what happens before that
    // moment from what happens after.
    Rig rig(Behaviour{.initialize = true, .ready = false});
    QVERIFY(rig.loader->skinError().isEmpty());
    QVERIFY(rig.loader->hasLoader());
    QVERIFY(rig.loader->loadingVisible());
    QCOMPARE(rig.host()->calls, QStringList{QStringLiteral("load https://www.youtube.com/iframe_api")});
    // The host's view sits in the player box.
    QCOMPARE(rig.host()->view()->parentItem(), rig.loader->loaderControl());

    rig.loader->setVideoId(QStringLiteral("abc"));
    // An id set too early is kept and not sent, as the player cannot take calls yet.
    QVERIFY(rig.api()->calls.isEmpty());

    rig.api()->sendReady();
    QVERIFY(!rig.loader->loadingVisible());
    // The box of 400 × 400 takes a 4:3 picture, hence 300 for the height. The cue is not among
    // these calls; it waits for the clock.
    QCOMPARE(rig.api()->take(), (QStringList{"setLoop true", "setSize 400 300"}));
    // The cue comes once the ready notification has returned; the cued
    // answer plays while autoPlay is on.
    rig.clock.runDue();
    QCOMPARE(rig.api()->take(), (QStringList{"cueVideoById abc", "setSize 400 300", "playVideo"}));
    QVERIFY(!rig.loader->isPaused());
    QCOMPARE(rig.state(), QStringLiteral("stopped"));
    rig.api()->sendState(1);
    rig.loader->clearError();
    QCOMPARE(rig.state(), QStringLiteral("playing"));
}

void TestYouTubeLoader::videoIdPrefixRule_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<QString>("cue");
    // The prefix is matched in either case and cut off, so PLab is cued as ab. Both letters must
    // match, so Pxy stays a video id.
    QTest::newRow("playlist") << std::optional<QString>("PLab") << "cuePlaylist ab";
    QTest::newRow("lower-case prefix") << std::optional<QString>("plx") << "cuePlaylist x";
    QTest::newRow("P and another letter") << std::optional<QString>("Pxy") << "cueVideoById Pxy";
    // Nothing follows the prefix, so there is no list to cue and the id from before, vid0, is cued
    // again.
    QTest::newRow("prefix alone") << std::optional<QString>("PL") << "cueVideoById vid0";
    QTest::newRow("empty") << std::optional<QString>("") << "cueVideoById vid0";
    QTest::newRow("none") << std::optional<QString>() << "cueVideoById vid0";
}

void TestYouTubeLoader::videoIdPrefixRule()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(QString, cue);
    Rig rig;
    rig.cue(QStringLiteral("vid0"));
    // A running player, so the change of id has something to stop and stopVideo comes before the
    // cue.
    rig.api()->state = 1;

    rig.loader->setVideoId(text);
    // The getter returns the text as it was set, even in the rows where the loader goes on with
    // the earlier id.
    QCOMPARE(rig.loader->videoId(), text);
    // The player is ready, so the cue goes out inside setVideoId() itself. The clock has not run
    // since, so the answer with its setSize and playVideo is not there yet.
    QCOMPARE(rig.api()->take(), (QStringList{"stopVideo", cue}));
}

void TestYouTubeLoader::sizing_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QString>("setSize");
    // The largest 4:3 box that fits, centred: 400 wide gives 300 high, with (400 - 300) / 2 = 50
    // above it.
    QTest::newRow("square") << QSizeF(400, 400) << QRectF(0, 50, 400, 300) << "setSize 400 300";
    // Here the height is the limit: 400 × 4 / 3 = 533.33 wide, and (800 - 533.33) / 2 = 133.33 to
    // the left.
    QTest::newRow("wide") << QSizeF(800, 400) << QRectF(400.0 / 3, 0, 1600.0 / 3, 400) << "setSize 533.3333333 400";
    // Without a width there is no picture to fit, so the box is empty and the player is not given
    // a size.
    QTest::newRow("no width") << QSizeF(0, 400) << QRectF(0, 0, 0, 0) << QString();
}

void TestYouTubeLoader::sizing()
{
    QFETCH(QSizeF, size);
    QFETCH(QRectF, box);
    QFETCH(QString, setSize);
    Rig rig(Behaviour{.initialize = true, .ready = false}, size);
    // Set before the ready notice, because the loader sizes the player while handling it.
    rig.api()->maxWidth = 320; // a player smaller than asked: the control takes its size
    rig.api()->sendReady();

    QQuickItem *group = rig.loader->loaderGroup();
    QCOMPARE(QRectF(group->position(), group->size()), box);
    QCOMPARE(rig.api()->count(setSize), setSize.isEmpty() ? 0 : 1);
    if (!setSize.isEmpty())
        QCOMPARE(rig.loader->loaderControl()->size(), QSizeF(320, box.height()));
}

void TestYouTubeLoader::endOfVideo_data()
{
    QTest::addColumn<bool>("loopVideo");
    QTest::addColumn<bool>("loopPlaylist");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("pausedAfter");
    // With both flags set the video's own loop wins: it starts again and the playlist does not go
    // back to its first entry.
    QTest::newRow("video loops") << true << true << QStringList{"stopVideo", "playVideo"} << false;
    QTest::newRow("playlist loops") << false << true << QStringList{"playVideoAt 0"} << false;
    // With no loop the player gets no call at all; the loader just marks itself as paused.
    QTest::newRow("no loop") << false << false << QStringList{} << true;
}

void TestYouTubeLoader::endOfVideo()
{
    QFETCH(bool, loopVideo);
    QFETCH(bool, loopPlaylist);
    QFETCH(QStringList, calls);
    QFETCH(bool, pausedAfter);
    Rig rig;
    rig.loader->loopVideo = loopVideo;
    rig.loader->loopPlaylist = loopPlaylist;
    rig.cue(QStringLiteral("abc"));
    // Attached after the cue, so the states that came with it are not counted.
    QSignalSpy announced(rig.loader, &YouTubeLoader::playerStateChange);

    rig.api()->sendState(0);
    QCOMPARE(rig.api()->take(), calls);
    QCOMPARE(rig.loader->isPaused(), pausedAfter);
    QCOMPARE(announced.count(), 1);

    // Paused or inside a seek, the end changes nothing.
    rig.loader->pause();
    rig.api()->take();
    rig.api()->sendState(0);
    QVERIFY(rig.api()->calls.isEmpty());
}

void TestYouTubeLoader::nearEndRule_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<bool>("insideSeek");
    QTest::addColumn<QStringList>("calls");
    // A pause close to the end counts as the end: with 0.4 s left the video goes back to 0 and
    // plays on.
    QTest::newRow("0.4 s before the end") << 0.4 << false << QStringList{"seekTo 0 true", "playVideo"};
    // The limit itself is outside the rule. 59.5 and 0.5 are exact in binary, so rounding cannot
    // move this row across it.
    QTest::newRow("0.5 s before the end") << 0.5 << false << QStringList{};
    QTest::newRow("inside a seek") << 0.4 << true << QStringList{"seekTo 30 true"};
}

void TestYouTubeLoader::nearEndRule()
{
    QFETCH(double, left);
    QFETCH(bool, insideSeek);
    QFETCH(QStringList, calls);
    Rig rig;
    rig.cue(QStringLiteral("abc"));
    FakeYouTubeApi *api = rig.api();
    api->duration = 60;
    api->time = 60 - left;
    if (insideSeek) {
        // The player reports the end and a pause from within the seek call.
        api->onCall = [api](const QString &call) {
            if (call.startsWith(u"seekTo")) {
                api->sendState(0);
                api->sendState(2);
            }
        };
        rig.loader->seek(30);
    } else {
        api->sendState(2);
    }
    QCOMPARE(api->take(), calls);
}

void TestYouTubeLoader::callsBeforeTheReadyPlayer()
{
    Rig rig(Behaviour{.initialize = true, .ready = false});
    rig.loader->setVideoId(QStringLiteral("PLlist"));
    rig.loader->seek(5);
    rig.loader->play();
    rig.loader->pause();
    rig.loader->play();
    // Play and pause still change the loader's own flag, and the last of them counts, though no
    // player has heard of it.
    QVERIFY(!rig.loader->isPaused());
    QCOMPARE(rig.loader->playerState(), -1);
    QVERIFY(rig.api()->calls.isEmpty());

    rig.api()->sendReady();
    rig.clock.runDue();
    // The cue after the ready player plays by autoPlay, though loadVideo
    // paused the loader.
    QCOMPARE(rig.api()->take(), (QStringList{"setLoop true", "setSize 400 300", "cuePlaylist list", "setSize 400 300", "playVideo"}));
}

void TestYouTubeLoader::stopCallsStopVideoOnlyOnAStartedPlayer()
{
    Rig rig;
    rig.cue(QStringLiteral("abc"));
    // Set on the fake without a notice, so stop() has to ask the player for its state and cannot
    // rely on the last one it was told.
    rig.api()->state = -1;
    rig.loader->stop();
    QVERIFY(rig.api()->calls.isEmpty());

    // A player that fails to stop is left as it is.
    rig.api()->state = 1;
    // The exception must not leave stop(): the call is in the journal, and the loader is paused
    // all the same.
    rig.api()->stopThrows = true;
    rig.loader->stop();
    QCOMPARE(rig.api()->take(), QStringList{"stopVideo"});
    QVERIFY(rig.loader->isPaused());
}

void TestYouTubeLoader::failedLoadCountsDownAndLoadsAgain_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::newRow("input/output error") << Behaviour{.failure = Failure::IoError};
    QTest::newRow("network error") << Behaviour{.failure = Failure::NetworkError};
    // Nothing fails outright here; the player just stays silent until READY_TIMEOUT has passed.
    QTest::newRow("never ready") << Behaviour{.initialize = true, .ready = false};
}

void TestYouTubeLoader::failedLoadCountsDownAndLoadsAgain()
{
    QFETCH(Behaviour, behaviour);
    Rig rig(behaviour);
    if (!behaviour.failure) {
        // The boundary is checked on both sides: one millisecond before the timeout nothing shows,
        // and the next one brings the error. This works because the Rig has not moved the clock.
        rig.clock.advance(YouTubeLoader::READY_TIMEOUT - 1);
        QCOMPARE(rig.state(), QStringLiteral("stopped"));
        rig.clock.advance(1);
    }
    QCOMPARE(rig.state(), QStringLiteral("error"));
    QVERIFY(!rig.loader->hasLoader());
    QCOMPARE(rig.host()->calls.last(), QStringLiteral("unload")); // the failed host is let go
    QCOMPARE(FakeYouTubeHost::made().size(), 1);
    // The countdown starts in the same step as the error, so the text reads 5 before any second
    // has passed.
    QCOMPARE(rig.loader->errorText(), RETRY.arg(5));
    // Four steps of one second show 4, 3, 2 and 1. There is no text for 0, as the next step loads.
    for (int left = 4; left >= 1; --left) {
        rig.clock.advance(1000);
        QCOMPARE(rig.loader->errorText(), RETRY.arg(left));
    }
    // The fifth second loads anew.
    FakeYouTubeHost::behaviour() = Behaviour{};
    // The behaviour is replaced before this step because the new host is made within it and would
    // otherwise fail like the first.
    rig.clock.advance(1000);
    rig.clock.runDue();
    QCOMPARE(FakeYouTubeHost::made().size(), 2);
    QVERIFY(rig.loader->player());
    QCOMPARE(rig.state(), QStringLiteral("stopped"));
}

void TestYouTubeLoader::removalFromTheStageStopsTheCountdown()
{
    Rig rig(Behaviour{.failure = Failure::IoError});
    rig.clock.advance(2000);
    QCOMPARE(rig.loader->errorText(), RETRY.arg(3));
    rig.loader->setParentItem(nullptr);
    // Far longer than the 3 seconds left, so a countdown that still ran would have changed the
    // text and made a second host.
    rig.clock.advance(10000);
    QCOMPARE(rig.loader->errorText(), RETRY.arg(3));
    QCOMPARE(FakeYouTubeHost::made().size(), 1);
    // A new load cancels the countdown's remains.
    FakeYouTubeHost::behaviour() = Behaviour{};
    rig.window.add(rig.loader);
    // Loading by hand must also end the old countdown, or its last second would start one more
    // load over the working player.
    rig.loader->createLoader();
    rig.clock.runDue();
    QVERIFY(rig.loader->player());
    // The timer object may still be there and just has to stand still, unlike after unload(),
    // where it is null.
    QVERIFY(!rig.loader->reloadPlayerTimer()->running());
}

void TestYouTubeLoader::aSuspendedLoaderLoadsNothingAtTheCountdownsEnd()
{
    Rig rig(Behaviour{.failure = Failure::NetworkError});
    rig.loader->setSuspended(true);
    // The countdown runs its full 5 seconds although the loader is suspended; its end clears the
    // error but makes no host.
    rig.clock.advance(5000);
    QCOMPARE(FakeYouTubeHost::made().size(), 1);
    QVERIFY(!rig.loader->hasLoader());
    QCOMPARE(rig.state(), QStringLiteral("stopped"));
    // Nor does a new countdown begin, so there is still just the one host, the failed one.
    rig.clock.advance(10000);
    QCOMPARE(FakeYouTubeHost::made().size(), 1);
}

void TestYouTubeLoader::securityErrorKeepsTheLoader()
{
    Rig rig(Behaviour{.failure = Failure::SecurityError, .failureText = QStringLiteral("<b>blocked</b>")});
    QCOMPARE(rig.state(), QStringLiteral("error"));
    // The host's own text is passed on unchanged, tags included.
    QCOMPARE(rig.loader->errorText(), QStringLiteral("<b>blocked</b>"));
    QVERIFY(!rig.loader->loadingVisible());
    QVERIFY(rig.loader->hasLoader());
    // Twelve times the length of a countdown, so this kind of error starts none: a new try would
    // meet the same refusal.
    rig.clock.advance(60000);
    QCOMPARE(FakeYouTubeHost::made().size(), 1);
    // Has no effect while the loader still has its host, which is why the part below calls
    // unload() first.
    rig.loader->createLoader();
    QCOMPARE(FakeYouTubeHost::made().size(), 1);

    // A player address that is not http or https is refused the same way.
    Platform::settings().setValue(QString::fromLatin1(YouTubeLoader::PLAYER_SCRIPT_SETTING), "file:///etc/passwd");
    rig.loader->unload();
    rig.loader->createLoader();
    rig.clock.runDue();
    QCOMPARE(rig.state(), QStringLiteral("error"));
    // An empty journal means a new host was made and the loader turned the address down before
    // asking it to load.
    QVERIFY(rig.host()->calls.isEmpty());
}

void TestYouTubeLoader::playerErrors_data()
{
    const QString owner = QStringLiteral("Content owner does not allow playing this video outside of video.example or in your geographical region");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    // For codes 2, 100, 101 and 150 the fault lies with the video, so the player is kept and can
    // take another id. Other codes, such as 5 in the last row, drop the player and count down to a
    // new load.
    QTest::newRow("2") << 2 << "Invalid video id" << true;
    QTest::newRow("100") << 100 << "The video has been deleted or marked as private" << true;
    QTest::newRow("101") << 101 << owner << true;
    QTest::newRow("150") << 150 << owner << true;
    QTest::newRow("other") << 5 << "Youtube error" << false;
}

void TestYouTubeLoader::playerErrors()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    Rig rig;
    // Written before the error arrives, as the owner text of codes 101 and 150 names this domain.
    Platform::settings().setValue(QString::fromLatin1(YouTubeLoader::DOMAIN_SETTING), "video.example");
    rig.cue(QStringLiteral("abc"));
    // Differs from the state that came with the cue, so the check of playerState() below shows
    // that the error makes the loader read it from the player anew.
    rig.api()->state = 3;
    QSignalSpy announced(rig.loader, &YouTubeLoader::playerStateChange);

    rig.api()->sendError(code);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(rig.state(), QStringLiteral("error"));
    QCOMPARE(rig.loader->errorText(), text);
    QVERIFY(rig.loader->isPaused());
    if (kept) {
        QCOMPARE(rig.loader->playerState(), 3);
        QVERIFY(rig.loader->player());
        // A play clears the error.
        rig.loader->play();
        QCOMPARE(rig.state(), QStringLiteral("playing"));
        return;
    }
    QCOMPARE(rig.loader->playerState(), YouTubeLoader::YT_STATUS_ERROR);
    QVERIFY(!rig.loader->player());
    // Being dropped includes destroying the player; letting go of the pointer alone would leave it
    // running.
    QCOMPARE(rig.api()->calls.last(), QStringLiteral("destroy"));
    // One second gone of five leaves 4, with the reload text. The four seconds after it complete
    // the countdown and bring the second host.
    rig.clock.advance(1000);
    QCOMPARE(rig.loader->errorText(), RELOAD.arg(4));
    rig.clock.advance(4000);
    rig.clock.runDue();
    QCOMPARE(FakeYouTubeHost::made().size(), 2);
    QVERIFY(rig.loader->player());
}

void TestYouTubeLoader::anErrorIsReadableOverTheVideo()
{
    Rig rig;
    rig.cue(QStringLiteral("abc"));
    // A white picture stands for the video in the player's box (top 50, 400 × 300).
    QQmlComponent white(SkinnableComponent::engine());
    white.setData("import QtQuick\nRectangle { color: \"#ffffff\"; anchors.fill: parent }", QUrl());
    std::unique_ptr<QObject> video(white.create());
    auto *picture = qobject_cast<QQuickItem *>(video.get());
    QVERIFY(picture);
    // Placed beside the control inside the same box, so it is covered by whatever the skin draws
    // over the video.
    picture->setParentItem(rig.loader->loaderControl()->parentItem());
    // The point lies 20 below the box's top edge and clear of the text. Checking it before the
    // error shows that the picture really is there.
    QVERIFY(rig.window.pixelIs(20, 70, Qt::white));

    rig.api()->sendError(150);
    QCOMPARE(rig.state(), QStringLiteral("error"));
    // Away from the text the video shows dimmed behind it.
    const QColor dimmed = rig.window.pixel(20, 70);
    // White has 255. Below 128 at least half the light is gone, so text stands out; above 60 the
    // layer is not opaque and the video still shows through.
    QVERIFY2(dimmed.red() < 128 && dimmed.red() > 60, qPrintable(dimmed.name()));
    rig.loader->play();
    // Plain white again means the dimming layer went away together with the error.
    QVERIFY(rig.window.pixelIs(20, 70, Qt::white));
}

void TestYouTubeLoader::unloadDropsThePlayerAndItsNotifications()
{
    Rig rig;
    rig.cue(QStringLiteral("abc"));
    // Kept here because the test goes on to use the old host and player after the loader has let
    // them go.
    FakeYouTubeHost *host = rig.host();
    FakeYouTubeApi *api = rig.api();
    api->state = 1;
    rig.loader->unload();
    // The running video is stopped first; the other way round the stop would go to a player
    // already destroyed.
    QCOMPARE(api->take(), (QStringList{"stopVideo", "destroy"}));
    QCOMPARE(host->calls.last(), QStringLiteral("unload"));
    QVERIFY(!rig.loader->hasLoader());
    QCOMPARE(rig.loader->reloadPlayerTimer(), nullptr);
    QCOMPARE(rig.loader->playerState(), 5); // the last state it was told

    // A late notice from the old player must find no listener: the state stays at 5, no call is
    // made and no error countdown begins.
    api->sendState(0);
    api->sendError(7);
    QCOMPARE(rig.loader->playerState(), 5);
    QVERIFY(api->calls.isEmpty());

    // The ids stay: a new player cues the same one.
    rig.loader->createLoader();
    rig.clock.runDue();
    // The same calls as after a first load, in one list, as the journal was not emptied between
    // the ready notice and the cue.
    QCOMPARE(rig.api()->take(), (QStringList{"setLoop true", "setSize 400 300", "cueVideoById abc", "setSize 400 300", "playVideo"}));
}

void TestYouTubeLoader::passThroughValues()
{
    // The host has no player yet, so the getters fall back to 0, empty or false.
    Rig rig(Behaviour{.initialize = false});
    QCOMPARE(rig.loader->duration(), 0.0);
    QVERIFY(rig.loader->getAvailableQualityLevels().isEmpty());
    QCOMPARE(rig.loader->videoUrl(), QString());
    QVERIFY(!rig.loader->muted());
    rig.loader->setMuted(true);
    rig.loader->setVolume(20);
    // A volume set without a player is lost, not stored for later.
    QCOMPARE(rig.loader->volume(), 0.0);

    rig.host()->initialize();
    rig.api()->sendReady();
    rig.api()->duration = 12.5;
    rig.api()->time = 3;
    QCOMPARE(rig.loader->duration(), 12.5);
    QCOMPARE(rig.loader->currentTime(), 3.0);
    QCOMPARE(rig.loader->getAvailableQualityLevels().size(), 2);
    QCOMPARE(rig.loader->videoBytesTotal(), 20.0);
    rig.loader->setMuted(true);
    rig.loader->setVolume(20);
    QVERIFY(rig.loader->muted());
    QCOMPARE(rig.loader->volume(), 20.0);
    // Skips the two calls of the ready notice, setLoop and setSize. One mute and one setVolume
    // remain, so the values set before the player existed were not sent after all.
    QCOMPARE(rig.api()->calls.mid(2), (QStringList{"mute", "setVolume 20"}));
}

TOLMAREN_TEST_MAIN(TestYouTubeLoader)
#include "tst_youtubeloader.moc"
