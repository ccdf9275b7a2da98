/*
 * Small movies are built in memory, handed to an IMovieLoader and followed through its signals and
 * its clip. Time belongs to a VirtualClock: loadBytes only schedules the work, and the result
 * arrives once the test runs or advances the clock. The tests cover success, playback, stage
 * colour and corrupt input, and then what becomes of a pending load when the loader is reused,
 * unloaded or deleted. A fresh clock in each test keeps the frame counts exact.
 */
#include "platform/movie/IMovieClip.h"
#include "platform/movie/IMovieLoader.h"
#include "player/utils/SWFUtil.h"
#include "support/MovieBuilder.h"
#include "support/MovieTags.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

using namespace tolmaren::platform::movie;
using tolmaren::player::utils::SWFUtil;
using tolmaren::test::MovieBuilder;
using tolmaren::test::MovieTags;
using tolmaren::test::VirtualClock;

namespace {
QByteArray framesMovie(int frames, double fps = 24)
{
    MovieBuilder m;
    m.version(10).stage(400, 300).frameRate(fps).frameCount(frames).backgroundColor(0x336699);
    // One showFrame for each declared frame, with no content, so playback tests see nothing but
    // the playhead move.
    for (int i = 0; i < frames; ++i)
        m.showFrame();
    return m.end().build();
}

std::unique_ptr<IMovieLoader> loaded(const QByteArray &bytes, VirtualClock &clock)
{
    std::unique_ptr<IMovieLoader> loader(IMovieLoader::create());
    loader->loadBytes(bytes);
    clock.runDue();
    // A warning has to do here: QVERIFY returns without a value, which a function with a result
    // cannot do. The caller's next use of the content shows the failure.
    if (!loader->content())
        qWarning("movie did not load");
    return loader;
}

QRgb stagePixel(const IMovieLoader &loader, int x, int y)
{
    QImage image(int(loader.movieWidth()), int(loader.movieHeight()), QImage::Format_RGB32);
    // Black differs from the white of a movie without a colour, so a stage that was not painted is
    // noticed.
    image.fill(Qt::black);
    QPainter painter(&image);
    loader.render(&painter);
    painter.end();
    // The top byte is cut off so that the result compares with plain 0xRRGGBB values.
    return image.pixel(x, y) & 0xFFFFFF;
}
} // namespace

