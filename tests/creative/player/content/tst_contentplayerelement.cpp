/*
 * Plays the playlist's creative element from the load of its document to the end of its turn,
 * against a service on loopback. Two kinds of time are kept apart: replies arrive through the real
 * event loop and are waited for, while durations, error pauses and clock ticks move with
 * clock.advance(). The usual order is clock, loader queue, service answers, Fixture, then
 * startPlay(). What is compared afterwards is the order of the start and finish announcements, the
 * number of requests and the skin's state.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/ContentPlayerElement.h"
#include "creative/player/content/element/model/CreativeRootPlayerVO.h"
#include "creative/player/content/element/view/ClockPlayer.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/SlideshowPlayer.h"
#include "creative/player/content/element/view/TextPlayer.h"
#include "creative/player/content/element/view/TextSimplePlayer.h"
#include "creative/player/content/element/view/ViewProbes.h"
#include "creative/player/content/model/ContentElementVO.h"
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "platform/net/DownloadItem.h"
#include "platform/ui/SkinnableComponent.h"
#include "player/PlayFixture.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/view/ScreenPlayer.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/TextGrab.h"
#include "support/fakeservice/FakeService.h"
#include "utils/CacheUtil.h"

#include <QQmlEngine>
#include <QSignalSpy>

#include <limits>

using tolmaren::creative::player::content::ContentPlayerElement;
using tolmaren::creative::player::content::element::model::CreativeRootPlayerVO;
using tolmaren::creative::player::content::element::view::CreativeRootPlayer;
using tolmaren::creative::player::content::model::ContentElementVO;
using tolmaren::manager::LoaderManager;
using tolmaren::manager::ServerManager;
using tolmaren::platform::DownloadItem;
using tolmaren::platform::SkinnableComponent;
using tolmaren::player::model::PlaylistItemVO;
using tolmaren::player::model::PlaylistItemVOPtr;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;

namespace {
// Real milliseconds, the upper limit for whatever comes through the event loop. Advancing the
// virtual clock does not shorten it.
constexpr int IO_WAIT = 15000;
// KEY is the last part of DOCUMENT and the two have to stay in step: the play loop tests hand the
// playlist the key and count the requests at the path.
const QString KEY = QStringLiteral("5.cnt");
const QString DOCUMENT = QStringLiteral("/PlayerBackend/creative/getcontent/5.cnt");

// A creative document around the JSON text of its root record.
QByteArray documentOf(const QByteArray &rootRecord)
{
    // The record is stored as a string, not as an object, so it is escaped here and parsed a
    // second time by the element. A faulty record therefore still gives a valid outer document.
    QJsonObject playerContent{{QStringLiteral("content"), QString::fromUtf8(rootRecord)}};
    return QJsonDocument(QJsonObject{{QStringLiteral("playerContent"), playerContent}}).toJson(QJsonDocument::Compact);
}

// The size of 800 x 600 serves as a mark: tests compare it to tell that this document, and not the
// empty layout or another copy, is on show.
const QByteArray GOOD_ROOT = R"({"objectType":"::CreativeRootPlayerVO","width":800,"height":600,
    "backgroundFill":{"objectType":"SolidColor","color":255}})";

// The duration is in seconds, and NaN stands for an item without one.
PlaylistItemVOPtr itemOf(double duration)
{
    auto item = std::make_shared<PlaylistItemVO>();
    item->creativeKey = KEY;
    item->duration = duration;
    return item;
}

// Where a point of the root view lands in the element, rounded to 1/1000 px.
QPointF placed(QQuickItem *root, QQuickItem *element, QPointF p)
{
    const QPointF q = root->mapToItem(element, p);
    // Scaling leaves small floating-point remainders; with three decimals the result can be
    // compared with whole pixels.
    return QPointF(std::round(q.x() * 1000) / 1000, std::round(q.y() * 1000) / 1000);
}

// Pixels of the grab within tolerance of the colour, inside or outside a box.
int pixelsNear(const QImage &grab, const QColor &c, const QRect &box, bool inside)
{
    // All three channels have to differ by less than 40. For red, (216,39,39) counts and
    // (215,39,39) does not, its red being exactly 40 away.
    int n = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x) {
            // One condition serves both directions: with inside true it skips pixels outside the
            // box, with inside false those within it.
            if (box.contains(x, y) != inside)
                continue;
            const QColor p = grab.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 && std::abs(p.blue() - c.blue()) < 40)
                ++n;
        }
    return n;
}

QRect sceneRect(QQuickItem *item)
{
    // Both corners are mapped, so the scale of the parents is included: a 150 x 40 box at 10,10
    // under a scale of 2 becomes 300 x 80 at 20,20. Fractions are widened to the enclosing whole
    // pixels.
    return QRectF(item->mapToScene(QPointF(0, 0)), item->mapToScene(QPointF(item->width(), item->height()))).toAlignedRect();
}

// What the element announced, in order.
struct Announcements {
    // The connections capture this and have no context object, so the recorder has to live as long
    // as the element can still announce something.
    explicit Announcements(ContentPlayerElement &e)
    {
        QObject::connect(&e, &ContentPlayerElement::startDurationPlay, [this] { seen << QStringLiteral("start"); });
        QObject::connect(&e, &ContentPlayerElement::finishDurationPlay, [this] { seen << QStringLiteral("finish"); });
    }
    int count(const QString &what) const { return int(seen.count(what)); }
    QStringList seen;
};

// An element as the playlist builds it, on a stage of its own.
struct Fixture {
    // An item passed in replaces the one made from the duration, and then the duration argument is
    // not used.
    explicit Fixture(const QString &url, double duration = std::numeric_limits<double>::quiet_NaN(),
                     PlaylistItemVOPtr item = nullptr, QSize stage = QSize(1280, 1024))
        : window(stage.width(), stage.height())
    {
        element = std::make_unique<ContentPlayerElement>();
        // The recorder is connected before the element gets its item and address, so no
        // announcement can be missed.
        announced = std::make_unique<Announcements>(*element);
        element->setPlaylistItem(item ? item : itemOf(duration));
        element->setUrl(url);
        element->setShowLoading(true);
        window.add(element.get());
        element->setWidth(stage.width());
        element->setHeight(stage.height());
        // The element is selected but not started. Setting the address alone makes no request; the
        // load waits for startPlay().
        element->setSelected(true);
    }
    ~Fixture()
    {
        // Runs before the members are destroyed, so the recorder and the window still exist while
        // the element shuts down. The check covers a test that has already released the element
        // itself.
        if (element)
            element->finalize();
    }
    // Gives an empty text while there is no skin, so a comparison fails instead of reading through
    // a null pointer.
    QString state() const { return element->skin() ? element->skin()->state() : QString(); }
    // Waits in real time for the load to end: network replies come from the
    // event loop, not from virtual time.
    bool waitFor(const QString &what, int count = 1) const
    {
        // "error" is a state of the skin and is never announced, so it has its own branch and
        // ignores the count. Counts include earlier turns: waiting for "start" returns at once if
        // one is already in the list.
        return QTest::qWaitFor([&] { return announced->count(what) >= count || (what == "error" && state() == "error"); },
                               IO_WAIT);
    }
    bool waitForError() const { return waitFor(QStringLiteral("error")); }

    // Members are destroyed in reverse order, so the window, declared first, outlasts the element
    // shown in it.
    OffscreenWindow window;
    std::unique_ptr<ContentPlayerElement> element;
    std::unique_ptr<Announcements> announced;
};
} // namespace

class TestContentPlayerElement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The engine has to be set before the first element is built, since the skins are created
        // with it. As a child of the test object it lasts for the whole run.
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
        QVERIFY(service.listen());
        // The encrypted port is needed by securityErrorIsNeverRetried() alone.
        QVERIFY(service.listenTls());
        tolmaren::test::registerProbes();
    }

    void init()
    {
        // The service is shared by all tests, and they compare exact request counts, so each row
        // has to start from zero.
        service.clearAnswers();
        service.clearRequests();
        // Addresses built from a key begin with this static value; a picture with the key 101.png
        // is then asked for at /PlayerBackend/creative/get/101.png on the fake service.
        ServerManager::PLAYER_SERVER = service.url(QStringLiteral("/PlayerBackend"));
        folder = std::make_unique<TempUserFolder>();
        tolmaren::test::journal().clear();
    }

    void cleanup()
    {
        // The queue goes first, while the user folder it worked with still exists.
        queue.reset();
        folder.reset();
    }

    // The document is fetched once; every turn counts max(duration, 3 s).
    void playsTheDurationEveryTurn_data()
    {
        // The first column is in seconds as in the item, the second the expected turn in
        // milliseconds. 2 s is raised to 3000, 10 s stays 10000.
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("counted");
        QTest::newRow("none") << std::numeric_limits<double>::quiet_NaN() << 3000;
        QTest::newRow("2 s") << 2.0 << 3000;
        QTest::newRow("3 s") << 3.0 << 3000;
        QTest::newRow("10 s") << 10.0 << 10000;
    }

    void playsTheDurationEveryTurn()
    {
        QFETCH(double, duration);
        QFETCH(int, counted);
        VirtualClock clock;
        queue = std::make_unique<LoaderManager>(false);
        service.setAnswer(DOCUMENT, FakeService::Answer::json(documentOf(GOOD_ROOT)));
        Fixture f(service.url(DOCUMENT), duration);
        QCOMPARE(f.state(), QStringLiteral("loading"));
        // Having an address puts the element in its loading state, but nothing is requested before
        // the first turn.
        QCOMPARE(service.requestCount(), 0);

        for (int turn = 0; turn < 3; ++turn) {
            f.element->startPlay();
            if (turn == 0) {
                // Nothing is announced before the document has parsed.
                QVERIFY(f.announced->seen.isEmpty());
                QVERIFY(f.waitFor("start"));
                QCOMPARE(f.state(), QStringLiteral("normal"));
                QCOMPARE(f.element->rootPlayer()->size(), QSizeF(800, 600));
            }
            // From the second turn on this is checked without a wait: with the document already
            // there, startPlay() announces the start before it returns.
            QCOMPARE(f.announced->count("start"), turn + 1);
            // Stopping one millisecond short and then adding it pins the end exactly: for 2 s
            // there is no finish at 2999 and one at 3000.
            clock.advance(counted - 1);
            QCOMPARE(f.announced->count("finish"), turn);
            clock.advance(1);
            QCOMPARE(f.announced->count("finish"), turn + 1);
        }
        QCOMPARE(service.requestCount(DOCUMENT), 1);
        // The total equals the count for the document, so nothing else was asked for either.
        QCOMPARE(service.requestCount(), 1);
    }

    // In the play loop, between two pictures: the document and its photo are
    // fetched at the item's first turn only, and each turn lasts
    // max(duration, 3 s).
    void playsInTheLoopBetweenPictures()
    {
        using tolmaren::player::components::ScreenPlayerPlaylist;
        VirtualClock clock;
        queue = std::make_unique<LoaderManager>(false);
        const QString picture1 = QStringLiteral("/PlayerBackend/creative/get/101.png");
        const QString picture2 = QStringLiteral("/PlayerBackend/creative/get/102.png");
        // Each picture and the photo has a colour of its own, so a single pixel tells which of
        // them is on screen.
        service.setAnswer(picture1, FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::red), "image/png"));
        service.setAnswer(picture2, FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::blue), "image/png"));
        const QString photo = QStringLiteral("/PlayerBackend/media/download/photo-1");
        service.setAnswer(photo, FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::green), "image/png"));
        service.setAnswer(DOCUMENT, FakeService::Answer::json(documentOf(R"({"objectType":"::CreativeRootPlayerVO",
            "width":200,"height":100,"children":[{"objectType":"::TextSimplePlayerVO","width":100,"height":50,"text":"Hello"},
            {"objectType":"::ClockPlayerVO","top":50,"width":100,"height":50},
            {"objectType":"::PhotoPlayerVO","left":100,"width":100,"height":100,"mediaKey":"photo-1","keepAspectRatio":false}]})")));

        // The window has the size of the layout, so the scale is 1 and the pixel at 150,50 is the
        // middle of the photo, which fills the right half.
        OffscreenWindow window(200, 100);
        tolmaren::player::view::ScreenPlayer player;
        player.setSize(QSizeF(200, 100));
        window.add(&player);
        ScreenPlayerPlaylist *playlist = player.screenPlayerPlaylist();
        // Counts the starts of all three items together. In round r the first picture brings the
        // count to 3r + 1, the creative to 3r + 2 and the second picture to 3r + 3.
        QSignalSpy started(playlist, &ScreenPlayerPlaylist::startDurationPlay);
        const auto selectedKey = [&] { return player.selectedItem() ? player.selectedItem()->creativeKey : QString(); };
        const auto waitForStarts = [&](int n) { return QTest::qWaitFor([&] { return started.count() >= n; }, IO_WAIT); };
        tolmaren::player::model::PlaylistItemList items;
        // Every item gets 2 s. The pictures are stepped over after 2000 ms, but the creative stays
        // for 3000 because of its minimum.
        for (const char *key : {"101.png", "5.cnt", "102.png"})
            items << tolmaren::test::item(tolmaren::test::itemObject(QString::fromLatin1(key), 2));
        player.setPlaylistItems(items);
        player.startPlay();

        // The second round is what proves the reuse: the four requests counted at the end are
        // those of the first round.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(waitForStarts(3 * round + 1));
            QCOMPARE(selectedKey(), QStringLiteral("101.png"));
            clock.advance(2000);
            QCOMPARE(selectedKey(), KEY);
            QVERIFY(waitForStarts(3 * round + 2));
            auto *content = qobject_cast<ContentPlayerElement *>(playlist->selectedItem());
            QVERIFY(content);
            // The size comes from the child's record, so the tree was already built when the start
            // was announced.
            QCOMPARE(content->rootPlayer()->getPlayerAt(0)->size(), QSizeF(100, 50));
            // Faded in, with its photo.
            clock.advance(1500);
            // The photo arrives in real time while the virtual clock stands at 1500 ms of the
            // turn, so this wait uses up none of it. 1500 + 1499 + 1 make the 3000 ms.
            QTRY_VERIFY_WITH_TIMEOUT(window.pixelIs(150, 50, Qt::green), IO_WAIT);
            clock.advance(1499);
            QCOMPARE(selectedKey(), KEY);
            clock.advance(1);
            QCOMPARE(selectedKey(), QStringLiteral("102.png"));
            QVERIFY(waitForStarts(3 * round + 3));
            clock.advance(2000);
        }
        QCOMPARE(service.requestCount(DOCUMENT), 1);
        QCOMPARE(service.requestCount(photo), 1);
        QCOMPARE(service.requestCount(picture1), 1);
        QCOMPARE(service.requestCount(picture2), 1);
        QCOMPARE(service.requestCount(), 4);
        player.destroy();
    }

    // A slide show in the creative: its first slide lasts its own duration
    // from the start the element announces, at every turn.
    void aSlideShowCountsFromTheStartOfEachTurn()
    {
        using tolmaren::creative::player::content::element::view::SlideshowPlayer;
        VirtualClock clock;
        queue = std::make_unique<LoaderManager>(false);
        // The placeholder is the slide's own duration in seconds. replace() changes the array in
        // place, so each slide below is made from a copy.
        const QByteArray slide = R"({"objectType":"::TextSimplePlayerVO","width":100,"height":100,"timelineDuration":%1})";
        service.setAnswer(DOCUMENT, FakeService::Answer::json(documentOf(R"({"objectType":"::CreativeRootPlayerVO",
            "width":200,"height":100,"children":[{"objectType":"::SlideshowPlayerVO","width":100,"height":100,"children":[)"
            + QByteArray(slide).replace("%1", "3") + ',' + QByteArray(slide).replace("%1", "4") + "]}]}")));
        Fixture f(service.url(DOCUMENT), 10);
        qint64 startedAt = -1;
        QList<qint64> changes;
        // Times are kept relative to the announced start, so the same list is expected at every
        // turn, however far the clock has moved.
        QObject::connect(f.element.get(), &ContentPlayerElement::startDurationPlay, [&] { startedAt = clock.now(); });
        for (int turn = 0; turn < 3; ++turn) {
            f.element->startPlay();
            if (turn == 0) {
                QVERIFY(f.waitFor("start"));
                auto *slides = qobject_cast<SlideshowPlayer *>(f.element->rootPlayer()->getPlayerAt(0));
                QVERIFY(slides);
                // Connected at the first turn only. The views are kept from turn to turn, and a
                // second connection would record every change twice.
                QObject::connect(slides, &SlideshowPlayer::change, [&] { changes << clock.now() - startedAt; });
            }
            // The first change is still to come at this point: it fires inside advance(), before
            // any time has passed, and is recorded as 0.
            changes.clear();
            clock.advance(10000);
            // The slides last 3 s and 4 s, so the second comes at 3000 and the first returns at
            // 7000. Its next end would fall at 10000, where the turn is over.
            QCOMPARE(changes, (QList<qint64>{0, 3000, 7000}));
            QCOMPARE(f.announced->count("finish"), turn + 1);
        }
    }

    // With the file cache on, the document that failed is not kept there:
    // the next turn asks the network again.
    void brokenDocumentShowsItsErrorThenFetchesAgain_data()
    {
        // The reason is the part of the message to look for; the start of the message is the same
        // in every row and is checked in the test.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("fileCache");
        QTest::newRow("not json") << QByteArray("{nope") << QString() << false;
        QTest::newRow("no playerContent") << QByteArray(R"({"other":1})") << ContentElementVO::NO_PLAYER_CONTENT_ERROR << false;
        QTest::newRow("root of another kind") << documentOf(R"({"objectType":"::TextPlayerVO"})")
                                              << ContentElementVO::ROOT_KIND_ERROR << false;
        QTest::newRow("unknown fill") << documentOf(R"({"objectType":"::CreativeRootPlayerVO","backgroundFill":{"objectType":"Plaid"}})")
                                      << QString() << false;
        QTest::newRow("not json, file cache") << QByteArray("{nope") << QString() << true;
        QTest::newRow("root of another kind, file cache") << documentOf(R"({"objectType":"::TextPlayerVO"})")
                                                          << ContentElementVO::ROOT_KIND_ERROR << true;
    }

    void brokenDocumentShowsItsErrorThenFetchesAgain()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        QFETCH(bool, fileCache);
        VirtualClock clock;
        LogCapture log;
        queue = std::make_unique<LoaderManager>(fileCache);
        service.setAnswer(DOCUMENT, FakeService::Answer::json(body));
        Fixture f(service.url(DOCUMENT), 10);
        f.element->startPlay();
        QVERIFY(f.waitForError());
        // In the two rows with the file cache this is the point of the test: a body that arrived
        // whole but could not be parsed must not stay behind as a cached copy.
        QVERIFY(!tolmaren::utils::CacheUtil::isCached(service.url(DOCUMENT)));

        const QString text = f.element->errorText();
        QVERIFY2(text.startsWith(QStringLiteral("Error parsing content\n(will retry on next iteration)\n")), qPrintable(text));
        QVERIFY(text.endsWith(QLatin1Char(' ')));
        QVERIFY(text.contains(reason));
        QVERIFY(log.contains(QStringLiteral("[ERROR] [ContentPlayerElement#")));
        QVERIFY(log.contains(QStringLiteral(".onComplete] parse error ")));
        // The transfer itself succeeded, but a document that cannot be used still counts as not
        // loaded, and that is what makes the next turn fetch again.
        QVERIFY(f.element->contentNotLoaded());
        QVERIFY(f.announced->seen.isEmpty());

        // The text shows for 4 s, then the playlist may step on.
        clock.advance(3999);
        QVERIFY(f.announced->seen.isEmpty());
        // The error is shown for 4000 ms although the item asks for 10 s.
        clock.advance(1);
        // There is a finish without a start: the playlist can step on although nothing was played.
        QCOMPARE(f.announced->seen, QStringList{"finish"});

        // The next turn fetches again; a good document clears the error.
        service.setAnswer(DOCUMENT, FakeService::Answer::json(documentOf(GOOD_ROOT)));
        f.element->startPlay();
        QVERIFY(f.waitFor("start"));
        // Two requests for two turns, so the body that failed was not used a second time.
        QCOMPARE(service.requestCount(DOCUMENT), 2);
        QCOMPARE(f.state(), QStringLiteral("normal"));
        QVERIFY(f.element->errorText().isNull());
        clock.advance(10000);
        QCOMPARE(f.announced->seen, (QStringList{"finish", "start", "finish"}));
        // The good document is kept exactly in the rows where the file cache is on.
        QCOMPARE(tolmaren::utils::CacheUtil::isCached(service.url(DOCUMENT)), fileCache);
    }

    // A failed or empty answer is an input/output error: shown, stepped over
    // after 4 s, and fetched again at the next turn.
    void failedLoadIsRetriedNextTurn_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << QByteArray("missing");
        QTest::newRow("500") << 500 << QByteArray();
        // A successful status with no bytes is treated like a failed one.
        QTest::newRow("empty answer") << 200 << QByteArray();
    }

    void failedLoadIsRetriedNextTurn()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        VirtualClock clock;
        LogCapture log;
        queue = std::make_unique<LoaderManager>(false);
        service.setAnswer(DOCUMENT, FakeService::Answer::withStatus(status, body));
        Fixture f(service.url(DOCUMENT));
        f.element->startPlay();
        QVERIFY(f.waitForError());
        // The message holds the full address, so the expected text is put together from the port
        // the service got at run time.
        const QString prefix = QStringLiteral("IO error loading content ") + service.url(DOCUMENT) + QLatin1Char(' ');
        QVERIFY2(f.element->errorText().startsWith(prefix), qPrintable(f.element->errorText()));
        QVERIFY(f.element->errorText().endsWith(QStringLiteral("\n(will retry loading on next iteration)")));
        // The same text may be logged by either of the two handlers, so both places are accepted.
        QVERIFY(log.contains(QStringLiteral(".onIoError] ") + prefix) || log.contains(QStringLiteral(".onComplete] ") + prefix));

        clock.advance(3999);
        QVERIFY(f.announced->seen.isEmpty());
        clock.advance(1);
        QCOMPARE(f.announced->seen, QStringList{"finish"});

        f.element->startPlay();
        // The load is under way as soon as startPlay() returns. This has to be checked first,
        // because the wait below would otherwise also end if no load had begun.
        QVERIFY(f.element->downloadItem()->loading());
        QVERIFY(QTest::qWaitFor([&] { return !f.element->downloadItem()->loading(); }, IO_WAIT));
        QCOMPARE(service.requestCount(DOCUMENT), 2);
        // Still failing: the error stays and nothing was announced.
        QCOMPARE(f.state(), QStringLiteral("error"));
        // The clock has not moved since the second failure, so its 4 s are still running and there
        // is no second finish yet.
        QCOMPARE(f.announced->seen, QStringList{"finish"});
    }

    // A trickled document ends its turn at duration + 10 s and plays at a
    // later turn from the same download.
    void tricklingDocumentEndsItsTurn()
    {
        VirtualClock clock;
        LogCapture log;
        queue = std::make_unique<LoaderManager>(false);
        const QByteArray document = documentOf(GOOD_ROOT);
        FakeService::Answer trickled = FakeService::Answer::json(document);
        // All but the last 20 bytes go out first and the rest follows in pieces, so the download
        // is still open while the virtual clock runs through the turn, and completes by itself
        // soon after.
        trickled.trickleAfter = document.size() - 20;
        trickled.trickleEveryMs = 40;
        service.setAnswer(DOCUMENT, trickled);
        Fixture f(service.url(DOCUMENT), 5.0);
        f.element->startPlay();
        // The request has to reach the service before the clock moves; otherwise the turn could
        // end without a download on its way.
        QTRY_COMPARE_WITH_TIMEOUT(service.requestCount(DOCUMENT), 1, IO_WAIT);
        // The limit is the duration of 5 s plus 10 s of waiting, so the turn ends at 15000 ms and
        // not before.
        clock.advance(14999);
        QVERIFY(f.announced->seen.isEmpty());
        clock.advance(1);
        QCOMPARE(f.announced->seen, QStringList{"finish"});
        QVERIFY(log.contains(QStringLiteral("not loaded 15000 ms after its turn began")));

        // The late document waits for the next turn, which plays it at once.
        QVERIFY(QTest::qWaitFor([&] { return !f.element->downloadItem()->loading(); }, IO_WAIT));
        // The complete document does not start in the middle of another item's turn; the list is
        // unchanged until startPlay() is called.
        QCOMPARE(f.announced->seen, QStringList{"finish"});
        f.element->startPlay();
        QCOMPARE(f.announced->seen, (QStringList{"finish", "start"}));
        clock.advance(5000);
        QCOMPARE(f.announced->seen, (QStringList{"finish", "start", "finish"}));
        // The download begun in the first turn served the second one too.
        QCOMPARE(service.requestCount(DOCUMENT), 1);
    }

    // In the play loop, a document whose server hangs ends its turn by
    // duration + 10 s, its error shown no longer than that when the
    // transfer's own timeout comes within the turn. Later turns go on
    // without it, the picture staying on screen, while a load is tried again
    // at each turn it sits out; once the document has come, it plays.
    void hangingDocumentKeepsItsTurnBounded_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("turn");
        // 2 s are raised to the minimum of 3 s, and 10 s of waiting make 13000 ms, well before the
        // transfer's own limit of 30000 ms.
        QTest::newRow("2 s, its wait ends it") << 2.0 << 13000;
        // The turn may last 21 + 10 = 31 s. The transfer gives up after 30 s, and its error would
        // show for 4 s, until 34 s, but is cut short at 31000 ms.
        QTest::newRow("21 s, the timeout's error ends it") << 21.0 << 31000;
    }

    void hangingDocumentKeepsItsTurnBounded()
    {
        QFETCH(double, duration);
        QFETCH(int, turn);
        using tolmaren::player::components::ScreenPlayerPlaylist;
        VirtualClock clock;
        LogCapture log;
        queue = std::make_unique<LoaderManager>(false);
        const QString picture = QStringLiteral("/PlayerBackend/creative/get/101.png");
        service.setAnswer(picture, FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::red), "image/png"));
        FakeService::Answer hung = FakeService::Answer::json(documentOf(GOOD_ROOT));
        // The service takes the request and keeps the answer back until releaseAll().
        hung.hold = true;
        service.setAnswer(DOCUMENT, hung);

        OffscreenWindow window(200, 100);
        tolmaren::player::view::ScreenPlayer player;
        player.setSize(QSizeF(200, 100));
        window.add(&player);
        ScreenPlayerPlaylist *playlist = player.screenPlayerPlaylist();
        QSignalSpy started(playlist, &ScreenPlayerPlaylist::startDurationPlay);
        const auto selectedKey = [&] { return player.selectedItem() ? player.selectedItem()->creativeKey : QString(); };
        tolmaren::player::model::PlaylistItemList items;
        items << tolmaren::test::item(tolmaren::test::itemObject(QStringLiteral("101.png"), 2))
              << tolmaren::test::item(tolmaren::test::itemObject(KEY, duration));
        player.setPlaylistItems(items);
        player.startPlay();
        QVERIFY(QTest::qWaitFor([&] { return started.count() == 1; }, IO_WAIT));
        clock.advance(2000);
        auto *content = qobject_cast<ContentPlayerElement *>(playlist->selectedItem());
        QVERIFY(content);
        // The request goes out in real time, so it is awaited before the clock runs through the
        // turn.
        QTRY_COMPARE_WITH_TIMEOUT(service.requestCount(DOCUMENT), 1, IO_WAIT);
        clock.advance(turn - 1);
        QCOMPARE(selectedKey(), KEY);
        clock.advance(1);
        QCOMPARE(selectedKey(), QStringLiteral("101.png"));
        // From now on the playlist passes over this element until its document has come.
        QVERIFY(content->sitsOutTurn());

        const qsizetype starts = started.count();
        // The loop below requires the element to be off the stage at its first step, so it gets
        // time to leave.
        clock.advance(1400);
        // The loop covers 40 s in steps of 100 ms, longer than the 30 s after which a transfer
        // gives up, so a silent load ends and another is tried within it. The parent is checked at
        // every step, the picture once a second.
        for (int t = 0; t < 40000; t += 100) {
            clock.advance(100);
            QVERIFY(!content->parentItem());
            if (t % 1000 == 0)
                QVERIFY(window.pixelIs(100, 50, Qt::red));
        }
        // In about 41 s the 2 s picture can start some 20 times; 15 leaves room and still shows
        // that the loop did not stall.
        QVERIFY(started.count() >= starts + 15);
        QVERIFY(content->sitsOutTurn());
        QVERIFY(content->downloadItem()->loading());
        QVERIFY(log.contains(QStringLiteral("Transfer timed out: nothing received for 30000 ms")));
        // A second request shows that the element loads again while it sits out, without being on
        // screen.
        QTRY_VERIFY_WITH_TIMEOUT(service.requestCount(DOCUMENT) >= 2, IO_WAIT);

        // The try on its way may reach the service only after the release:
        // it is answered at once.
        service.setAnswer(DOCUMENT, FakeService::Answer::json(documentOf(GOOD_ROOT)));
        service.releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(!content->contentNotLoaded(), IO_WAIT);
        QVERIFY(!content->sitsOutTurn());
        // Small steps stop the clock close to the moment the element is selected. 2100 ms are a
        // little more than one turn of the picture, so it has to come at the very next change.
        for (int t = 0; t < 2100 && selectedKey() != KEY; t += 10)
            clock.advance(10);
        QCOMPARE(selectedKey(), KEY);
        QCOMPARE(content->parentItem(), player.playlistElementConteiner());
        // A running duration timer shows that the element is really playing and not just waiting
        // on the stage.
        QCOMPARE(content->durationTimer().running(), true);
        player.destroy();
    }

    void securityErrorIsNeverRetried()
    {
        VirtualClock clock;
        LogCapture log;
        queue = std::make_unique<LoaderManager>(false);
        // The address leads to the encrypted port, where the load ends in a security error. No
        // request is counted, as the end of the test shows.
        const QString url = service.tlsUrl(DOCUMENT);
        Fixture f(url, 5);
        f.element->startPlay();
        QVERIFY(f.waitForError());
        const QString logged = QStringLiteral("Error loading content ") + url + QLatin1Char(' ');
        QVERIFY2(f.element->errorText().startsWith(logged), qPrintable(f.element->errorText()));
        QVERIFY(f.element->errorText().endsWith(QStringLiteral(" (no more attempts to load will be performed)")));
        QVERIFY(log.contains(QStringLiteral(".onSecurityError] ") + logged));
        // The first turn ends like that of any other error, with a finish after 4 s.
        clock.advance(4000);
        QCOMPARE(f.announced->seen, QStringList{"finish"});

        // Later turns count the duration over the empty layout, the error
        // still shown, and never load again.
        for (int turn = 1; turn <= 2; ++turn) {
            f.element->startPlay();
            QCOMPARE(f.element->downloadItem()->state(), DownloadItem::State::Failed);
            QCOMPARE(f.announced->count("start"), turn);
            clock.advance(4999);
            QCOMPARE(f.announced->count("finish"), turn);
            clock.advance(1);
            // The error turn gave one finish without a start, so the finishes stay one ahead: two
            // after the first later turn, three after the second.
            QCOMPARE(f.announced->count("finish"), turn + 1);
            QCOMPARE(f.state(), QStringLiteral("error"));
        }
        // A load started by mistake would need the event loop to show itself, so it gets 50 ms of
        // real time before the last checks.
        QTest::qWait(50);
        QCOMPARE(f.element->downloadItem()->state(), DownloadItem::State::Failed);
        QCOMPARE(service.requestCount(), 0);
    }

    // With the file cache on: a changed item is fetched from the network
    // once, after which its flag is clear and the next element reads the
    // cached copy.
    void changedContentIsFetchedFromTheNetworkOnce()
    {
        VirtualClock clock;
        queue = std::make_unique<LoaderManager>(true);
        const QString url = service.url(DOCUMENT);
        service.setAnswer(DOCUMENT, FakeService::Answer::json(documentOf(GOOD_ROOT)));
        // The cached copy is 10 x 10 and the served document 800 x 600, so the size of the root
        // view tells which of them was read.
        tolmaren::utils::CacheUtil::cacheBytesToFile(documentOf(R"({"objectType":"::CreativeRootPlayerVO","width":10,"height":10})"), url);

        PlaylistItemVOPtr item = itemOf(3);
        // The flag has to be set before the Fixture is built, because the choice between file and
        // network is already visible in the download's address before the first turn.
        item->setContentChanged(true);
        {
            Fixture f(url, 3, item);
            // A cached copy exists, but the flag makes the element pass it over.
            QVERIFY(!f.element->downloadItem()->url().startsWith(QStringLiteral("file:")));
            f.element->startPlay();
            QVERIFY(f.waitFor("start"));
            QCOMPARE(f.element->rootPlayer()->size(), QSizeF(800, 600));
        }
        QCOMPARE(service.requestCount(DOCUMENT), 1);
        QVERIFY(!item->contentChanged());

        // The same item with its flag now clear leads to the file. Its size of 800 x 600 shows
        // that the fetched document has replaced the old copy.
        Fixture again(url, 3, item);
        QVERIFY(again.element->downloadItem()->url().startsWith(QStringLiteral("file:")));
        again.element->startPlay();
        QVERIFY(again.waitFor("start"));
        QCOMPARE(again.element->rootPlayer()->size(), QSizeF(800, 600));
        QCOMPARE(service.requestCount(DOCUMENT), 1);
    }

    // A cached copy that does not parse is not read again: the next turn
    // goes to the network.
    void corruptCachedCopyFallsBackToTheNetwork()
    {
        VirtualClock clock;
        queue = std::make_unique<LoaderManager>(true);
        const QString url = service.url(DOCUMENT);
        service.setAnswer(DOCUMENT, FakeService::Answer::json(documentOf(GOOD_ROOT)));
        // The text breaks off in the middle, so it is found and read but cannot be parsed.
        tolmaren::utils::CacheUtil::cacheBytesToFile("{\"playerContent\": tru", url);

        Fixture f(url);
        f.element->startPlay();
        QVERIFY(f.waitForError());
        // The error came from the file alone; the network has not been asked yet.
        QCOMPARE(service.requestCount(), 0);
        clock.advance(4000);
        f.element->startPlay();
        QVERIFY(f.waitFor("start"));
        // The second turn goes past the cached copy, which would only fail again.
        QCOMPARE(service.requestCount(DOCUMENT), 1);
        QCOMPARE(f.state(), QStringLiteral("normal"));
    }

    // A playing creative shows each text and its clock where their records
    // put them, the clock ticking with the turn.
    void playingCreativeShowsItsElements()
    {
        using namespace tolmaren::creative::player::content::element::view;
        // The clock element shows virtual time, so the start is fixed to the second and its text
        // can be compared exactly.
        VirtualClock clock(QDateTime(QDate(2024, 12, 20), QTime(8, 30, 15)));
        queue = std::make_unique<LoaderManager>(false);
        // The markup is put into the record as Base64, so its quotes and brackets need no escaping
        // inside the JSON.
        const QByteArray markup = QByteArray("<TextFlow color=\"#0000ff\" fontSize=\"32\"><p><span fontWeight=\"bold\">Rich</span> text</p></TextFlow>");
        // Colours are RGB values written in decimal: 16777164 is FFFFCC in hex, which is
        // 255,255,204 in the pixel checks below, and 16711680 is pure red.
        const QString root = QStringLiteral(R"({"objectType":"::CreativeRootPlayerVO","width":320,"height":240,
            "backgroundFill":{"objectType":"SolidColor","color":16777215},"children":[
            {"objectType":"::TextSimplePlayerVO","left":10,"top":10,"width":150,"height":40,"text":"Welcome",
             "textFormat":{"fontSize":20,"textColor":16711680},"backgroundFill":{"objectType":"SolidColor","color":16777164}},
            {"objectType":"::TextPlayerVO","left":10,"top":70,"width":200,"height":50,"textFormatSettings":"%1",
             "backgroundFill":{"objectType":"SolidColor","color":13434879}},
            {"objectType":"::ClockPlayerVO","left":180,"top":180,"width":130,"height":40,"text":"HH:mm:ss",
             "textFormat":{"fontSize":18,"textColor":0},"backgroundFill":{"objectType":"SolidColor","color":14540253}}]})")
                                 .arg(QString::fromLatin1(markup.toBase64()));
        service.setAnswer(DOCUMENT, FakeService::Answer::json(documentOf(root.toUtf8())));
        // The 320 x 240 layout doubled onto a 640 x 480 screen.
        Fixture f(service.url(DOCUMENT), 5, nullptr, QSize(640, 480));
        // With a black window, a spot the layout fails to cover cannot be taken for the layout's
        // white.
        f.window.window()->setColor(Qt::black);
        f.element->startPlay();
        QVERIFY(f.waitFor("start"));

        CreativeRootPlayer *rootView = f.element->rootPlayer();
        auto *simple = dynamic_cast<TextSimplePlayer *>(rootView->getPlayerAt(0));
        auto *rich = dynamic_cast<TextPlayer *>(rootView->getPlayerAt(1));
        auto *clockView = dynamic_cast<ClockPlayer *>(rootView->getPlayerAt(2));
        QVERIFY(simple && rich && clockView);
        // The record's 10,10 and 150 x 40, doubled.
        QCOMPARE(sceneRect(simple), QRect(20, 20, 300, 80));
        QCOMPARE(sceneRect(rich), QRect(20, 140, 400, 100));
        QCOMPARE(sceneRect(clockView), QRect(360, 360, 260, 80));

        // The ink of all three texts is counted in this one picture, taken before the clock ticks.
        QImage grab = f.window.grab();
        // Backgrounds at their places, the layout's white around them.
        QVERIFY(f.window.pixelIs(22, 22, QColor(255, 255, 204)));
        // The points lie 2 px inside a corner of each box, clear of its edge.
        QVERIFY(f.window.pixelIs(22, 142, QColor(204, 255, 255)));
        QVERIFY(f.window.pixelIs(362, 362, QColor(221, 221, 221)));
        // 600,20 is 300,10 in the layout, a place no element covers.
        QVERIFY(f.window.pixelIs(600, 20, Qt::white));
        // Each text's ink lies inside its own box.
        QVERIFY(pixelsNear(grab, Qt::red, sceneRect(simple), true) > 20);
        // Red and blue occur in one text each, so a single such pixel outside the box would mean
        // that the text had spilled over.
        QCOMPARE(pixelsNear(grab, Qt::red, sceneRect(simple), false), 0);
        QVERIFY(pixelsNear(grab, Qt::blue, sceneRect(rich), true) > 20);
        QCOMPARE(pixelsNear(grab, Qt::blue, sceneRect(rich), false), 0);
        const QRect clockBox = sceneRect(clockView);
        // Black ink is counted inside the box only, and the box is drawn in by 2 px so that its
        // border does not count.
        QVERIFY(pixelsNear(grab, Qt::black, clockBox.adjusted(2, 2, -2, -2), true) > 20);

        // The clock ticks while the turn lasts.
        const QImage before = grab.copy(clockBox);
        // The load took real time but no virtual time, so the clock still shows the second it was
        // started with.
        QCOMPARE(clockView->textDisplay()->property("text").toString(), QStringLiteral(" 08:30:15 "));
        clock.advance(1000);
        QCOMPARE(clockView->textDisplay()->property("text").toString(), QStringLiteral(" 08:30:16 "));
        QVERIFY(f.window.grab().copy(clockBox) != before);
        // With the 1000 ms above this completes the 5 s turn.
        clock.advance(4000);
        QCOMPARE(f.announced->seen, (QStringList{"start", "finish"}));
        // Stopped with the turn (its tick at the very end came after the
        // finish), it stands still.
        QCOMPARE(clockView->textDisplay()->property("text").toString(), QStringLiteral(" 08:30:19 "));
        clock.advance(3000);
        QCOMPARE(clockView->textDisplay()->property("text").toString(), QStringLiteral(" 08:30:19 "));
    }

    void rootViewIsScaledIntoTheElement_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QPointF>("topLeft");
        QTest::addColumn<QPointF>("bottomRight");
        // 800 x 600 fits 1280 x 1024 at the smaller scale, 1280 / 800 = 1.6. That gives 1280 x
        // 960, and the 64 px left over are split into 32 above and 32 below.
        QTest::newRow("aspect kept") << true << QPointF(0, 32) << QPointF(1280, 992);
        QTest::newRow("stretched") << false << QPointF(0, 0) << QPointF(1280, 1024);
    }

    void rootViewIsScaledIntoTheElement()
    {
        QFETCH(bool, keep);
        QFETCH(QPointF, topLeft);
        QFETCH(QPointF, bottomRight);
        VirtualClock clock;
        queue = std::make_unique<LoaderManager>(false);
        Fixture f(service.url(DOCUMENT));
        CreativeRootPlayer *root = f.element->rootPlayer();
        QVERIFY(root);
        // Before a record: an empty 200 x 200 layout, fitted.
        QCOMPARE(placed(root, f.element.get(), QPointF(0, 0)), QPointF(128, 0));
        // 200 x 200 is scaled by 1024 / 200 = 5.12 to 1024 x 1024 and centred, which leaves 128 px
        // at each side.
        QCOMPARE(placed(root, f.element.get(), QPointF(200, 200)), QPointF(1152, 1024));

        // The record also has a left and a top. The expected corners do not contain them: the root
        // view is placed by the element, not by its own record.
        const QByteArray record = QStringLiteral(R"({"objectType":"::CreativeRootPlayerVO","left":7,"top":9,"width":800,"height":600,"keepAspectRatio":%1})")
                                      .arg(keep ? "true" : "false")
                                      .toUtf8();
        // The content is handed over directly, so this test needs no turn and no network.
        f.element->setContent(std::make_shared<ContentElementVO>(QString::fromUtf8(documentOf(record))));
        QCOMPARE(placed(root, f.element.get(), QPointF(0, 0)), topLeft);
        QCOMPARE(placed(root, f.element.get(), QPointF(800, 600)), bottomRight);
        // It follows the element's size.
        f.element->setWidth(640);
        f.element->setHeight(480);
        // 640 x 480 has the proportions of the layout, so both rows end at the same corner.
        QCOMPARE(placed(root, f.element.get(), QPointF(800, 600)), QPointF(640, 480));
    }

    // One tree, built once, started and stopped at every turn and following
    // the element's selection; finalize destroys it once.
    void theSameTreeIsReplayedEveryTurn()
    {
        using tolmaren::test::journal;
        using tolmaren::test::ProbeVO;
        VirtualClock clock;
        queue = std::make_unique<LoaderManager>(false);
        service.setAnswer(DOCUMENT, FakeService::Answer::json(documentOf(GOOD_ROOT)));
        Fixture f(service.url(DOCUMENT), 3);
        // A real document is played first, so the element counts as loaded. Otherwise the turns
        // below would begin a download instead of playing the tree set by hand.
        f.element->startPlay();
        QVERIFY(f.waitFor("start"));
        clock.advance(3000);
        f.announced->seen.clear();

        // The tree built from a document follows the element's selection.
        auto document = std::make_shared<ContentElementVO>(QString(), false);
        // The root is assigned by hand so that its children can be probes, which write what
        // happens to them into the journal.
        document->root = std::make_shared<CreativeRootPlayerVO>(tolmaren::test::json(R"({"width":100,"height":100})"));
        document->root->children = {std::make_shared<ProbeVO>("A"), std::make_shared<ProbeVO>("B")};
        f.element->setContent(document);
        // The element has been selected since the Fixture was built, so a new tree is selected as
        // soon as it is set.
        QCOMPARE(journal(), (QStringList{"select A", "select B"}));
        journal().clear();
        f.element->setSelected(false);
        QCOMPARE(journal(), (QStringList{"deselect A", "deselect B"}));
        journal().clear();
        f.element->setContent(document);
        // Setting the same document again still builds new views: the old ones are destroyed
        // first, and the new ones are then told that the element is not selected.
        QCOMPARE(journal(), (QStringList{"destroy A", "destroy B", "deselect A", "deselect B"}));
        // Taken after the rebuild, since the earlier views are gone. The guarded pointers would
        // turn null if a turn replaced the tree.
        QPointer<CreativeRootPlayer> root = f.element->rootPlayer();
        QPointer<QObject> first = root->getPlayerAt(0);
        QVERIFY(first);

        journal().clear();
        f.element->setSelected(true);
        QCOMPARE(journal(), (QStringList{"select A", "select B"}));
        journal().clear();
        for (int turn = 0; turn < 2; ++turn) {
            f.element->startPlay();
            clock.advance(3000);
        }
        QCOMPARE(journal(), (QStringList{"start A", "start B", "stop A", "stop B", "start A", "start B", "stop A", "stop B"}));
        // The same view object after two turns: the tree was replayed and not rebuilt.
        QCOMPARE(root->getPlayerAt(0), first.data());
        QCOMPARE(f.announced->seen, (QStringList{"start", "finish", "start", "finish"}));
        QCOMPARE(service.requestCount(), 1);

        journal().clear();
        // The pointer is fetched before finalize() and afterwards only looked up in the queue,
        // never read through.
        DownloadItem *item = f.element->downloadItem();
        QCOMPARE(queue->items().size(), 1);
        f.element->finalize();
        QCOMPARE(journal(), (QStringList{"destroy A", "destroy B"}));
        QVERIFY(!queue->items().contains(item));
        // Not started again.
        f.element->startPlay();
        clock.advance(5000);
        // Still the four announcements of the two turns: a finalized element ignores startPlay().
        QCOMPARE(f.announced->seen.size(), 4);
        // Released here so that the Fixture's destructor finds no element and does not finalize it
        // again.
        f.element.reset();
    }

    void stopPlayAlwaysAnnouncesTheFinish()
    {
        VirtualClock clock;
        queue = std::make_unique<LoaderManager>(false);
        Fixture f(service.url(DOCUMENT));
        // No turn was started. The finish is announced all the same, so a caller waiting for it
        // can go on.
        f.element->stopPlay();
        QCOMPARE(f.announced->seen, QStringList{"finish"});
        QCOMPARE(service.requestCount(), 0);
    }

    void loadingSwitchIsDelayed()
    {
        VirtualClock clock;
        queue = std::make_unique<LoaderManager>(false);
        Fixture f(service.url(DOCUMENT));
        // Switching off works at once, while switching on again takes 1000 ms of virtual time, so
        // a short load does not make the loading state flash up.
        f.element->setShowLoading(false);
        QCOMPARE(f.state(), QStringLiteral("normal"));
        f.element->setShowLoading(true);
        clock.advance(999);
        QCOMPARE(f.state(), QStringLiteral("normal"));
        clock.advance(1);
        QCOMPARE(f.state(), QStringLiteral("loading"));
        f.element->setShowLoading(false);
        QCOMPARE(f.state(), QStringLiteral("normal"));
    }

    void canPlayFollowsTheItemSchedule()
    {
        VirtualClock clock(QDateTime(QDate(2024, 12, 20), QTime(12, 0)));
        queue = std::make_unique<LoaderManager>(false);
        auto item = itemOf(3);
        ContentPlayerElement element;
        // Without an item there is no schedule to ask, and the answer is no.
        QVERIFY(!element.canPlay());
        element.setPlaylistItem(item);
        QVERIFY(element.canPlay());
        // The clock stands at 12:00, so the item expired an hour ago. It is changed after being
        // handed over, which shows that canPlay() looks at the item at each call.
        item->expireDate = QStringLiteral("2024-12-20 11:00:00");
        QVERIFY(!element.canPlay());
    }

private:
    // The service serves the whole run, while the queue and the folder belong to one row and are
    // released in cleanup().
    FakeService service;
    std::unique_ptr<LoaderManager> queue;
    std::unique_ptr<TempUserFolder> folder;
};

TOLMAREN_TEST_MAIN(TestContentPlayerElement)
#include "tst_contentplayerelement.moc"
