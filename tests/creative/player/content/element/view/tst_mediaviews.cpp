/*
 * Plays the movie, photo and video views of a creative from JSON records, with a local service
 * that hands out the media and logs the requests. A typical slot has the factory build a view from
 * its record, puts it on an offscreen window, where it takes its media address, and then starts
 * and stops it as the playlist would. The movie loads as soon as it is shown, while photo and
 * video wait for their first start. Playing time comes from a virtual clock, but the downloads are
 * real and have to be waited for. The service is shared by all slots, and its answers, its log and
 * the loading queue are renewed before each one, so requests can be counted exactly.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/ContentPlayerElement.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/model/base/CreativePlayerVO.h"
#include "creative/player/content/element/view/MediaPlayer.h"
#include "creative/player/content/element/view/PhotoPlayer.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/SwfPlayer.h"
#include "creative/player/content/element/view/VideoPlayer.h"
#include "creative/player/content/element/view/components/movie/SwfDisplay.h"
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "platform/ui/ImageControl.h"
#include "platform/movie/IMovieClip.h"
#include "player/PlayFixture.h"
#include "player/components/ImageElement.h"
#include "player/components/VideoElement.h"
#include "player/components/VideoLoader.h"
#include "support/LogCapture.h"
#include "support/MovieBuilder.h"
#include "support/OffscreenWindow.h"
#include "support/ScriptedVideo.h"
#include "support/ScriptedVideoStream.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QSignalSpy>

#include <memory>

using namespace tolmaren::creative::player::content::element;
using model::base::CreativePlayerVO;
using model::base::CreativePlayerVOPtr;
using tolmaren::manager::LoaderManager;
using tolmaren::manager::ServerManager;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::MovieBuilder;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::VirtualClock;
using tolmaren::player::components::ImageElement;
using view::MediaPlayer;
using view::PhotoPlayer;
using view::PlayerViewFactory;
using view::SwfPlayer;
using view::VideoPlayer;
using tolmaren::player::components::VideoElement;
using tolmaren::test::ScriptedVideo;
using tolmaren::test::ScriptedVideoStream;
using Code = tolmaren::platform::video::StreamStatus::Code;
using view::base::CreativePlayer;
using view::components::SwfDisplay;

namespace {
// Path under which the service hands out media. It has to match what the views build from
// PLAYER_SERVER, which initTestCase points at the same service.
const QString MEDIA = QStringLiteral("/PlayerBackend/media/download/");

CreativePlayerVOPtr record(const QString &json)
{
    // Goes through the same creation from JSON as a served document, so keys left out of the text
    // get the record's own defaults.
    return CreativePlayerVO::createFromVO(tolmaren::test::json(json.toUtf8().constData()));
}

// A red 100 x 50 stage, compressed as served.
QByteArray redMovie(int frames = 600)
{
    // With 60 frames a second, the default 600 frames last ten seconds, long enough for a range
    // from second 2 to second 4. The loop writes one frame for each frame the header announces.
    MovieBuilder m;
    m.version(7).stage(100, 50).frameCount(frames).backgroundColor(0xFF0000);
    for (int i = 0; i < frames; ++i)
        m.showFrame();
    return m.end().buildCompressed();
}

void frames(VirtualClock &clock, int count)
{
    // Moves the clock by a number of frames at 60 a second. The division rounds down, so one more
    // millisecond makes sure the last frame is due: 30 frames give 501 ms, a single one 17 ms
    // instead of 16. The wider type keeps the product from overflowing.
    clock.advance(qint64(count) * 1000 / 60 + 1);
}
QByteArray yellowMovie()
{
    // Yellow, so that it can't be mistaken for the red photo next to it. Its 120 frames last two
    // seconds, which is shorter than the three-second turn it is used in.
    MovieBuilder m;
    m.version(8).stage(100, 50).frameCount(120).backgroundColor(0xFFFF00);
    for (int i = 0; i < 120; ++i)
        m.showFrame();
    return m.end().buildCompressed();
}

// A creative document around the JSON text of its root record.
QByteArray documentOf(const QString &rootRecord)
{
    // The root record is stored as a string, not as an object; the JSON writer escapes its quotes.
    const QJsonObject playerContent{{QStringLiteral("content"), rootRecord}};
    return QJsonDocument(QJsonObject{{QStringLiteral("playerContent"), playerContent}}).toJson(QJsonDocument::Compact);
}

// Every probed pixel inside the rectangle is red, every one outside it is
// not; the pixels on its edges are not probed.
QString redOnlyIn(const QImage &grab, const QRect &red)
{
    // Looks at every fourth pixel and returns a message about the first wrong one, or an empty
    // string. A band along the edge is left out because scaling may blend it: for a red area from
    // x = 20 to 179, the column at 20 is skipped, 24 must be red and 184 must not.
    for (int y = 0; y < grab.height(); y += 4) {
        for (int x = 0; x < grab.width(); x += 4) {
            const QColor c = grab.pixelColor(x, y);
            if (red.adjusted(1, 1, -1, -1).contains(x, y) && !(c.red() > 240 && c.green() < 16 && c.blue() < 16))
                return QStringLiteral("(%1, %2) is not red").arg(x).arg(y);
            // Outside the area only the red channel matters, so a dark background of another tint
            // passes.
            if (!red.adjusted(-1, -1, 1, 1).contains(x, y) && c.red() > 16)
                return QStringLiteral("(%1, %2) is red").arg(x).arg(y);
        }
    }
    return QString();
}
} // namespace

class TestMediaViews : public QObject
{
    Q_OBJECT

    FakeService service;
    std::unique_ptr<LoaderManager> queue;

    // A view of the record from the factory, put on the window's stage.
    std::unique_ptr<CreativePlayer> show(OffscreenWindow &window, const QString &json)
    {
        // The factory hands over a bare pointer, and the caller owns it. Slots create the window
        // before the view, so the view is destroyed first and is never left on a stage that is
        // gone.
        std::unique_ptr<CreativePlayer> view(PlayerViewFactory::instance().createPlayer(record(json)));
        if (view)
            window.add(view.get());
        return view;
    }

private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        // Set once for the run, before any view can ask for its skin.
        SkinnableComponent::setEngine(engine);
        QVERIFY(service.listen());
        ServerManager::PLAYER_SERVER = service.url(QStringLiteral("/PlayerBackend"));
    }
    void init()
    {
        // Answers and the request log start empty, so each count in a slot concerns that slot
        // alone, even where two of them used the same key.
        service.clearAnswers();
        service.clearRequests();
        // A new queue for every slot means that the checks for an empty queue speak only of the
        // slot's own downloads.
        queue = std::make_unique<LoaderManager>(false);
    }
    // Runs after a failed slot as well. The views are locals of the slot and are already gone when
    // the queue is deleted.
    void cleanup() { queue.reset(); }

    void mediaAddressOfAKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("segment"); // null: no address
        QTest::newRow("plain") << QStringLiteral("K") << QStringLiteral("K");
        QTest::newRow("uuid") << QStringLiteral("3f2a6c1e-0b1d-4c5e-9f00-1a2b3c4d5e6f.png")
                              << QStringLiteral("3f2a6c1e-0b1d-4c5e-9f00-1a2b3c4d5e6f.png");
        // Everything that could end or split a path segment is escaped, so the key remains one
        // segment: the space becomes %20, the slash %2F, the question mark %3F, the hash %23 and
        // the percent sign %25. Dots stay as they are.
        QTest::newRow("path and query characters") << QStringLiteral("a b/../c?d#e%")
                                                   << QStringLiteral("a%20b%2F..%2Fc%3Fd%23e%25");
        // Escaping can't help here, since dots are legal in a path and a segment of two dots means
        // the parent folder. Such a key gets no address at all.
        QTest::newRow("dot segment") << QStringLiteral("..") << QString();
        QTest::newRow("empty") << QStringLiteral("") << QString();
    }
    void mediaAddressOfAKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, segment);
        // The base address is optional and is checked first, since the addresses below are built
        // on it.
        QCOMPARE(MediaPlayer::MEDIA_URL().value_or(QString()), ServerManager::PLAYER_SERVER + QStringLiteral("/media/download/"));
        const std::optional<QString> address = MediaPlayer::mediaAddress(key);
        // Tested for null and not for empty, because only the null string stands for "no address"
        // in the table.
        if (segment.isNull())
            QVERIFY(!address);
        else
            QCOMPARE(address.value_or(QString()), service.url(MEDIA + segment));
    }

    void theFactoryBuildsTheMovieView()
    {
        const CreativePlayerVOPtr movie = record(QStringLiteral(R"({"objectType":"::SwfPlayerVO","mediaKey":"m"})"));
        std::unique_ptr<CreativePlayer> view(PlayerViewFactory::instance().createPlayer(movie));
        QVERIFY(dynamic_cast<SwfPlayer *>(view.get()));
        // Compares the shared pointers: the view holds the very record it was built from, not a
        // copy.
        QCOMPARE(view->modelElement(), movie);
        // Built, not shown: no skin and no download yet.
        QVERIFY(!view->skin());
        // Building a view must cost no traffic. Its download may begin only once it is on a stage.
        QCOMPARE(queue->items().size(), 0);
    }

    void aRecordWithoutMediaGetsNoAddress_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        // The %1 in each text is filled in later with the debug id of the view, which is known
        // only after the view exists.
        QTest::newRow("not a media record")
            << QStringLiteral(R"({"objectType":"::TextPlayerVO","text":"x"})")
            << QStringLiteral("[ERROR] [SwfPlayer#%1.set modelElement] model element is not MediaPlayerVO, ignoring");
        // The record is of the right type but has no key, and the message shows it as the word
        // null.
        QTest::newRow("no media key")
            << QStringLiteral(R"({"objectType":"::SwfPlayerVO"})")
            << QStringLiteral("[ERROR] [SwfPlayer#%1.set modelElement] no media address for the key null");
    }
    void aRecordWithoutMediaGetsNoAddress()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        // Capturing begins before the view is built, so nothing it logs is lost.
        LogCapture log;
        VirtualClock clock;
        OffscreenWindow window;
        // Built directly, because the factory picks the view from the record's type and would not
        // pair a text record with the movie view.
        SwfPlayer view;
        view.setModelElement(record(json));
        window.add(&view);
        // The skin and its display are still created; they just have no address and put nothing in
        // the queue.
        QVERIFY(view.swfDisplay());
        QVERIFY(view.swfDisplay()->url().isNull());
        QCOMPARE(queue->items().size(), 0);
        // Exactly one message: putting the view on the stage after setting the record must not
        // report the error again.
        QCOMPARE(log.count(text.arg(view.debugId)), 1);
    }

    void theMovieViewPlaysItsRecordsRange()
    {
        service.setAnswer(MEDIA + QStringLiteral("m1"), FakeService::Answer::ok(redMovie()));
        VirtualClock clock;
        OffscreenWindow window;
        // The record asks for seconds 2 to 4 and for no fitting, so each of the three settings
        // differs from what a display without a record would have.
        auto view = show(window, QStringLiteral(
            R"({"objectType":"::SwfPlayerVO","mediaKey":"m1","left":0,"top":0,"width":100,"height":50,"start":2,"end":4,"keepAspectRatio":false})"));
        // The static cast relies on the factory's choice of view, which an earlier slot checks
        // with a dynamic cast.
        SwfDisplay *display = static_cast<SwfPlayer *>(view.get())->swfDisplay();
        QVERIFY(display);
        // The range and the fitting came before the address: one download,
        // started at once, before the element's first start.
        QVERIFY(!display->keepAspectRatio());
        QCOMPARE(display->playStart(), 2.0);
        QCOMPARE(display->playEnd(), 4.0);
        QCOMPARE(display->url(), service.url(MEDIA + QStringLiteral("m1")));
        QVERIFY(waitFor(clock, [&] { return display->isLoaded(); }));
        // Work that loading put on the clock is run now, so that the range is applied before the
        // frames are read.
        clock.runDue();
        // Seconds become frames at 60 a second: the end at 4 is frame 240, and the start at 2 has
        // put the movie on frame 120.
        QCOMPARE(display->playEndFrame(), 240);
        QCOMPARE(display->movie()->currentFrame(), 120);

        // Each turn: a start plays on, a stop returns to frame 1.
        for (int turn = 0; turn < 3; ++turn) {
            // The first turn goes on from the start of the range, the later ones from frame 1,
            // because a stop goes back to frame 1 and not to the range's start.
            view->start();
            frames(clock, 30);
            QVERIFY(display->movie()->isPlaying());
            view->stop();
            QCOMPARE(display->movie()->currentFrame(), 1);
            QVERIFY(!display->movie()->isPlaying());
        }
        view->start();
        frames(clock, 30);
        // Counted from the stop: frame 1 plus 30 frames is 31. Had the start jumped to the range
        // again, this would be about 150.
        QCOMPARE(display->movie()->currentFrame(), 31);
        QCOMPARE(service.requestCount(MEDIA + QStringLiteral("m1")), 1);

        // A destroyed view has to leave the queue, or the queue would keep an entry for an element
        // that is no longer there.
        view->destroyPlayer();
        QCOMPARE(queue->items().size(), 0);
    }

    // The movie's red stage, grabbed where the record places the element.
    void theMovieShowsWhereItsRecordPlacesIt_data()
    {
        QTest::addColumn<QString>("aspect");
        QTest::addColumn<QRect>("red");
        // A 100 x 50 stage in a 160 x 160 element at (20, 30).
        QTest::newRow("stretched") << QStringLiteral(R"(,"keepAspectRatio":false)") << QRect(20, 30, 160, 160);
        // The scale is the smaller of 160 / 100 and 160 / 50, thus 1.6, which gives 160 x 80. The
        // 80 pixels left over are split in two, so the red begins at y = 30 + 40 = 70.
        QTest::newRow("fitted by default") << QString() << QRect(20, 70, 160, 80);
    }
    void theMovieShowsWhereItsRecordPlacesIt()
    {
        QFETCH(QString, aspect);
        QFETCH(QRect, red);
        // Two frames are enough, since only the background colour is looked at and the view is
        // never started.
        service.setAnswer(MEDIA + QStringLiteral("m2"), FakeService::Answer::ok(redMovie(2)));
        VirtualClock clock;
        OffscreenWindow window(240, 240);
        // The row's extra key goes in at the %1 before the closing brace and brings its own comma,
        // so an empty string leaves valid JSON.
        auto view = show(window, QStringLiteral(R"({"objectType":"::SwfPlayerVO","mediaKey":"m2","left":20,"top":30,"width":160,"height":160%1})").arg(aspect));
        SwfDisplay *display = static_cast<SwfPlayer *>(view.get())->swfDisplay();
        QVERIFY(waitFor(clock, [&] { return display->isLoaded(); }));
        const QString wrong = redOnlyIn(window.grab(), red);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void theFactoryBuildsThePhotoView()
    {
        // The photo view follows the same rule as the movie view: building it creates no skin and
        // queues nothing.
        const CreativePlayerVOPtr photo = record(QStringLiteral(R"({"objectType":"::PhotoPlayerVO","mediaKey":"p"})"));
        std::unique_ptr<CreativePlayer> view(PlayerViewFactory::instance().createPlayer(photo));
        QVERIFY(dynamic_cast<PhotoPlayer *>(view.get()));
        QVERIFY(!view->skin());
        QCOMPARE(queue->items().size(), 0);
    }

    // A 64 x 32 red picture in a 160 x 160 element at (20, 30).
    void thePhotoShowsWhereItsRecordPlacesIt_data()
    {
        QTest::addColumn<QString>("aspect");
        QTest::addColumn<QRect>("red");
        QTest::addColumn<QString>("scaleMode");
        QTest::newRow("stretched") << QStringLiteral(R"(,"keepAspectRatio":false)") << QRect(20, 30, 160, 160) << QStringLiteral("stretch");
        // 64 x 32 grows by the smaller of 160 / 64 and 160 / 32, thus 2.5, to 160 x 80, centred at
        // y = 70. Leaving the key out and setting it to true must give the same result.
        QTest::newRow("letterboxed by default") << QString() << QRect(20, 70, 160, 80) << QStringLiteral("letterbox");
        QTest::newRow("letterboxed") << QStringLiteral(R"(,"keepAspectRatio":true)") << QRect(20, 70, 160, 80) << QStringLiteral("letterbox");
    }
    void thePhotoShowsWhereItsRecordPlacesIt()
    {
        QFETCH(QString, aspect);
        QFETCH(QRect, red);
        QFETCH(QString, scaleMode);
        service.setAnswer(MEDIA + QStringLiteral("p1"), FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::red), "image/png"));
        VirtualClock clock;
        OffscreenWindow window(240, 240);
        auto view = show(window, QStringLiteral(R"({"objectType":"::PhotoPlayerVO","mediaKey":"p1","left":20,"top":30,"width":160,"height":160%1})").arg(aspect));
        ImageElement *image = static_cast<PhotoPlayer *>(view.get())->imageElement();
        QVERIFY(image);
        // The image element can time itself, as it does when it stands in a playlist alone. Inside
        // a creative that has to be off, or it would announce turns of its own.
        QVERIFY(image->disableDuration());
        QCOMPARE(image->imageContainer()->scaleMode(), scaleMode);
        QCOMPARE(image->url(), service.url(MEDIA + QStringLiteral("p1")));
        // Held until the element's first start.
        QTest::qWait(20);
        // Checked after a short real wait, because a request sent too early would need a moment to
        // reach the service.
        QCOMPARE(service.requestCount(MEDIA + QStringLiteral("p1")), 0);
        // Selected first and then started, the order in which the playlist brings an element to
        // its turn.
        view->setSelected(true);
        view->start();
        QVERIFY(waitFor(clock, [&] { return image->isLoaded(); }));
        const QString wrong = redOnlyIn(window.grab(), red);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void thePhotoIsDownloadedOnceAcrossTurns()
    {
        service.setAnswer(MEDIA + QStringLiteral("p2"), FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::red), "image/png"));
        VirtualClock clock;
        OffscreenWindow window;
        auto view = show(window, QStringLiteral(R"({"objectType":"::PhotoPlayerVO","mediaKey":"p2","width":100,"height":100})"));
        ImageElement *image = static_cast<PhotoPlayer *>(view.get())->imageElement();
        // The spies are attached before the first start, so any signal about a duration is caught
        // from the beginning.
        QSignalSpy started(image, &ImageElement::startDurationPlay);
        QSignalSpy finished(image, &ImageElement::finishDurationPlay);
        view->setSelected(true);
        view->start();
        QVERIFY(waitFor(clock, [&] { return image->isLoaded(); }));
        // Each round is a full turn: ten seconds of play, a stop, a change of selection and a new
        // start. The picture has to stay loaded throughout, so it is checked straight after the
        // start, without waiting.
        for (int turn = 0; turn < 3; ++turn) {
            clock.advance(10000);
            view->stop();
            view->setSelected(false);
            view->setSelected(true);
            view->start();
            QVERIFY(image->isLoaded());
        }
        // Gives a needless second request the real time it would need to appear in the log.
        QTest::qWait(20);
        // One request for four starts.
        QCOMPARE(service.requestCount(MEDIA + QStringLiteral("p2")), 1);
        // Its own duration is off: the creative's turn is the only one.
        QCOMPARE(started.count() + finished.count(), 0);
        view->destroyPlayer();
        QCOMPARE(queue->items().size(), 0);
    }

    void aFailedPhotoIsFetchedAgainAtTheNextStart()
    {
        LogCapture log;
        // The first answer is a server error; the second one is set later, under the same address.
        service.setAnswer(MEDIA + QStringLiteral("p3"), FakeService::Answer::withStatus(500));
        VirtualClock clock;
        OffscreenWindow window;
        auto view = show(window, QStringLiteral(R"({"objectType":"::PhotoPlayerVO","mediaKey":"p3","width":100,"height":100})"));
        ImageElement *image = static_cast<PhotoPlayer *>(view.get())->imageElement();
        QSignalSpy finished(image, &ImageElement::finishDurationPlay);
        view->setSelected(true);
        view->start();
        // Waits for the logged error and not for the request, because the view must have taken in
        // the failure before the answer is exchanged.
        QVERIFY(waitFor(clock, [&] { return log.contains(QStringLiteral(".onIOError] ")); }));
        // A failed picture doesn't end the turn; the creative goes on showing its other elements
        // for its own duration.
        QCOMPARE(finished.count(), 0);
        service.setAnswer(MEDIA + QStringLiteral("p3"), FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::red), "image/png"));
        view->stop();
        // Only a new start asks again. An element that has its picture keeps it, one that failed
        // tries once more.
        view->start();
        QVERIFY(waitFor(clock, [&] { return image->isLoaded(); }));
        // One request that failed and one that worked, so there was no attempt on its own in
        // between.
        QCOMPARE(service.requestCount(MEDIA + QStringLiteral("p3")), 2);
    }

    void theFactoryBuildsTheVideoView()
    {
        // As with the other two views, building the video view leaves the service and the queue
        // alone.
        const CreativePlayerVOPtr video = record(QStringLiteral(R"({"objectType":"::VideoPlayerVO","mediaKey":"v"})"));
        std::unique_ptr<CreativePlayer> view(PlayerViewFactory::instance().createPlayer(video));
        QVERIFY(dynamic_cast<VideoPlayer *>(view.get()));
        QVERIFY(!view->skin());
        QCOMPARE(queue->items().size(), 0);
    }

    void theVideoViewTakesItsRecord_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("volume");
        QTest::addColumn<bool>("keepAspectRatio");
        // The record gives the volume in percent and the element takes a fraction, so 50 becomes
        // 0.5.
        QTest::newRow("range, volume, stretched") << QStringLiteral(R"(,"start":5,"end":12,"soundVolume":50,"keepAspectRatio":false)")
                                                  << 5.0 << 12.0 << 0.5 << false;
        // NaN marks a value that was not set: no end means play to the end of the file, and no
        // volume leaves the sound as it is. The start has a real default of 0.
        QTest::newRow("defaults") << QString() << 0.0 << qQNaN() << qQNaN() << true;
    }
    void theVideoViewTakesItsRecord()
    {
        QFETCH(QString, keys);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, volume);
        QFETCH(bool, keepAspectRatio);
        const QString path = MEDIA + QStringLiteral("v1");
        // The bytes are no real video. They only serve to count downloads, since playback is
        // scripted.
        service.setAnswer(path, FakeService::Answer::ok(QByteArray(4096, 'v'), "video/mp4"));
        VirtualClock clock;
        // Takes the place of the real video connection: the slot sends the status codes and the
        // metadata itself and reads back the calls the element made. It has to exist before the
        // first start opens a connection.
        ScriptedVideo scripted;
        OffscreenWindow window;
        auto view = show(window, QStringLiteral(R"({"objectType":"::VideoPlayerVO","mediaKey":"v1","width":160,"height":120%1})").arg(keys));
        VideoElement *video = static_cast<VideoPlayer *>(view.get())->videoElement();
        QVERIFY(video);
        QVERIFY(video->disableDuration());
        QCOMPARE(video->videoContainer()->keepAspectRatio(), keepAspectRatio);
        QCOMPARE(video->start(), start);
        // NaN is unequal even to itself, so both sides are first compared on whether they are set
        // at all, and the numbers only if they are.
        QCOMPARE(std::isnan(video->end()), std::isnan(end));
        if (!std::isnan(end))
            QCOMPARE(video->end(), end);
        QCOMPARE(std::isnan(video->soundVolume()), std::isnan(volume));
        if (!std::isnan(volume))
            QCOMPARE(video->soundVolume(), volume);
        QCOMPARE(video->url(), service.url(path));
        // Held until the element's first start.
        QTest::qWait(20);
        QCOMPARE(service.requestCount(path), 0);
        // Neither the file nor the stream is touched before the first start, so a creative waiting
        // for its turn opens nothing.
        QCOMPARE(scripted.connectionCount(), 0);

        QSignalSpy started(video, &VideoElement::startDurationPlay);
        QSignalSpy finished(video, &VideoElement::finishDurationPlay);
        view->setSelected(true);
        view->start();
        ScriptedVideoStream *stream = scripted.stream();
        QVERIFY(stream);
        // The stream is given the address of the same file the queue downloads.
        QCOMPARE(stream->count(QStringLiteral("play ") + service.url(path)), 1);
        // The call is expected only where the record sets a volume; 50 percent arrives as 0.5.
        if (!std::isnan(volume))
            QVERIFY(stream->calls.contains(QStringLiteral("volume 0.5")));
        QVERIFY(waitFor(clock, [&] { return service.requestCount(path) == 1; }));
        // The element counts as loaded after the stream reports its start and its metadata has
        // come in, and the work this leaves on the clock has run.
        stream->notify(Code::PlayStart);
        stream->sendMetadata(20, 320, 240);
        clock.runDue();
        QVERIFY(video->isLoaded());

        // Later turns pause and resume the same stream; the file is fetched once.
        for (int turn = 0; turn < 3; ++turn) {
            clock.advance(4000);
            // The call log is emptied in every turn, otherwise a pause or resume from the turn
            // before would satisfy the checks.
            stream->clearCalls();
            view->stop();
            QVERIFY(stream->calls.contains(QStringLiteral("pause")));
            view->start();
            QVERIFY(stream->calls.contains(QStringLiteral("resume")));
        }
        QTest::qWait(20);
        // The later starts went through resume, so there is still the one connection from the
        // first.
        QCOMPARE(scripted.connectionCount(), 1);
        QCOMPARE(service.requestCount(path), 1);
        // As with the photo, the element's own duration stays silent in every turn.
        QCOMPARE(started.count() + finished.count(), 0);
        view->destroyPlayer();
        QCOMPARE(queue->items().size(), 0);
    }

    // The content element replays the same views at every turn: each media
    // file is fetched once, and the movie starts each turn at frame 1.
    void aCreativeFetchesEachMediaFileOnce()
    {
        const QString document = QStringLiteral("/PlayerBackend/creative/getcontent/9.cnt");
        // The photo fills the upper left quarter of the 400 x 300 stage and the movie the lower
        // right one. Both are stretched, so their colours reach the edges.
        service.setAnswer(document, FakeService::Answer::json(documentOf(QStringLiteral(
            R"({"objectType":"::CreativeRootPlayerVO","width":400,"height":300,"children":[
                {"objectType":"::PhotoPlayerVO","mediaKey":"c-photo","left":0,"top":0,"width":200,"height":150,"keepAspectRatio":false},
                {"objectType":"::SwfPlayerVO","mediaKey":"c-movie","left":200,"top":150,"width":200,"height":150,"keepAspectRatio":false}]})"))));
        service.setAnswer(MEDIA + QStringLiteral("c-photo"), FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::red), "image/png"));
        service.setAnswer(MEDIA + QStringLiteral("c-movie"), FakeService::Answer::ok(yellowMovie()));
        VirtualClock clock;
        OffscreenWindow window(400, 300);
        auto item = std::make_shared<tolmaren::player::model::PlaylistItemVO>();
        item->creativeKey = QStringLiteral("9.cnt");
        // In seconds: a turn ends after 3000 ms on the virtual clock.
        item->duration = 3;
        tolmaren::creative::player::content::ContentPlayerElement content;
        // Attached before startPlay, so the first start is counted along with the later ones.
        QSignalSpy started(&content, &tolmaren::creative::player::content::ContentPlayerElement::startDurationPlay);
        QSignalSpy finished(&content, &tolmaren::creative::player::content::ContentPlayerElement::finishDurationPlay);
        content.setPlaylistItem(item);
        content.setUrl(service.url(document));
        window.add(&content);
        content.setWidth(400);
        content.setHeight(300);
        content.setSelected(true);
        content.startPlay();
        QVERIFY(waitFor(clock, [&] { return started.count() == 1; }));
        // Views are numbered in the order of the children in the document: photo first, then
        // movie.
        auto *photo = qobject_cast<PhotoPlayer *>(content.rootPlayer()->getPlayerAt(0));
        auto *movie = qobject_cast<SwfPlayer *>(content.rootPlayer()->getPlayerAt(1));
        QVERIFY(photo && movie);
        // The turn can begin before the media are in, so both downloads are waited for separately
        // before the grab.
        QVERIFY(waitFor(clock, [&] { return photo->imageElement()->isLoaded() && movie->swfDisplay()->isLoaded(); }));
        clock.runDue();
        const QImage grab = window.grab();
        // The probes are the centres of three quarters: (100, 75) in the photo, (300, 225) in the
        // movie, and (300, 75) in the empty upper right, which stays black.
        QCOMPARE(grab.pixelColor(100, 75), QColor(Qt::red));
        QCOMPARE(grab.pixelColor(300, 225), QColor(Qt::yellow));
        QCOMPARE(grab.pixelColor(300, 75), QColor(Qt::black));

        for (int turn = 1; turn <= 3; ++turn) {
            // After one second the movie, two seconds long, is about halfway, so it can't be on
            // frame 1 by having run out or started over.
            clock.advance(1000);
            QVERIFY(movie->swfDisplay()->movie()->currentFrame() > 1);
            clock.advance(2000);
            // 1000 and 2000 ms make up the three seconds of the turn. Its end stops the views,
            // which sends the movie back to frame 1.
            QCOMPARE(finished.count(), turn);
            QCOMPARE(movie->swfDisplay()->movie()->currentFrame(), 1);
            content.startPlay();
            // Compared without waiting: the document and the views are kept, so a later turn
            // starts within the call.
            QCOMPARE(started.count(), turn + 1);
            QVERIFY(movie->swfDisplay()->isPlaying());
        }
        QTest::qWait(20);
        // Four starts, one document. The views are used again, which is also why each media file
        // is fetched only once.
        QCOMPARE(service.requestCount(document), 1);
        QCOMPARE(service.requestCount(MEDIA + QStringLiteral("c-photo")), 1);
        QCOMPARE(service.requestCount(MEDIA + QStringLiteral("c-movie")), 1);
        // Finalizing the content ends its views too, and that removes their entries from the
        // queue.
        content.finalize();
        QCOMPARE(queue->items().size(), 0);
    }
};

// Supplies main; the moc output follows because the test class is declared in this source file.
TOLMAREN_TEST_MAIN(TestMediaViews)
#include "tst_mediaviews.moc"
