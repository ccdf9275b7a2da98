#include "creative/player/content/element/model/YouTubePlayerVO.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/YouTubePlayer.h"
#include "creative/player/content/element/view/components/youtube/YouTubeLoader.h"
#include "support/FakeYouTubeHost.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"

#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>

#include <memory>

using namespace tolmaren::creative::player::content;
using element::model::YouTubePlayerVO;
using element::view::PlayerViewFactory;
using element::view::YouTubePlayer;
using element::view::components::IYouTubeHost;
using element::view::components::YouTubeLoader;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::FakeYouTubeApi;
using tolmaren::test::FakeYouTubeHost;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;
using Behaviour = FakeYouTubeHost::Behaviour;

namespace {

// The content area is 400 by 400, yet the tests expect the player to be sized 400 by 300, so the
// two sizes cannot be confused.
std::shared_ptr<YouTubePlayerVO> record(const QString &videoId)
{
    return std::make_shared<YouTubePlayerVO>(
        QJsonObject{{"left", 10}, {"top", 20}, {"width", 400}, {"height", 400}, {"videoId", videoId}});
}

// One element, built by the factory, in a container item on a window.
struct Rig {
    // The default id begins with "PL", which marks a playlist; the loader strips that prefix and
    // cues "list".
    explicit Rig(Behaviour behaviour = {}, const QString &videoId = QStringLiteral("PLlist"))
        : hosts(behaviour)
    {
        container = new QQuickItem();
        window.add(container);
        // Constructed directly, since building through the factory has its own test.
        view = new YouTubePlayer();
        view->setModelElement(record(videoId));
        // Comes after the record is set, because entering the window makes the parts and loads
        // with the record's size and id.
        view->setParentItem(container);
    }
    ~Rig()
    {
        // A visual parent does not own its children, so view and container are deleted separately.
        // If a test has already deleted the view, the pointer is null and this does nothing.
        delete view.data();
        delete container;
    }

    YouTubeLoader *loader() const { return view->loader(); }
    // Belongs to the newest host, so after a second load it no longer refers to the api of the
    // first.
    FakeYouTubeApi *api() const { return FakeYouTubeHost::last()->api(); }

    TempUserFolder folder;
    FakeYouTubeHost::Installed hosts;
    VirtualClock clock;
    OffscreenWindow window{800, 600};
    QQuickItem *container = nullptr;
    // Becomes null when the view is deleted, which lets a test delete it early without a second
    // delete in the destructor.
    QPointer<YouTubePlayer> view;
};

} // namespace

class TestYouTubePlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void theFactoryBuildsALightView();
    void aTurnsCourse();
    void aCueWhileStoppedStaysCued();
    void aChangedRecordCuesTheNewId();
    void removedAndAddedAgainLoadsAnew();
    void aFailedLoadComesBackAtTheNextStart();
    void aFailedLoadWhileStartedLoadsAtTheCountdownsEnd();
    void destroyUnloadsLaterAndNeverTouchesADeletedView();
};

void TestYouTubePlayer::initTestCase()
{
    auto *engine = new QQmlEngine(this);
    engine->addImportPath(QStringLiteral("qrc:/"));
    SkinnableComponent::setEngine(engine);
}

void TestYouTubePlayer::theFactoryBuildsALightView()
{
    // Installed although no host is expected, so that one made by mistake would be counted.
    FakeYouTubeHost::Installed hosts;
    std::unique_ptr<element::view::base::CreativePlayer> built(PlayerViewFactory::instance().createPlayer(record("abc")));
    auto *view = qobject_cast<YouTubePlayer *>(built.get());
    QVERIFY(view);
    // A built view stays light until it is added to a window: it has no loader yet and has made no
    // host.
    QCOMPARE(view->loader(), nullptr);
    QVERIFY(FakeYouTubeHost::made().isEmpty());
}

void TestYouTubePlayer::aTurnsCourse()
{
    Rig rig;
    // Parts made: the loader covers the content area and loads at once.
    QCOMPARE(rig.loader()->size(), QSizeF(400, 400));
    QCOMPARE(FakeYouTubeHost::made().size(), 1);
    QVERIFY(rig.loader()->loadingVisible());
    QCOMPARE(rig.loader()->playlistId(), QStringLiteral("list"));

    // Started before the player is ready, so the cue sequence ends with playVideo.
    rig.view->start();
    rig.clock.runDue();
    QCOMPARE(rig.api()->take(), (QStringList{"setLoop true", "setSize 400 300", "cuePlaylist list", "setSize 400 300", "playVideo"}));
    // States follow the YouTube player API: 1 means playing, and 2 below means paused.
    rig.api()->sendState(1);

    rig.view->stop();
    QCOMPARE(rig.api()->take(), QStringList{"pauseVideo"});
    rig.api()->sendState(2);
    rig.view->start();
    // A further turn rewinds and plays the video already cued; the host count stays at one because
    // nothing is loaded again.
    QCOMPARE(rig.api()->take(), (QStringList{"seekTo 0 true", "playVideo"}));
    QCOMPARE(FakeYouTubeHost::made().size(), 1);
}

void TestYouTubePlayer::aCueWhileStoppedStaysCued()
{
    {
        Rig rig;
        rig.clock.runDue();
        // The same sequence as for a started element, but without playVideo at its end.
        QCOMPARE(rig.api()->take(), (QStringList{"setLoop true", "setSize 400 300", "cuePlaylist list", "setSize 400 300"}));
        rig.view->start();
        QCOMPARE(rig.api()->take(), (QStringList{"seekTo 0 true", "playVideo"}));
    }
    // Started and stopped while the player loads: the cue does not play.
    Rig rig;
    // Both calls come before the player is ready, so only the state at the time of the cue decides
    // whether it plays.
    rig.view->start();
    rig.view->stop();
    rig.clock.runDue();
    QVERIFY(rig.api()->calls.contains(QStringLiteral("cuePlaylist list")));
    QVERIFY(!rig.api()->calls.contains(QStringLiteral("playVideo")));
}

