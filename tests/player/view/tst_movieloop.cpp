/*
 * Plays SWF movies in a ScreenPlayer's loop and checks that a movie runs for its item's duration,
 * rewinds, gives way to the picture after it, and is passed over when it cannot be run. Each test
 * sets answers on a local FakeService, plays a movie and a picture on a Stage, waits for the
 * download and then moves the virtual clock by exact amounts. The two kinds of time are separate:
 * waitFor() lets network events arrive, while clock.advance() drives frames, fades and turns. The
 * service and the clock are shared by the tests, the LoaderManager is made anew for each.
 */
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "platform/system/SoundMixer.h"
#include "platform/movie/IMovieClip.h"
#include "player/PlayFixture.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/components/SwfElement.h"
#include "player/view/ScreenPlayer.h"
#include "support/LogCapture.h"
#include "support/MovieBuilder.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QFile>
#include <QSignalSpy>

using namespace tolmaren;
using player::components::MediaElement;
using player::components::ScreenPlayerPlaylist;
using player::components::SwfElement;
using player::view::ScreenPlayer;
using test::FakeService;

namespace {
QString path(const QString &key)
{
    // Used both to set answers and to count requests, so it must begin with the base path that
    // initTestCase() puts into PLAYER_SERVER.
    return QStringLiteral("/PlayerBackend/creative/get/") + key;
}

// A compressed movie of version 6 with a yellow stage, 10 s at its own 12
// frames a second.
QByteArray yellowMovie()
{
    test::MovieBuilder m;
    m.version(6).stage(200, 100).frameRate(12).frameCount(120).backgroundColor(0xFFFF00);
    for (int i = 0; i < 120; ++i)
        m.showFrame();
    return m.end().buildCompressed();
}

bool near(const QColor &c, int r, int g, int b, int tolerance = 10)
{
    return qAbs(c.red() - r) <= tolerance && qAbs(c.green() - g) <= tolerance && qAbs(c.blue() - b) <= tolerance;
}
} // namespace

class TestMovieLoop : public QObject
{
    Q_OBJECT
    FakeService service;
    test::VirtualClock clock;
    std::unique_ptr<manager::LoaderManager> queue;

    struct Stage {
        test::OffscreenWindow window{200, 100};
        ScreenPlayer player;
        // Declared after player because its initialiser asks player for the playlist, and members
        // are initialised in declaration order. It counts the starts since this Stage was built.
        QSignalSpy started{player.screenPlayerPlaylist(), &ScreenPlayerPlaylist::startDurationPlay};

        Stage()
        {
            player.setSize(QSizeF(200, 100));
            window.add(&player);
        }
        void play(const QList<QJsonObject> &items)
        {
            player::model::PlaylistItemList list;
            for (const QJsonObject &o : items)
                list << test::item(o);
            player.setPlaylistItems(list);
            player.startPlay();
        }
        MediaElement *selected() const { return player.screenPlayerPlaylist()->selectedItem(); }
        QString selectedKey() const
        {
            const auto item = player.selectedItem();
            return item ? item->creativeKey : QString();
        }
    };

    // Runs the event loop and what the virtual clock has due until done.
    bool waitFor(const std::function<bool()> &done)
    {
        // The limit is 15 s of real time. Calling runDue() at each poll lets work that a finished
        // download made due run without moving virtual time on, so a later advance() still counts
        // from the start of the turn.
        return QTest::qWaitFor([&] {
            clock.runDue();
            return done();
        }, 15000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.listen());
        test::useSkinEngine(this);
        manager::ServerManager::PLAYER_SERVER = service.url(QStringLiteral("/PlayerBackend"));
    }
    void init()
    {
        queue = std::make_unique<manager::LoaderManager>(false);
        service.clearAnswers();
        service.clearRequests();
        service.setAnswer(path(QStringLiteral("101.png")), FakeService::Answer::ok(test::pictureBytes(Qt::blue), "image/png"));
    }
    void cleanup()
    {
        // Objects handed to deleteLater() are destroyed here, while the LoaderManager still
        // exists. The test's own Stage is already gone by now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        queue.reset();
    }