class TestMovieLoader : public QObject
{
    Q_OBJECT
private slots:
    void reportsLoadedAfterTheCall()
    {
        VirtualClock clock;
        QByteArray bytes = MovieBuilder().version(6).stage(320, 180).frameRate(12.5).frameCount(3)
                               .showFrame().showFrame().showFrame().buildCompressed();
        // Rewrites the compressed bytes in place. Without this step the loader refuses them, as
        // the "compressed, not patched" row of failsOnCorruptData shows.
        SWFUtil::processAVM1Data(bytes);

        std::unique_ptr<IMovieLoader> loader(IMovieLoader::create());
        QSignalSpy complete(loader.get(), &IMovieLoader::complete);
        QSignalSpy progress(loader.get(), &IMovieLoader::progress);
        QSignalSpy failed(loader.get(), &IMovieLoader::failed);
        loader->loadBytes(bytes);
        // Nothing may be reported during the call itself, so that a caller can still connect its
        // listeners after loadBytes returns.
        QCOMPARE(complete.count(), 0);
        QVERIFY(!loader->isLoaded());
        QVERIFY(!loader->content());

        clock.runDue();
        QCOMPARE(complete.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(progress.count(), 1);
        // The single progress signal carries the loaded and the total size, both the length of the
        // patched bytes.
        QCOMPARE(progress.at(0).at(0).toLongLong(), qint64(bytes.size()));
        QCOMPARE(progress.at(0).at(1).toLongLong(), qint64(bytes.size()));
        QCOMPARE(loader->movieWidth(), 320.0);
        QCOMPARE(loader->movieHeight(), 180.0);
        QCOMPARE(loader->movieFrameRate(), 12.5);

        IMovieClip *clip = loader->content();
        QVERIFY(clip);
        QCOMPARE(clip->totalFrames(), 3);
        QCOMPARE(clip->framesLoaded(), 3);
        QCOMPARE(clip->currentFrame(), 1);
        QVERIFY(clip->isPlaying());

        clip->setVolume(1.5);
        // NaN is ignored and the last real value stays; values above 1 are kept as they are.
        clip->setVolume(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(clip->volume(), 1.5);
    }

    void framesAdvanceAtTheStageRate()
    {
        VirtualClock clock;
        // The movie's own 12 fps plays no part: one frame per stage frame.
        auto loader = loaded(framesMovie(90, 12), clock);
        IMovieClip *clip = loader->content();
        QSignalSpy changed(clip, &IMovieClip::frameChanged);
        // One second is 60 stage frames, so the playhead goes from 1 to 61. At the movie's own
        // rate it would only reach 13.
        clock.advance(1000);
        QCOMPARE(clip->currentFrame(), 61);
        QCOMPARE(changed.count(), 60);
        // Another 30 frames would lead to 91, one past the end, and the 90-frame movie starts over
        // at 1.
        clock.advance(500);
        QCOMPARE(clip->currentFrame(), 1);
    }

    void gotoStopAndPlay()
    {
        VirtualClock clock;
        auto loader = loaded(framesMovie(90), clock);
        IMovieClip *clip = loader->content();

        clip->gotoAndStop(5);
        QVERIFY(!clip->isPlaying());
        clock.advance(1000);
        QCOMPARE(clip->currentFrame(), 5);

        clip->gotoAndPlay(10);
        QVERIFY(clip->isPlaying());
        // 100 ms is 6 stage frames: 10 + 6 = 16.
        clock.advance(100);
        QCOMPARE(clip->currentFrame(), 16);

        clip->stop();
        clock.advance(100);
        QCOMPARE(clip->currentFrame(), 16);
        clip->play();
        // A second play must not add a second beat: 50 ms is 3 frames and ends at 19, where double
        // stepping would reach 22.
        clip->play();
        clock.advance(50);
        QCOMPARE(clip->currentFrame(), 19);

        // Frame numbers start at 1 and are held to the movie's range: 0 becomes 1, and 1000
        // becomes 90.
        clip->gotoAndStop(0);
        QCOMPARE(clip->currentFrame(), 1);
        clip->gotoAndStop(1000);
        QCOMPARE(clip->currentFrame(), 90);
    }

    void stageColourFollowsTheFrame()
    {
        VirtualClock clock;
        // The two tags with filler bodies and the bytes after the end must neither fail the load
        // nor disturb the colours around them.
        const QByteArray bytes = MovieBuilder()
                                     .stage(40, 30)
                                     .frameCount(3)
                                     .backgroundColor(0xFF0000)
                                     .tag(2, QByteArray(80, '\x7f'), true)
                                     .showFrame()
                                     .showFrame()
                                     .tag(26, "abc")
                                     .backgroundColor(0x0000FF)
                                     .showFrame()
                                     .end()
                                     .raw("trailing")
                                     .build();
        auto loader = loaded(bytes, clock);
        IMovieClip *clip = loader->content();
        QCOMPARE(stagePixel(*loader, 20, 15), 0xFF0000u);
        clip->gotoAndStop(2);
        // Frame 2 sets no colour of its own and keeps the red of frame 1.
        QCOMPARE(stagePixel(*loader, 20, 15), 0xFF0000u);
        clip->gotoAndStop(3);
        QCOMPARE(stagePixel(*loader, 39, 29), 0x0000FFu);

        // Without a colour tag the stage is painted white.
        auto plain = loaded(MovieBuilder().stage(40, 30).showFrame().build(), clock);
        QCOMPARE(stagePixel(*plain, 0, 0), 0xFFFFFFu);
    }

    void failsOnCorruptData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray valid = framesMovie(2);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a movie") << QByteArray("<html>not found</html>");
        QTest::newRow("compressed, not patched") << MovieBuilder().showFrame().buildCompressed();
        QTest::newRow("header cut short") << MovieBuilder().showFrame().build().left(20);
        // The tag announces 40 bytes, but the last byte of the data is gone, so its body would run
        // past the end.
        QTest::newRow("tag past the end") << MovieBuilder().showFrame().tag(2, QByteArray(40, 'x')).build().chopped(1);
        QTest::newRow("long length cut short") << MovieBuilder().showFrame().raw(QByteArray("\xBF\x00\x10\x00", 4)).build();
        // Two bytes, where red, green and blue need three.
        QTest::newRow("short background colour") << MovieBuilder().tag(9, "\x01\x02").showFrame().build();
        QTest::newRow("empty stage") << MovieBuilder().stage(0, 300).showFrame().build();
        // Past the runtime's bounds: a picture of 5000 x 5000 pixels, a
        // million sprite frames, a sprite that places itself.
        QTest::newRow("picture past the pixel bound")
            << MovieBuilder().tag(36, QByteArray("\x01\x00\x05\x88\x13\x88\x13", 7) + MovieBuilder::zlib("x")).showFrame().build();
        // 65535 is the most a 16-bit frame count can hold, so passing a million takes several
        // sprites: 16 x 65535 = 1048560. Their bodies are empty, which means the bound has to
        // count declared frames, not the size of the data.
        MovieBuilder longSprites;
        for (int id = 1; id <= 16; ++id)
            longSprites.raw(MovieTags::sprite(id, 65535, MovieBuilder::tagBytes(0, {})));
        QTest::newRow("sprites past the frame bound") << longSprites.showFrame().build();
        QTest::newRow("sprite in itself")
            << MovieBuilder().raw(MovieTags::sprite(1, 1, MovieTags::place({.depth = 1, .id = 1}) + MovieBuilder::tagBytes(1, {})))
                   .showFrame().build();
    }

    void failsOnCorruptData()
    {
        QFETCH(QByteArray, bytes);
        VirtualClock clock;
        std::unique_ptr<IMovieLoader> loader(IMovieLoader::create());
        QSignalSpy complete(loader.get(), &IMovieLoader::complete);
        QSignalSpy failed(loader.get(), &IMovieLoader::failed);
        loader->loadBytes(bytes);
        // Failure keeps to the same order as success: silent during the call, reported when the
        // clock runs.
        QCOMPARE(failed.count(), 0);
        clock.runDue();
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QCOMPARE(complete.count(), 0);
        QVERIFY(!loader->isLoaded());
        QVERIFY(!loader->content());
    }

    void onlyTheLastLoadReports()
    {
        VirtualClock clock;
        std::unique_ptr<IMovieLoader> loader(IMovieLoader::create());
        QSignalSpy complete(loader.get(), &IMovieLoader::complete);
        QSignalSpy failed(loader.get(), &IMovieLoader::failed);

        loader->loadBytes("corrupt");
        // The second call replaces the first while it is still pending, so the corrupt bytes are
        // not even reported as failed.
        loader->loadBytes(framesMovie(4));
        clock.runDue();
        QCOMPARE(failed.count(), 0);
        QCOMPARE(complete.count(), 1);
        QCOMPARE(loader->content()->totalFrames(), 4);

        loader->loadBytes(framesMovie(7));
        // The old content is gone as soon as a new load begins, before the clock has run.
        QVERIFY(!loader->content());
        // Unloading cancels the pending load; the count of 1 afterwards is still that of the
        // earlier movie.
        loader->unload();
        clock.advance(100);
        QCOMPARE(complete.count(), 1);
        QVERIFY(!loader->isLoaded());

        loader->loadBytes(framesMovie(7));
        // The loader dies with a load pending. There is nothing to compare: advancing the clock
        // must simply not reach into the deleted object.
        loader.reset();
        clock.advance(100);
    }

    void listenerMayDeleteTheLoader()
    {
        VirtualClock clock;
        // A raw pointer, because the progress listener deletes the loader and a smart pointer
        // would delete it again.
        auto *loader = IMovieLoader::create();
        bool completed = false;
        connect(loader, &IMovieLoader::progress, loader, [loader] { delete loader; });
        // The test object is the context here, so this connection does not depend on a listener
        // that dies with the loader. After progress has destroyed the sender, complete must not
        // follow.
        connect(loader, &IMovieLoader::complete, this, [&] { completed = true; });
        loader->loadBytes(framesMovie(3));
        clock.advance(100);
        QVERIFY(!completed);
    }
};

TOLMAREN_TEST_MAIN(TestMovieLoader)
#include "tst_movieloader.moc"
