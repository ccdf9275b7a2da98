/*
 * Drives a Facebook album player through its life against a scripted fake service: the query for
 * photo addresses, the slide show, the reload, and a stop or destruction while something is
 * pending. A test scripts the answers first, builds a Stage around a record, calls start(), waits
 * for the load, and then moves the stage's time with at(). Answers arrive in real time while
 * slides and reloads fall due by stage time, so the tests alternate between qWaitFor and at(). The
 * service is shared by all tests and emptied in init(), while the settings folder and the loader
 * queue are made anew for each.
 */
#include "creative/player/content/element/model/facebook/FacebookAlbumPlayerVO.h"
#include "creative/player/content/element/model/facebook/graph/FacebookGraph.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/facebook/FacebookAlbumPlayer.h"
#include "manager/LoaderManager.h"
#include "platform/core/Platform.h"
#include "player/PlayFixture.h"
#include "player/components/ImageElement.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"
#include "support/ViewStage.h"
#include "support/fakeservice/FakeService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

using namespace tolmaren::creative::player::content::element;
using model::facebook::FacebookAlbumPlayerVO;
using model::facebook::graph::FacebookGraph;
using tolmaren::manager::LoaderManager;
using tolmaren::platform::Platform;
using tolmaren::platform::SkinnableComponent;
using tolmaren::player::components::ImageElement;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::TempUserFolder;
using tolmaren::test::ViewStage;
using tolmaren::test::VirtualClock;
using view::facebook::FacebookAlbumPlayer;

namespace {
// Upper bound in real milliseconds. qWaitFor returns as soon as its condition holds, so the large
// value costs time only when a test fails.
constexpr int IO_WAIT = 10000;
// The graph address set in init() ends in "/graph/", and the query arrives at "fql" below it.
const QString FQL = QStringLiteral("/graph/fql");
// The plus, slash and equals signs change when percent-encoded, but the mixed-case letters in the
// middle do not. Searching for those letters therefore finds the token in both its raw and its
// encoded form.
const QString SECRET = QStringLiteral("EAAB+sEcReT/Tok=en");
// 2100-01-01, well after the virtual clock's date.
constexpr double FUTURE = 4102444800000.0;

// Passing QJsonValue::Undefined leaves the expiry out of the token altogether.
QJsonObject tokenObject(const QJsonValue &expireTime = FUTURE)
{
    QJsonObject token{{"appId", "77"}, {"userId", "5"}, {"userName", "Page"}, {"token", SECRET}};
    if (!expireTime.isUndefined())
        token.insert("expireTime", expireTime);
    return token;
}

// Token and album settings sit side by side in the record. The box of 100 by 80 has its centre at
// (50, 40), the point where the pixel check looks.
std::shared_ptr<FacebookAlbumPlayerVO> albumRecord(const QJsonObject &albumData, const QJsonObject &tokenData = tokenObject())
{
    return std::make_shared<FacebookAlbumPlayerVO>(QJsonObject{{"objectType", "facebook::FacebookAlbumPlayerVO"},
                                                               {"left", 0},
                                                               {"top", 0},
                                                               {"width", 100},
                                                               {"height", 80},
                                                               {"tokenData", tokenData},
                                                               {"albumData", albumData}});
}

// No addresses give an empty "data" array, which is still a well-formed answer. A null QString
// goes in as an empty JSON string and so keeps its place in the array.
QByteArray photosAnswer(const QStringList &urls)
{
    QJsonArray data;
    for (const QString &u : urls)
        data.append(QJsonObject{{"src_big", u}, {"pid", "1"}});
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

// The decoded `q` of a request to the fake graph.
QString queryOf(const FakeService::Request &r)
{
    // The request path still carries its query string, so QUrl splits it before the value is
    // decoded. A literal plus would stay a plus, since QUrlQuery does not read it as a blank.
    return QUrlQuery(QUrl(r.path).query()).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
}

// The photo addresses in the album, back to front.
QStringList onScreen(FacebookAlbumPlayer &album)
{
    // Children at the same z are painted in list order, so the last address belongs to the picture
    // on top. An album without a container gives an empty list, just as one without pictures does.
    QStringList urls;
    if (QQuickItem *content = album.itemsContainer())
        for (QQuickItem *child : content->childItems())
            if (auto *image = qobject_cast<ImageElement *>(child))
                urls << image->url();
    return urls;
}

// An album in a window; time counts from here.
struct Stage : ViewStage<FacebookAlbumPlayer> {
    // Another name for the pointer held by the base, not a second owner: album.reset() destroys
    // the view itself.
    std::unique_ptr<FacebookAlbumPlayer> &album = view;

    // The record may be null; the "no record" row relies on that.
    explicit Stage(const std::shared_ptr<FacebookAlbumPlayerVO> &record) { album->setModelElement(record); }
    // Waits for the end of loading, not for success. A failed query also ends as loaded, so a test
    // that cares must look at error() as well.
    bool waitLoaded() { return QTest::qWaitFor([&] { return album->isLoaded(); }, IO_WAIT); }
};
} // namespace

// init() and cleanup() run around each test and around each data row. A Stage is local to its
// test, so its album is gone before cleanup() takes the queue and the folder away.
class TestFacebookAlbumPlayer : public QObject
{
    Q_OBJECT