void TestYouTubePlayer::aChangedRecordCuesTheNewId()
{
    Rig rig;
    rig.view->start();
    rig.clock.runDue();
    rig.api()->sendState(1);
    // Empties the recorded calls, so the next comparison sees only what the changed record causes.
    rig.api()->take();

    rig.view->setModelElement(record(QStringLiteral("newvideo")));
    rig.clock.runDue();
    // An id without the "PL" prefix is cued as a single video. The old video is stopped first, and
    // playback resumes because the element is still started.
    QCOMPARE(rig.api()->take(), (QStringList{"stopVideo", "cueVideoById newvideo", "setSize 400 300", "playVideo"}));

    // Two characters or fewer keep the id.
    rig.view->setModelElement(record(QStringLiteral("ab")));
    rig.clock.runDue();
    // Picks the second call since the last take, the one after stopVideo: the previous id is cued
    // again and "ab" is ignored.
    QCOMPARE(rig.api()->calls.mid(1, 1), QStringList{"cueVideoById newvideo"});
}

void TestYouTubePlayer::removedAndAddedAgainLoadsAnew()
{
    Rig rig;
    rig.clock.runDue();
    // Kept before the view is removed and added again, since api() moves on to the newest host.
    FakeYouTubeApi *first = rig.api();
    rig.view->setParentItem(nullptr);
    QVERIFY(!rig.loader()->hasLoader());
    QCOMPARE(first->calls.last(), QStringLiteral("destroy"));

    rig.view->setParentItem(rig.container);
    // Adding the view back makes a second host at once, without waiting for a start.
    QCOMPARE(FakeYouTubeHost::made().size(), 2);
    rig.clock.runDue();
    QVERIFY(rig.api()->calls.contains(QStringLiteral("cuePlaylist list")));
}

void TestYouTubePlayer::aFailedLoadComesBackAtTheNextStart()
{
    // The failure is given to the constructor because the first load already begins there.
    Rig rig(Behaviour{.failure = IYouTubeHost::Failure::NetworkError});
    rig.clock.runDue();
    QCOMPARE(rig.loader()->skinState(), QStringLiteral("error"));
    // Stopped: the countdown's end loads nothing.
    rig.clock.advance(5000);
    QCOMPARE(FakeYouTubeHost::made().size(), 1);
    QVERIFY(!rig.loader()->hasLoader());

    // Set before the start, since the new host is made within that call.
    FakeYouTubeHost::behaviour() = Behaviour{};
    rig.view->start();
    QCOMPARE(FakeYouTubeHost::made().size(), 2);
    rig.clock.runDue();
    QVERIFY(rig.api()->calls.endsWith(QStringLiteral("playVideo")));
    QCOMPARE(rig.loader()->skinState(), QStringLiteral("stopped"));
}

void TestYouTubePlayer::aFailedLoadWhileStartedLoadsAtTheCountdownsEnd()
{
    Rig rig(Behaviour{.failure = IYouTubeHost::Failure::IoError});
    rig.view->start();
    rig.clock.runDue();
    QCOMPARE(rig.loader()->errorText(), QStringLiteral("Network error while loading video.\nRetry in 5 seconds"));
    // A start during the countdown loads at once and ends the countdown.
    FakeYouTubeHost::behaviour() = Behaviour{.initialize = false};
    // Two of the five seconds pass, so the countdown is still running when start is called.
    rig.clock.advance(2000);
    rig.view->start();
    QCOMPARE(FakeYouTubeHost::made().size(), 2);
    QVERIFY(!rig.loader()->reloadPlayerTimer()->running());

    // That load never gets ready either: the countdown follows, and its end
    // loads again while the element is started.
    FakeYouTubeHost::behaviour() = Behaviour{};
    rig.clock.advance(YouTubeLoader::READY_TIMEOUT);
    QCOMPARE(rig.loader()->skinState(), QStringLiteral("error"));
    rig.clock.advance(5000);
    rig.clock.runDue();
    // The failed host, the one that never got ready and the working one. A countdown left over
    // from the first failure would have made this number larger.
    QCOMPARE(FakeYouTubeHost::made().size(), 3);
    QVERIFY(rig.api()->calls.endsWith(QStringLiteral("playVideo")));
}

void TestYouTubePlayer::destroyUnloadsLaterAndNeverTouchesADeletedView()
{
    {
        Rig rig;
        rig.clock.runDue();
        rig.view->destroyPlayer();
        // The pause is sent at once, while the unload waits for the clock's next due work, so the
        // loader is still there on the following check.
        QCOMPARE(rig.api()->calls.last(), QStringLiteral("pauseVideo"));
        QVERIFY(rig.loader()->hasLoader());
        rig.clock.runDue();
        QVERIFY(!rig.loader()->hasLoader());
        QCOMPARE(rig.api()->calls.last(), QStringLiteral("destroy"));
    }
    Rig rig;
    rig.clock.runDue();
    rig.view->destroyPlayer();
    // Deletes the view while its unload is still queued; running the due work afterwards must not
    // reach the deleted object.
    delete rig.view.data();
    rig.clock.runDue(); // the deferred unload went with the view
}

TOLMAREN_TEST_MAIN(TestYouTubePlayer)
#include "tst_youtubeplayer.moc"
