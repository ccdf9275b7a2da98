// The media back end (GStreamer, with its plug-in scanner process) starts
// only for a screen that has a video to play: not at the player's start,
// not for a playlist of pictures, but as soon as a video element or the
// video view of a creative is built, ahead of its turn.
#include "app/MobilePlayer.h"
#include "creative/player/content/element/view/VideoPlayer.h"
#include "log/LogsManager.h"
#include "manager/LoaderManager.h"
#include "platform/video/MediaBackend.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/PlayFixture.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"

using namespace tolmaren;
using platform::video::MediaBackend;

class TestMediaWarmUp : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        log::LogsManager::resetForTests();
        MediaBackend::resetForTests();
    }

    void startsWithTheFirstVideoOnly()
    {
        test::TempUserFolder home;
        app::MobilePlayer::prepare();
        QVERIFY(!MediaBackend::started());
        manager::LoaderManager queue(false);
        player::components::ScreenPlayerPlaylist playlist;
        playlist.setPlayerServer(QStringLiteral("http://127.0.0.1:1/PlayerBackend"));
        for (const char *key : {"1.jpg", "2.png", "3.swf"})
            playlist.addPlaylistItem(test::item(test::itemObject(QString::fromLatin1(key))));
        QVERIFY(!MediaBackend::started());
        // Built with the list, long before its turn.
        playlist.addPlaylistItem(test::item(test::itemObject(QStringLiteral("4.mp4"))));
        QVERIFY(MediaBackend::started());
        QCOMPARE(playlist.selectedIndex(), -1);
    }

    void startsWithTheVideoViewOfACreative()
    {
        QVERIFY(!MediaBackend::started());
        creative::player::content::element::view::VideoPlayer view;
        QVERIFY(MediaBackend::started());
    }
};

TOLMAREN_TEST_MAIN(TestMediaWarmUp)
#include "tst_mediawarmup.moc"