    FakeService service;
    std::unique_ptr<TempUserFolder> folder;
    // Kept as a member so that stopOrDestroyMidPicture() can look into it for downloads left
    // behind.
    std::unique_ptr<LoaderManager> queue;
    QString red, blue;

    // Not a slot, so Qt Test does not see it as the data of a test called stopOrDestroy. The two
    // tests that share these rows call it from their own data slots.
    static void stopOrDestroy_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("stop") << false;
        QTest::newRow("destroy") << true;
    }

private slots:
    void initTestCase()
    {
        // Owned by the test object, so one engine serves the views of all tests.
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
        // The picture addresses below are taken from the service after it listens, and they stay
        // the same for the whole run.
        QVERIFY(service.listen());
        red = service.url(QStringLiteral("/red.png"));
        blue = service.url(QStringLiteral("/blue.png"));
    }
    void init()
    {
        // Made before the setting is written, and given up last in cleanup().
        folder = std::make_unique<TempUserFolder>();
        // Written again for each test because the folder is new each time, and before any album
        // can read it.
        Platform::settings().setValue(QString::fromLatin1(FacebookGraph::GRAPH_URL_SETTING), service.url("/graph/"));
        service.clearAnswers();
        // Tests compare absolute request counts, such as 1 and then 2, so the count has to begin
        // at zero.
        service.clearRequests();
        service.setAnswer(QStringLiteral("/red.png"), FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::red), "image/png"));
        service.setAnswer(QStringLiteral("/blue.png"), FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::blue), "image/png"));
        queue = std::make_unique<LoaderManager>(false);
    }
    void cleanup()
    {
        // Answers that a test held back are let go here, so that none is still waiting when the
        // next test begins.
        service.releaseAll();
        // Objects handed to deleteLater() are deleted now, while the queue still exists; the next
        // line takes the queue away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        queue.reset();
        folder.reset();
    }

    void theFactoryBuildsTheAlbum()
    {
        // Empty album data is enough here, since the choice of player hangs on the kind of record.
        std::unique_ptr<view::base::CreativePlayer> view(view::PlayerViewFactory::instance().createPlayer(albumRecord({})));
        // The cast gives null for a null pointer too, so this also fails when the factory returns
        // nothing.
        QVERIFY(dynamic_cast<FacebookAlbumPlayer *>(view.get()));
    }

    // Two photos: each shown in turn in a new picture element for the item
    // duration (at least 3 s), the query built from the album settings, and
    // a reload a minute after the answer.
    void photosOfTheAlbumShowInTurn()
    {
        LogCapture log;
        service.setAnswer(FQL, FakeService::Answer::json(photosAnswer({red, blue})));
        // Both numbers get replaced: a duration of 2 s is raised to 3 s, so the slides change at
        // 3000 and 6000, and a limit of 0 turns into LIMIT 25 in the query below.
        Stage s(albumRecord({{"albumIds", QJsonArray{"10", "20"}}, {"itemDuration", 2}, {"limit", 0}}));
        s.album->start();
        QVERIFY(s.waitLoaded());
        QCOMPARE(service.requestCount(FQL), 1);
        QCOMPARE(queryOf(service.requests(FQL).constFirst()),
                 QStringLiteral("SELECT src_big FROM photo WHERE album_object_id IN ('10','20') ORDER BY modified desc LIMIT 25"));
        QCOMPARE(s.album->urls(), QStringList({red, blue}));
        QVERIFY(s.album->error().isEmpty());

        // The first step shows photo 0 and its 3000 ms count from here: it is still alone at 2999,
        // and the second photo joins it at 3000.
        s.at(0);
        QCOMPARE(onScreen(*s.album), QStringList({red}));
        auto *first = qobject_cast<ImageElement *>(s.album->prevPlayer());
        QVERIFY(first && first->disableDuration());
        // The picture itself arrives in real time, so the pixel may be read only after this wait.
        QVERIFY(QTest::qWaitFor([&] { return first->isLoaded(); }, IO_WAIT));
        QVERIFY(s.window.pixelIs(50, 40, Qt::red));

        s.at(2999);
        QCOMPARE(onScreen(*s.album), QStringList({red}));
        // During the change both pictures are in the container, the new one above the old. By 3800
        // the old one is gone.
        s.at(3000);
        QCOMPARE(onScreen(*s.album), QStringList({red, blue}));
        s.at(3800);
        QCOMPARE(onScreen(*s.album), QStringList({blue}));
        // The cycle wraps from the second photo to the first. Only the top picture is compared,
        // because the blue one may still be leaving.
        s.at(6000);
        QCOMPARE(onScreen(*s.album).constLast(), red);
        QVERIFY(s.album->prevPlayer() != first);

        // The reload a minute after the answer.
        QVERIFY(s.album->reloadTimer().running());
        // The answer came at stage time 0, so the reload is due at 60000 and one millisecond
        // earlier nothing may have been asked.
        s.at(59999);
        QCOMPARE(service.requestCount(FQL), 1);
        s.at(61000);
        QVERIFY(QTest::qWaitFor([&] { return service.requestCount(FQL) == 2; }, IO_WAIT));
        // The request count rises before the answer has been handled, so the log line is waited
        // for separately.
        QVERIFY(QTest::qWaitFor([&] { return log.contains(QStringLiteral("urls hasn't changed, has 2 photo url(s)")); }, IO_WAIT));

        // Stopped and started within the interval: no query, the next photo.
        const int shownBefore = s.album->currentIndex();
        s.album->stop();
        QVERIFY(onScreen(*s.album).isEmpty());
        QVERIFY(!s.album->reloadTimer().running());
        s.album->start();
        QVERIFY(s.album->reloadTimer().running());
        // One millisecond is enough for the restarted album to show a photo, and far too little
        // for a slide change of its own.
        s.at(61001);
        // A restart goes on from where the album stopped: with two photos, index 0 is followed by
        // 1 and index 1 by 0.
        QCOMPARE(s.album->currentIndex(), (shownBefore + 1) % 2);
        QCOMPARE(service.requestCount(FQL), 2);
        // The capture was set up before the album was made, so this covers the whole run.
        QVERIFY(!log.contains(SECRET));
    }

    // One photo stays on screen without a fade, also over a reload.
    void aSinglePhotoStays()
    {
        service.setAnswer(FQL, FakeService::Answer::json(photosAnswer({red})));
        Stage s(albumRecord({{"albumIds", QJsonArray{"10"}}, {"itemDuration", 3}}));
        s.album->start();
        QVERIFY(s.waitLoaded());
        s.at(0);
        // The pointer is kept because the address alone proves little: a fresh element for the
        // same photo would have the same one.
        QQuickItem *only = s.album->prevPlayer();
        QVERIFY(only);
        // Three full durations of 3 s pass here, and with one photo none of them may replace the
        // element.
        s.at(9000);
        s.at(61000);
        QVERIFY(QTest::qWaitFor([&] { return service.requestCount(FQL) == 2; }, IO_WAIT));
        // The second request has been counted, but its answer may still be on the way; this gives
        // it time to arrive before the next step.
        QTest::qWait(50);
        // One more duration after the reload, in case the new answer had set off a change.
        s.at(64000);
        QCOMPARE(s.album->prevPlayer(), only);
        QCOMPARE(onScreen(*s.album), QStringList({red}));
    }

    // A start 20 s after the last load began asks nothing and schedules the
    // reload for the rest of the minute.
    void aStartInsideTheIntervalWaitsForItsEnd()
    {
        LogCapture log;
        service.setAnswer(FQL, FakeService::Answer::json(photosAnswer({red, blue})));
        Stage s(albumRecord({{"albumIds", QJsonArray{"10"}}}));
        s.album->start();
        QVERIFY(s.waitLoaded());
        s.album->stop();
        QVERIFY(!s.album->reloadTimer().running());
        // The load began at 0, so 20000 of the 60000 ms are used up. The remaining 40 s put the
        // reload at 20000 + 40000 = 60000, the same moment as without the stop.
        s.at(20000);
        s.album->start();
        QCOMPARE(service.requestCount(FQL), 1);
        QVERIFY(log.contains(QStringLiteral("scheduling reload in 40 sec")));
        QCOMPARE(s.album->reloadTimer().delay(), 40000);
        s.at(59999);
        QCOMPARE(service.requestCount(FQL), 1);
        s.at(60000);
        QVERIFY(QTest::qWaitFor([&] { return service.requestCount(FQL) == 2; }, IO_WAIT));
    }

    // A record replaced while its query is pending: the source starts
    // afresh with the new record, and the old query counts for nothing.
    void aReplacedRecordStartsAfresh()
    {
        FakeService::Answer held = FakeService::Answer::json(photosAnswer({red}));
        // The request reaches the service and waits there, which keeps the album in the middle of
        // its query.
        held.hold = true;
        service.setAnswer(FQL, held);
        Stage s(albumRecord({{"albumIds", QJsonArray{"10"}}}));
        s.album->start();
        QVERIFY(QTest::qWaitFor([&] { return service.waitingCount() == 1; }, IO_WAIT));
        // Scripted without hold, so the second query is answered while the first is still waiting.
        service.setAnswer(FQL, FakeService::Answer::json(photosAnswer({blue})));
        s.album->setModelElement(albumRecord({{"albumIds", QJsonArray{"20"}}}));
        QVERIFY(s.album->isStarted());
        // The new record leaves the album started but sets it back to not loaded; otherwise
        // waitLoaded() would return at once on the old state.
        QVERIFY(!s.album->isLoaded());
        QVERIFY(s.waitLoaded());
        QCOMPARE(service.requestCount(FQL), 2);
        QVERIFY(queryOf(service.requests(FQL).at(1)).contains(QStringLiteral("IN ('20')")));
        // The old answer comes late and changes nothing.
        service.release(FQL);
        // A fixed wait, since what is looked for is that nothing happens and there is no condition
        // to wait on.
        QTest::qWait(100);
        s.at(0);
        QCOMPARE(s.album->urls(), QStringList({blue}));
        QCOMPARE(onScreen(*s.album), QStringList({blue}));
    }

    // A token past its end, or no record: the text shows, nothing is asked
    // and no reload is scheduled.
    void refusedWithoutAQuery_data()
    {
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<QString>("text");
        QTest::newRow("expired token") << true << FacebookAlbumPlayer::ACCESS_EXPIRED;
        QTest::newRow("no record") << false << FacebookAlbumPlayer::NO_DATA;
    }
    void refusedWithoutAQuery()
    {
        QFETCH(bool, withRecord);
        QFETCH(QString, text);
        service.setAnswer(FQL, FakeService::Answer::json(photosAnswer({red})));
        // Expiry times count milliseconds from 1970, so 1000.0 lies one second after that and is
        // long past.
        Stage s(withRecord ? albumRecord({{"albumIds", QJsonArray{"10"}}}, tokenObject(1000.0)) : nullptr);
        s.album->start();
        // The text is there as soon as start() returns, but the album counts as loaded only after
        // the next step.
        QCOMPARE(s.album->error(), text);
        QVERIFY(!s.album->isLoaded());
        s.at(0);
        QVERIFY(s.album->isLoaded());
        QVERIFY(s.album->hasError());
        QVERIFY(!s.album->loadingVisible());
        QVERIFY(onScreen(*s.album).isEmpty());
        QVERIFY(!s.album->reloadTimer().running());
        // The refusal comes before a graph object is made, so there is nothing that could send a
        // query.
        QVERIFY(!s.album->graph());
        // Long enough for three reloads of a minute each, had one been scheduled.
        s.at(200000);
        QTest::qWait(20);
        QCOMPARE(service.requestCount(FQL), 0);
    }

    // A failed first query: its text shows with the token masked, reloads
    // go on, and a good answer clears the error; photos show from the next
    // start.
    void aGraphFaultShowsMasked_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("HTTP status") << 400 << QByteArray(R"({"error":{"message":"bad"}})") << "HTTP status 400";
        // The body repeats the token, so an error text that quotes the answer would give it away
        // unless it is masked.
        QTest::newRow("no JSON") << 200 << ("<html>access_token: " + SECRET.toUtf8()) << "Parsing error ";
    }
    void aGraphFaultShowsMasked()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, prefix);
        LogCapture log;
        // With status 200 the request succeeds and the fault lies in reading the body; otherwise
        // the request itself fails.
        service.setAnswer(FQL, status == 200 ? FakeService::Answer::ok(body, "application/json") : FakeService::Answer::withStatus(status, body));
        Stage s(albumRecord({{"albumIds", QJsonArray{"10"}}}));
        s.album->start();
        QVERIFY(s.waitLoaded());
        const QString shown = s.album->error();
        QVERIFY2(shown.startsWith(prefix), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("sEcReT")), qPrintable(shown));
        // The text need not name the parameter at all, but if it does, it must end in the mask.
        QVERIFY2(!shown.contains(QStringLiteral("access_token=")) || shown.endsWith(QStringLiteral("access_token=****")), qPrintable(shown));
        s.at(0);
        QVERIFY(onScreen(*s.album).isEmpty());
        // A failed query still schedules the next one, which is how the album recovers below.
        QVERIFY(s.album->reloadTimer().running());

        service.setAnswer(FQL, FakeService::Answer::json(photosAnswer({red, blue})));
        s.at(60000);
        QVERIFY(QTest::qWaitFor([&] { return s.album->error().isEmpty(); }, IO_WAIT));
        QCOMPARE(s.album->urls().size(), 2);
        // The addresses are in and the error is gone, yet ten seconds later the screen is still
        // empty: after a fault a good answer alone does not begin the show.
        s.at(70000);
        QVERIFY(onScreen(*s.album).isEmpty());
        s.album->stop();
        // Falls within the minute after the reload, so it shows the photos already held.
        s.album->start();
        s.at(70001);
        QCOMPARE(onScreen(*s.album), QStringList({red}));
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(QStringLiteral("sEcReT")), qPrintable(line));
    }

    // An empty album, or an answer without photos: nothing shows, reloads go
    // on, and the photos of a later answer show at a later step.
    void anEmptyAlbum_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no photos") << photosAnswer({});
        // A well-formed JSON object without "data" counts as an album without photos, not as a
        // fault, so error() stays empty.
        QTest::newRow("error object") << QByteArray(R"({"error":{"code":190}})");
    }
    void anEmptyAlbum()
    {
        QFETCH(QByteArray, answer);
        service.setAnswer(FQL, FakeService::Answer::json(answer));
        Stage s(albumRecord({{"albumIds", QJsonArray{"10"}}}));
        s.album->start();
        QVERIFY(s.waitLoaded());
        QVERIFY(s.album->error().isEmpty());
        s.at(0);
        QVERIFY(onScreen(*s.album).isEmpty());
        QVERIFY(s.album->reloadTimer().running());

        service.setAnswer(FQL, FakeService::Answer::json(photosAnswer({blue})));
        s.at(60000);
        QVERIFY(QTest::qWaitFor([&] { return !s.album->urls().isEmpty(); }, IO_WAIT));
        // Unlike after a failed query, the photo shows here without a stop and a start.
        s.at(70000);
        QCOMPARE(onScreen(*s.album), QStringList({blue}));
    }

    // Bytes that are no picture, an address that fails and an empty one:
    // each shows as an empty view for its time, and the cycle goes on.
    void badPicturesDoNotStopTheCycle()
    {
        // Two kinds of failure: this request succeeds and the bytes cannot be decoded, while the
        // next address fails as a request.
        service.setAnswer(QStringLiteral("/garbage.png"), FakeService::Answer::ok(QByteArray("not a picture"), "image/png"));
        service.setAnswer(QStringLiteral("/missing.png"), FakeService::Answer::withStatus(404));
        const QString garbage = service.url(QStringLiteral("/garbage.png"));
        const QString missing = service.url(QStringLiteral("/missing.png"));
        service.setAnswer(FQL, FakeService::Answer::json(photosAnswer({garbage, missing, QString(), red})));
        Stage s(albumRecord({{"albumIds", QJsonArray{"10"}}, {"itemDuration", 3}}));
        s.album->start();
        QVERIFY(s.waitLoaded());
        // Bad addresses keep their places, so the four slots begin at 0, 3000, 6000 and 9000, and
        // red is the last.
        QCOMPARE(s.album->urls().size(), 4);
        s.at(0);
        QVERIFY(QTest::qWaitFor([&] { return service.requestCount(QStringLiteral("/garbage.png")) == 1; }, IO_WAIT));
        // Gives the bad answer time to reach the picture element before the next step replaces it.
        QTest::qWait(50);
        s.at(3000);
        QVERIFY(QTest::qWaitFor([&] { return service.requestCount(QStringLiteral("/missing.png")) == 1; }, IO_WAIT));
        QTest::qWait(50);
        // The slot of the empty address: there is no request to wait for, only its time to pass.
        s.at(6000);
        s.at(9000);
        QCOMPARE(onScreen(*s.album).constLast(), red);
        auto *last = qobject_cast<ImageElement *>(s.album->prevPlayer());
        QVERIFY(last);
        QVERIFY(QTest::qWaitFor([&] { return last->isLoaded(); }, IO_WAIT));
        QVERIFY(s.album->error().isEmpty());
    }

    // Photo addresses of any other scheme are left out with a WARN: a graph
    // answer never puts a local file on the screen.
    void onlyWebPhotosAreShown()
    {
        LogCapture log;
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("secret.png"));
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A real picture, so that its absence from the screen is due to its address and not to
        // unreadable content.
        file.write(tolmaren::test::pictureBytes(Qt::green));
        file.close();
        const QString fileAddress = QUrl::fromLocalFile(local).toString();
        service.setAnswer(FQL, FakeService::Answer::json(photosAnswer({fileAddress, QStringLiteral("data:image/png;base64,AAAA"), red})));
        Stage s(albumRecord({{"albumIds", QJsonArray{"10"}}, {"itemDuration", 3}}));
        s.album->start();
        QVERIFY(s.waitLoaded());
        // A refused address turns into an empty string instead of being removed, so red keeps the
        // third place and the cycle its length.
        QCOMPARE(s.album->urls(), (QStringList{QString(), QString(), red}));
        QCOMPARE(log.count(QStringLiteral("is no http or https address, left out")), 2);
        QVERIFY(log.contains(fileAddress + QStringLiteral(" is no http or https address")));
        // One step for each of the three slots, so each address gets its turn.
        for (const int at : {0, 3000, 6000})
            s.at(at);
        QVERIFY(!onScreen(*s.album).contains(fileAddress));
    }

    // Stopped or destroyed while the query or a picture is pending: the late
    // answer shows nothing, calls nothing back, and a destroyed album asks
    // nothing more.
    void stopOrDestroyMidQuery_data() { stopOrDestroy_data(); }
    void stopOrDestroyMidQuery()
    {
        QFETCH(bool, destroy);
        FakeService::Answer held = FakeService::Answer::json(photosAnswer({red}));
        held.hold = true;
        service.setAnswer(FQL, held);
        Stage s(albumRecord({{"albumIds", QJsonArray{"10"}}}));
        s.album->start();
        QVERIFY(QTest::qWaitFor([&] { return service.waitingCount() == 1; }, IO_WAIT));
        // destroyPlayer() ends the player but leaves the object in place, so the calls below still
        // have something to act on.
        if (destroy)
            s.album->destroyPlayer();
        else
            s.album->stop();
        service.release(FQL);
        QTest::qWait(100);
        s.at(0);
        QVERIFY(onScreen(*s.album).isEmpty());
        QVERIFY(!s.album->prevPlayer());
        QVERIFY(!s.album->loadingVisible());
        if (destroy) {
            QVERIFY(!s.album->isLoaded());
            QVERIFY(!s.album->reloadTimer().running());
            // A start after the destruction must have no effect: no query within the 200 s, and
            // the album does not count as started.
            s.album->start();
            s.at(200000);
            QTest::qWait(20);
            QCOMPARE(service.requestCount(FQL), 1);
            QVERIFY(!s.album->isStarted());
        } else {
            // The answer counts, shows nothing while stopped, and the photo
            // shows at the next start.
            QVERIFY(s.album->isLoaded());
            s.album->start();
            // Stage time already stands at 0, so the next step has to be later than that.
            s.at(1);
            QCOMPARE(onScreen(*s.album), QStringList({red}));
        }
    }

    // Stopped or destroyed while the picture loads: its download goes.
    void stopOrDestroyMidPicture_data() { stopOrDestroy_data(); }
    void stopOrDestroyMidPicture()
    {
        QFETCH(bool, destroy);
        service.setAnswer(FQL, FakeService::Answer::json(photosAnswer({blue})));
        FakeService::Answer slow = FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::blue), "image/png");
        slow.hold = true;
        // Replaces the prompt answer that init() set for this picture.
        service.setAnswer(QStringLiteral("/blue.png"), slow);
        Stage t(albumRecord({{"albumIds", QJsonArray{"10"}}}));
        t.album->start();
        QVERIFY(t.waitLoaded());
        t.at(0);
        QVERIFY(QTest::qWaitFor([&] { return service.waitingCount() == 1; }, IO_WAIT));
        // Here the object itself goes, so afterwards only the queue can be examined in this row.
        if (destroy)
            t.album.reset();
        else
            t.album->stop();
        // Elements waiting for deleteLater() go before the answer is released, so that it arrives
        // with nobody left to take it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        service.release(QStringLiteral("/blue.png"));
        QTest::qWait(100);
        t.at(200000);
        // Holds for both rows: neither a stop nor a destruction may leave the download in the
        // queue.
        QCOMPARE(queue->items().size(), 0);
        if (!destroy)
            QVERIFY(onScreen(*t.album).isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included after
// it; without that the meta-object code would be missing at link time.
TOLMAREN_TEST_MAIN(TestFacebookAlbumPlayer)
#include "tst_facebookalbumplayer.moc"