    void aMoviePlaysForItsDurationAndTheLoopStepsOn()
    {
        service.setAnswer(path(QStringLiteral("7.swf")), FakeService::Answer::ok(yellowMovie()));
        Stage s;
        QSignalSpy silenced(&platform::SoundMixer::instance(), &platform::SoundMixer::allSoundsStopped);
        s.play({test::itemObject(QStringLiteral("7.swf"), 3), test::itemObject(QStringLiteral("101.png"), 2)});
        QVERIFY(waitFor([&] { return s.started.count() == 1; }));
        auto *movie = qobject_cast<SwfElement *>(s.selected());
        QVERIFY(movie);
        QCOMPARE(movie->mediaDuration(), 3000.0);
        QCOMPARE(movie->movie()->currentFrame(), 1);
        clock.advance(1400);
        QVERIFY(near(s.window.pixel(100, 50), 255, 255, 0));
        // 1400 ms at 60 frames a second are 84 frames; the movie's own rate of 12 would have given
        // only 16. Frame 85 of 120 is short of the end, so no wrap is involved.
        QCOMPARE(movie->movie()->currentFrame(), 1 + 84);

        // Its duration counted, the loop steps on to the picture.
        clock.advance(1599);
        // 1400 + 1599 = 2999 ms, one short of the item's 3 s: still the movie's turn, and no sound
        // has been stopped yet.
        QCOMPARE(s.selectedKey(), QStringLiteral("7.swf"));
        QCOMPARE(silenced.count(), 0);
        clock.advance(1);
        QCOMPARE(s.selectedKey(), QStringLiteral("101.png"));
        // Losing its turn stops the movie and puts it back to frame 1, which is what lets the same
        // element play from the start at its next turn.
        QCOMPARE(movie->movie()->currentFrame(), 1);
        QVERIFY(!movie->movie()->isPlaying());
        QVERIFY(silenced.count() >= 1);
        QVERIFY(waitFor([&] { return s.started.count() == 2; }));

        // The next turn plays it again from frame 1, from memory.
        clock.advance(2000);
        QCOMPARE(s.selectedKey(), QStringLiteral("7.swf"));
        QCOMPARE(s.started.count(), 3);
        QVERIFY(movie->movie()->isPlaying());
        QCOMPARE(movie->movie()->currentFrame(), 1);
        clock.advance(3000);
        QCOMPARE(s.selectedKey(), QStringLiteral("101.png"));
        QCOMPARE(service.requestCount(path(QStringLiteral("7.swf"))), 1);
    }

    void theRedSquareMovesAcrossTheScreen()
    {
        // Written by an independent writer: version 6, compressed, a 200 x
        // 100 stage at 60 fps, a red 20 x 20 square from (10, 40) moved 2
        // pixels right on every frame.
        QFile file(qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/movie/redsquare.swf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        service.setAnswer(path(QStringLiteral("9.swf")), FakeService::Answer::ok(file.readAll()));
        Stage s;
        s.play({test::itemObject(QStringLiteral("9.swf"), 3), test::itemObject(QStringLiteral("101.png"), 2)});
        QVERIFY(waitFor([&] { return s.started.count() == 1; }));
        auto *movie = qobject_cast<SwfElement *>(s.selected());
        QVERIFY(movie);
        QCOMPARE(movie->movie()->currentFrame(), 1);

        // Past the item's fade-in, 84 frames on: round the 80 frames to
        // frame 5, the square at x 18-38.
        clock.advance(1400);
        // 1 + 84 = 85, less one run of 80 frames, is 5. Four moves of 2 pixels from x 10 put the
        // left edge at 18.
        QCOMPARE(movie->movie()->currentFrame(), 5);
        QVERIFY(near(s.window.pixel(28, 50), 255, 0, 0));
        // These points lie left of, right of and above the square, whose rows are 40 to 60. White
        // there shows that the position is right and that earlier frames leave no trail.
        QVERIFY(near(s.window.pixel(14, 50), 255, 255, 255));
        QVERIFY(near(s.window.pixel(42, 50), 255, 255, 255));
        QVERIFY(near(s.window.pixel(28, 36), 255, 255, 255));

        clock.advance(250); // 15 frames more: x 48-68
        QCOMPARE(movie->movie()->currentFrame(), 20);
        QVERIFY(near(s.window.pixel(58, 50), 255, 0, 0));
        // The square covered x 28 fifteen frames ago, so its old place must have been painted
        // over.
        QVERIFY(near(s.window.pixel(28, 50), 255, 255, 255));
    }

    void aCorruptMovieStepsOnWithAnError()
    {
        test::LogCapture capture;
        // The header of a compressed movie, then no zlib stream.
        const QByteArray corrupt = yellowMovie().left(8) + QByteArray("\x78\x9c not deflated at all");
        service.setAnswer(path(QStringLiteral("8.swf")), FakeService::Answer::ok(corrupt));
        Stage s;
        s.play({test::itemObject(QStringLiteral("8.swf"), 3), test::itemObject(QStringLiteral("101.png"), 2)});
        // The one start counted is the picture's: the movie that cannot be run emits none, and its
        // turn ends without any clock.advance().
        QVERIFY(waitFor([&] { return s.selectedKey() == QStringLiteral("101.png") && s.started.count() == 1; }));
        QCOMPARE(capture.count(QStringLiteral("[ERROR] [SwfElement#")), 1);
        QVERIFY(capture.contains(QStringLiteral(".onComplete] movie can not be run: ")));

        // Tried again at its next turn, and stepped over again.
        clock.advance(2000);
        QVERIFY(waitFor([&] { return s.started.count() == 2; }));
        QCOMPARE(s.selectedKey(), QStringLiteral("101.png"));
        // One request for each turn, since nothing usable was kept from the first. The playable
        // movie in the first test needs one request for two turns.
        QCOMPARE(service.requestCount(path(QStringLiteral("8.swf"))), 2);
        QCOMPARE(capture.count(QStringLiteral("[ERROR] [SwfElement#")), 2);
    }
};

TOLMAREN_TEST_MAIN(TestMovieLoop)
#include "tst_movieloop.moc"
