/*
 * Runs an FTP picture gallery, built by the player factory, against a local fake proxy that
 * scripts the file list and the answer for each picture. Two kinds of time are in play: timers and
 * fades move when a test advances the virtual clock, while requests and decoding need the real
 * event loop. So a test sets the list, starts the player, waits for the network, then advances the
 * clock by exact amounts and looks at the picture, state, timers and request counts. The service,
 * the user folder and the server manager are shared by all tests; proxy and gallery are made anew.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/FtpPlayerVO.h"
#include "creative/player/content/element/view/FtpPlayer.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/ftp/FtpImageDisplay.h"
#include "creative/player/content/element/view/ftp/FtpProxyScript.h"
#include "manager/ServerManager.h"
#include "platform/ui/ImageControl.h"
#include "player/PlayFixture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"
#include "utils/CacheUtil.h"

#include <QDir>
#include <QQuickItem>

using tolmaren::creative::player::content::element::model::FtpPlayerVO;
using tolmaren::creative::player::content::element::view::FtpPlayer;
using tolmaren::creative::player::content::element::view::PlayerViewFactory;
using tolmaren::creative::player::content::element::view::ftp::FtpImageDisplay;
using tolmaren::manager::ServerManager;
using tolmaren::test::FakeService;
using tolmaren::test::FtpProxyScript;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;
using tolmaren::utils::CacheUtil;

namespace {
// Upper limit, in real milliseconds, for anything that needs the event loop. A wait ends as soon
// as its condition holds, so a large value costs time only on failure.
constexpr int IO_WAIT = 15000;
// Length of one half of a switch. A whole switch fades out and then in, which is why the tests
// advance by 2 * FADE to reach a finished picture.
constexpr qint64 FADE = qint64(FtpImageDisplay::FADE_DURATION);
const QString PASSWORD = QStringLiteral("s3cr3t-pw");

// The values are pasted into the JSON text as they are, so a password must hold no quote and no
// place marker such as %2, which the next arg() would fill. The pattern and the sorting matter to
// the tests: files other than *.png are left out, and the rest play in name order whatever the
// order of the list.
std::shared_ptr<FtpPlayerVO> recordOf(const QString &password = PASSWORD, double refresh = 60000, double duration = 5000)
{
    return std::make_shared<FtpPlayerVO>(tolmaren::test::json(
        QStringLiteral(R"({"objectType":"::FtpPlayerVO","left":0,"top":0,"width":320,"height":240,"hostId":"ftp.example",
            "dirId":"pics","userId":"ann","pswdId":"%1","pattern":"*.png","sortByName":true,"refreshInterval":%2,
            "elementDuration":%3,"keepAspectRatio":false})")
            .arg(password)
            .arg(refresh)
            .arg(duration)
            .toUtf8()
            .constData()));
}

// A gallery built by the factory, on a stage of its own.
struct Fixture {
    // The window has the size of the record, 320 by 240, so the point 160, 120 that shows()
    // samples is the middle of the gallery.
    explicit Fixture(std::shared_ptr<FtpPlayerVO> record = recordOf())
        : window(320, 240)
    {
        player.reset(qobject_cast<FtpPlayer *>(PlayerViewFactory::instance().createPlayer(record)));
        window.add(player.get());
    }
    // The player is told to shut down before its pointer deletes it. Members are destroyed in
    // reverse order, so the player goes before the window it was added to.
    ~Fixture()
    {
        if (player)
            player->destroyPlayer();
    }
    FtpImageDisplay *display() const { return player->display(); }
    QString state() const { return display()->skinState(); }
    // An empty string means that no picture has been put up yet.
    QString shown() const { return display()->shownData() ? display()->shownData()->fileName() : QString(); }
    // The picture on screen, once decoded (decoding runs in real time).
    bool shows(const QColor &colour) { return QTest::qWaitFor([&] { return window.pixelIs(160, 120, colour); }, IO_WAIT); }

    OffscreenWindow window;
    std::unique_ptr<FtpPlayer> player;
};

// Tests the condition once before it turns to the event loop. The tests count on virtual time
// standing still during the wait, so the exact delays checked afterwards still hold.
bool waitUntil(const std::function<bool()> &done)
{
    return done() || QTest::qWaitFor(done, IO_WAIT);
}
} // namespace

class TestFtpPlayer : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before all tests: the service must listen before init() can ask it for a URL.
    void initTestCase()
    {
        tolmaren::test::useSkinEngine(this);
        QVERIFY(service.listen());
        folder = std::make_unique<TempUserFolder>();
        manager = std::make_unique<ServerManager>();
    }

    // Runs before each test and each data row. Answers and recorded requests are dropped, so the
    // request counts in the tests start from zero.
    void init()
    {
        ServerManager::APP_SERVER = service.url(QStringLiteral("/App"));
        service.clearAnswers();
        service.clearRequests();
        proxy = std::make_unique<FtpProxyScript>(service, QStringLiteral("/App"));
    }

    // Answers still held or stalled are let go first, so no request of a finished test is left
    // waiting when its proxy goes.
    void cleanup()
    {
        service.releaseAll();
        proxy.reset();
    }

    // The manager was created after the folder and is dropped before it, so the folder exists for
    // the manager's whole life.
    void cleanupTestCase()
    {
        manager.reset();
        folder.reset();
    }

    // The first round shows what loads and waits for the first picture;
    // then each picture stays elementDuration, with a fade out and in.
    void firstRoundThenSwitching()
    {
        VirtualClock clock;
        const QByteArray red = tolmaren::test::pictureBytes(Qt::red);
        FakeService::Answer stalled = FakeService::Answer::ok({}, "image/png");
        // The answer for a.png stops halfway, which gives the test a steady moment to read the
        // progress text.
        stalled.stallAfter = red.size() / 2;
        FakeService::Answer held = FakeService::Answer::ok({}, "text/xml");
        // The list is held back until it is released, so the connecting state can be seen before
        // any file name is known.
        held.hold = true;
        // The list is out of order on purpose: c, a, b must play as a, b, c. The text file does
        // not match the pattern and is never fetched, hence the 3 file requests at the end.
        proxy->setList({proxy->addFile("c.png", tolmaren::test::pictureBytes(Qt::green)), proxy->addFile("a.png", red, stalled),
                        proxy->addFile("b.png", tolmaren::test::pictureBytes(Qt::blue)), FtpProxyScript::entry("notes.txt", 9)},
                       held);

        Fixture f;
        FtpImageDisplay *d = f.display();
        QVERIFY(d);
        f.player->start();
        QCOMPARE(f.state(), QStringLiteral("loading"));
        QCOMPARE(d->loadingText(), FtpImageDisplay::CONNECTING);
        QVERIFY(d->partAs<QQuickItem>("load")->isVisible());
        QVERIFY(waitUntil([&] { return proxy->listRequests() == 1; }));

        service.release(proxy->list);
        // The percentage is cut off, not rounded: for 101 bytes the stall comes after 50, and 50 *
        // 100 / 101 gives 49, so the text reads "a.png 49%".
        const QString half = QStringLiteral("a.png %1%").arg(qint64(stalled.stallAfter) * 100 / red.size());
        QVERIFY(waitUntil([&] { return d->loadingText() == half; }));
        QCOMPARE(f.state(), QStringLiteral("loading"));
        QCOMPARE(d->currentIndex(), 0);
        // Progress is a fraction from 0 to 1, unlike the percentage in the text.
        QVERIFY(d->progress() > 0.4 && d->progress() < 0.6);

        service.release(proxy->fetch);
        QVERIFY(waitUntil([&] { return d->isLoadRoundComplete(); }));
        QCOMPARE(f.state(), QStringLiteral("normal"));
        // Even the first picture comes in by a full switch: the fade out runs although nothing is
        // on screen, and the picture is set at its end.
        QVERIFY(d->switchImageSequence().isPlaying());
        clock.advance(FADE);
        QCOMPARE(f.shown(), QStringLiteral("a.png"));
        clock.advance(FADE);
        QVERIFY(!d->switchImageSequence().isPlaying());
        QVERIFY(f.shows(Qt::red));

        // The switch timer ran from the picture's arrival; later ones run
        // 5000 ms from the end of the fade in before, in name order.
        const QStringList order{"b.png", "c.png", "a.png", "b.png"};
        const QList<QColor> colours{Qt::blue, Qt::green, Qt::red, Qt::blue};
        // The two fades of the first picture have already used up 2 * FADE of its 5000 ms. From
        // then on a full 5000 ms lies between two switches.
        qint64 wait = 5000 - 2 * FADE;
        for (int i = 0; i < order.size(); ++i, wait = 5000) {
            // One millisecond short nothing plays, and with the last one the switch begins, which
            // pins the delay exactly.
            clock.advance(wait - 1);
            QVERIFY(!d->switchImageSequence().isPlaying());
            clock.advance(1);
            QVERIFY(d->switchImageSequence().isPlaying());
            clock.advance(FADE);
            QCOMPARE(f.shown(), order.at(i));
            // The picture is exchanged at opacity 0, so the change itself cannot be seen.
            QCOMPARE(d->imageDisplay()->opacity(), 0.0);
            clock.advance(FADE);
            QCOMPARE(d->imageDisplay()->opacity(), 1.0);
            QVERIFY(f.shows(colours.at(i)));
        }
        // About 20000 + 8 * FADE ms have passed since the round completed, less than the refresh
        // interval of 60000, so one list request is right. The second showing of b.png uses the
        // copy already loaded, so the file count stays at 3.
        QCOMPARE(proxy->listRequests(), 1);
        QCOMPARE(proxy->fileRequests(), 3);

        // Stopped, nothing switches; started again, it goes on.
        f.player->stop();
        clock.advance(20000);
        QCOMPARE(f.shown(), QStringLiteral("b.png"));
        f.player->start();
        // After a new start the picture gets its full 5000 ms again, and FADE more brings the next
        // one up.
        clock.advance(5000 + FADE);
        QCOMPARE(f.shown(), QStringLiteral("c.png"));
    }

    // At a switch the picture before is gone before the fade in starts:
    // until the next one has decoded, nothing fades in.
    void switchNeverShowsThePreviousPicture()
    {
        VirtualClock clock;
        proxy->setList({proxy->addFile("a.png", tolmaren::test::pictureBytes(Qt::red)),
                        proxy->addFile("b.png", tolmaren::test::pictureBytes(Qt::blue))});
        Fixture f;
        FtpImageDisplay *d = f.display();
        f.player->start();
        QVERIFY(waitUntil([&] { return d->isLoadRoundComplete(); }));
        clock.advance(2 * FADE);
        QVERIFY(f.shows(Qt::red));

        // The timer has run since the picture arrived, so only the rest of the 5000 ms is left
        // after its two fades.
        clock.advance(5000 - 2 * FADE);
        QVERIFY(d->switchImageSequence().isPlaying());
        clock.advance(FADE);
        QCOMPARE(f.shown(), QStringLiteral("b.png"));
        // The event loop has not run since the exchange, so b.png cannot have decoded yet. The
        // empty rectangle proves that a.png is no longer painted in its place.
        QVERIFY(d->imageDisplay()->paintedRect().isEmpty());
        clock.advance(FADE / 2);
        // The opacity rises with the clock whether or not a picture is ready, so it is the empty
        // painted rectangle that keeps the old picture off the screen.
        QVERIFY(d->imageDisplay()->opacity() > 0.4);
        QVERIFY(d->imageDisplay()->paintedRect().isEmpty());
        clock.advance(FADE / 2);
        QVERIFY(f.shows(Qt::blue));
    }

    // A folder far larger than what the gallery holds: the pictures are
    // fetched a window ahead of the one shown, one request at a time, and
    // held in the file cache (in memory while it is off);
    // every picture still shows in its turn.
    void manyFilesHoldAFewPictures_data()
    {
        QTest::addColumn<bool>("cache");
        QTest::newRow("file cache on") << true;
        QTest::newRow("file cache off") << false;
    }
    void manyFilesHoldAFewPictures()
    {
        QFETCH(bool, cache);
        // The lambda copies the flag because the source outlives this line and is asked again
        // during loading.
        CacheUtil::setSwitchSource([cache] { return cache; });
        const int held = tolmaren::creative::player::content::element::view::ftp::FTPListLoader::MAX_HELD;
        VirtualClock clock;
        constexpr int files = 30;
        QStringList names;
        QList<QByteArray> entries;
        for (int i = 0; i < files; ++i) {
            // Two digits keep name order and number order the same; without the padding f10.png
            // would sort before f2.png.
            names.append(QStringLiteral("f%1.png").arg(i, 2, 10, QLatin1Char('0')));
            // Hues 12 degrees apart, from 0 to 348, give each of the 30 files a colour of its own.
            entries.append(proxy->addFile(names.last(), tolmaren::test::pictureBytes(QColor::fromHsv(i * 12, 255, 255))));
        }
        proxy->setList(entries);
        Fixture f(recordOf(PASSWORD, 60000, 1000));
        FtpImageDisplay *d = f.display();
        // Checks where the pictures are kept. With the cache on, no record may hold bytes and at
        // most MAX_HELD files lie on disk; with it off, the limits change places. The whole cache
        // folder is counted, so a file left by an earlier test would count too.
        const auto holding = [&] {
            int pictures = 0;
            int inMemory = 0;
            for (const auto &record : d->loader()->fileList()) {
                pictures += record->hasPicture() ? 1 : 0;
                inMemory += record->holdsBytes() ? 1 : 0;
            }
            const int onDisk = int(QDir(CacheUtil::cacheFolder()).entryList(QDir::Files).size());
            return pictures <= held && inMemory <= (cache ? 0 : held) && onDisk <= (cache ? held : 0);
        };
        // Both halves are needed: the loader has no file under way and the service has no request
        // waiting, so the counts read next are final.
        const auto settled = [&] { return !d->loader()->fileInProgress() && service.waitingCount() == 0; };
        f.player->start();
        QVERIFY(waitUntil([&] { return d->isLoadRoundComplete() && settled(); }));
        // The window is filled up to MAX_HELD before any switch, and no further.
        QCOMPARE(proxy->fileRequests(), held);
        QVERIFY(holding());

        clock.advance(2 * FADE);
        QCOMPARE(f.shown(), names.first());
        // Five steps beyond the 30 files take the gallery past the end of the list: step 30 shows
        // f00.png again, because 30 % 30 is 0.
        for (int step = 1; step <= files + 5; ++step) {
            // The first timer ran from the picture's arrival, so each check falls 2 * FADE after
            // the picture was set. That is still well before the next switch.
            clock.advance(1000 + FADE);
            QCOMPARE(f.shown(), names.at(step % files));
            QVERIFY(waitUntil(settled));
            QVERIFY(holding());
            // Each step moves the window on by one picture and so costs exactly one request. That
            // holds after the wrap too, since pictures that left the window have to be fetched
            // again.
            QCOMPARE(proxy->fileRequests(), held + step);
            clock.advance(FADE);
        }
        QCOMPARE(d->errorText(), QString());
        CacheUtil::setSwitchSource(nullptr);
    }

    // A folder of one picture: it fades in once and stays.
    void onePictureStays()
    {
        VirtualClock clock;
        proxy->setList({proxy->addFile("only.png", tolmaren::test::pictureBytes(Qt::red))});
        Fixture f;
        f.player->start();
        QVERIFY(waitUntil([&] { return f.display()->isLoadRoundComplete(); }));
        clock.advance(2 * FADE);
        QVERIFY(f.shows(Qt::red));
        // Six times the element duration but below the refresh interval, so neither a switch nor a
        // reload is due.
        clock.advance(30000);
        QVERIFY(!f.display()->switchImageSequence().isPlaying());
        QCOMPARE(f.shown(), QStringLiteral("only.png"));
    }

    void timerSettings_data()
    {
        QTest::addColumn<double>("refresh");
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<qint64>("switchDelay");
        // Both limits from below: an interval of 10000 ms still turns reloading off, and a
        // duration of 999 ms is raised to 1000.
        QTest::newRow("10000 ms, 999 ms") << 10000.0 << 999.0 << false << qint64(1000);
        // One millisecond above 10000 reloading is on; a duration of exactly 1000 is kept.
        QTest::newRow("10001 ms, 1000 ms") << 10001.0 << 1000.0 << true << qint64(1000);
        // NaN acts like a value below the limit: no reloads, and the shortest switch delay.
        QTest::newRow("not numbers") << qQNaN() << qQNaN() << false << qint64(1000);
        QTest::newRow("60 s, 7 s") << 60000.0 << 7000.0 << true << qint64(7000);
    }

    void timerSettings()
    {
        QFETCH(double, refresh);
        QFETCH(double, duration);
        QFETCH(bool, reloads);
        QFETCH(qint64, switchDelay);
        VirtualClock clock;
        proxy->setList({});
        auto record = recordOf();
        // The fields are set on the finished record because JSON has no way to write NaN.
        record->refreshInterval = refresh;
        record->elementDuration = duration;
        Fixture f(record);
        f.player->start();
        QCOMPARE(f.display()->reloadEnabled(), reloads);
        QCOMPARE(f.display()->reloadTimer().running(), reloads);
        if (reloads)
            QCOMPARE(f.display()->reloadTimer().delay(), qint64(refresh));
        QCOMPARE(f.display()->switchTimer().delay(), switchDelay);
    }

    // Reloads lie refreshInterval apart from the end of the previous load;
    // a start after more than that loads at once.
    void reloadsFromTheEndOfTheLastLoad()
    {
        VirtualClock clock;
        FakeService::Answer held = FakeService::Answer::ok({}, "text/xml");
        held.hold = true;
        proxy->setList({proxy->addFile("a.png", tolmaren::test::pictureBytes(Qt::red))}, held);
        Fixture f;
        f.player->start();
        QVERIFY(waitUntil([&] { return proxy->listRequests() == 1; }));
        clock.advance(10000);
        // The held answer is replaced before it is released, so later list requests are answered
        // at once.
        proxy->setList({proxy->addFile("a.png", tolmaren::test::pictureBytes(Qt::red))});
        service.release(proxy->list);
        QVERIFY(waitUntil([&] { return f.display()->isLoadRoundComplete(); }));
        // The load ended 10000 ms after the start. Counted from the start, the reload would fall
        // due after another 50000 ms, within this step; counted from the end, it is due 1 ms after
        // it.
        clock.advance(59999);
        QCOMPARE(proxy->listRequests(), 1);
        QVERIFY(!f.display()->loader()->listLoadInProgress());
        clock.advance(1);
        // The loader reports the load at once, while the request reaches the service only when the
        // event loop runs. The count is therefore checked after the wait.
        QVERIFY(f.display()->loader()->listLoadInProgress());
        QVERIFY(waitUntil([&] { return !f.display()->loader()->listLoadInProgress(); }));
        QCOMPARE(proxy->listRequests(), 2);
        // Unchanged: nothing fetched again.
        QCOMPARE(proxy->fileRequests(), 1);

        f.player->stop();
        // No reload happens while the player is stopped, but the time since the last load still
        // counts: 60001 ms is more than the interval, so start() loads without delay.
        clock.advance(60001);
        QVERIFY(!f.display()->loader()->listLoadInProgress());
        f.player->start();
        QVERIFY(f.display()->loader()->listLoadInProgress());
    }

    // The same settings keep the loader and its pictures; a changed password
    // makes a new loader whose list loads without the first-round texts.
    void changedPasswordMakesANewLoader()
    {
        VirtualClock clock;
        proxy->setList({proxy->addFile("a.png", tolmaren::test::pictureBytes(Qt::red)),
                        proxy->addFile("b.png", tolmaren::test::pictureBytes(Qt::blue))});
        Fixture f;
        f.player->start();
        QVERIFY(waitUntil([&] { return f.display()->isLoadRoundComplete(); }));
        clock.advance(2 * FADE);
        const auto *first = f.display()->loader();

        // This is a new record object with equal values, so the loader is kept on the strength of
        // the settings and not of the pointer.
        f.player->setModelElement(recordOf());
        QCOMPARE(f.display()->loader(), first);
        QCOMPARE(f.shown(), QStringLiteral("a.png"));

        QStringList states;
        // Collects each state change from here on; the list must stay empty, since a new loader is
        // not to bring the loading state back.
        connect(f.display(), &FtpImageDisplay::skinStateChanged, this, [&] { states << f.state(); });
        f.player->setModelElement(recordOf(QStringLiteral("other")));
        QVERIFY(f.display()->loader() != first);
        // No picture of the new list is current yet, so the index is back at -1.
        QCOMPARE(f.display()->currentIndex(), -1);
        // Two files for the first loader and the same two again for the new one make 4: pictures
        // are not carried over.
        QVERIFY(waitUntil([&] { return proxy->fileRequests() == 4; }));
        QVERIFY(waitUntil([&] { return !f.display()->loader()->fileInProgress(); }));
        QCOMPARE(proxy->listRequests(), 2);
        // The password travels in form field "p" as Base64, so the second list request must carry
        // the changed one.
        QCOMPARE(service.requests(proxy->list).at(1).formValue("p"), QString::fromLatin1(QByteArray("other").toBase64()));
        QVERIFY(states.isEmpty());
        QVERIFY(f.display()->loadingText().isEmpty());

        // The new list's first picture fades in as it arrives.
        clock.advance(FADE);
        QCOMPARE(f.shown(), QStringLiteral("a.png"));
        // Both lists have an a.png, so the name alone proves little. Comparing the records shows
        // that the picture comes from the new loader.
        QCOMPARE(f.display()->currentData(), f.display()->loader()->fileList().at(0));
    }

    // The one file of a folder fails: its error shows instead of the
    // loading state for ever, and leaves once its picture arrives.
    void oneFileFailingShowsItsError()
    {
        VirtualClock clock;
        proxy->setList({proxy->addFile("x.png", tolmaren::test::pictureBytes(Qt::red), FakeService::Answer::withStatus(500))});
        Fixture f;
        f.player->start();
        // The round never gets a picture here, so the test waits for the error state and not for a
        // complete round.
        QVERIFY(waitUntil([&] { return f.state() == "error"; }));
        QVERIFY2(f.display()->errorText().startsWith("FTP load error x.png: "), qPrintable(f.display()->errorText()));
        // The text is shown on screen, so the password must not appear in it, neither as typed nor
        // in the Base64 form sent to the proxy.
        QVERIFY(!f.display()->errorText().contains(PASSWORD));
        QVERIFY(!f.display()->errorText().contains(QString::fromLatin1(PASSWORD.toUtf8().toBase64())));
        auto *label = f.display()->partAs<QQuickItem>("errorLabel");
        QVERIFY(label->isVisible());
        QCOMPARE(label->property("text").toString(), f.display()->errorText());
        // Plain text keeps markup in a message from being rendered as formatting.
        QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));

        // The next list replaces the failed record; its picture clears the error.
        proxy->files.insert("x.png", FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::red), "image/png"));
        clock.advance(60000);
        // Two file requests: the one that failed and the one after the reload.
        QVERIFY(waitUntil([&] { return proxy->fileRequests() == 2 && !f.display()->loader()->fileInProgress(); }));
        clock.advance(2 * FADE);
        QCOMPARE(f.state(), QStringLiteral("normal"));
        QVERIFY(f.shows(Qt::red));
        QVERIFY(!label->isVisible());
    }

    // List failures and an empty folder show as errors over the pictures
    // shown so far; a good list takes them away.
    void listErrorsLeaveWithAGoodList()
    {
        VirtualClock clock;
        const QByteArray a = proxy->addFile("a.png", tolmaren::test::pictureBytes(Qt::red));
        proxy->setList({a});
        Fixture f;
        f.player->start();
        QVERIFY(waitUntil([&] { return f.display()->isLoadRoundComplete(); }));
        clock.advance(2 * FADE);

        // Pairs a list answer with the start of the error text it must lead to; the rest of the
        // text is left open.
        struct Step {
            FakeService::Answer answer;
            QString shown;
        };
        // Three ways to get no pictures: a failing HTTP status, an error document sent with a good
        // status, and a valid list with no files. The last one counts as an error too.
        const QList<Step> steps{
            {FakeService::Answer::withStatus(503, "busy"), "FTP list error, "},
            {FakeService::Answer::ok("<error>no such folder</error>", "text/xml"), "FTP list error, error: service failed, no such folder"},
            {FakeService::Answer::ok("<files></files>", "text/xml"), "FTP : no files found"},
        };
        int requests = 1;
        for (const Step &step : steps) {
            service.setAnswer(proxy->list, step.answer);
            // A failed load sets the reload timer going again like a good one, so each step needs
            // just one more interval.
            clock.advance(60000);
            ++requests;
            QVERIFY(waitUntil([&] { return proxy->listRequests() == requests && !f.display()->loader()->listLoadInProgress(); }));
            QCOMPARE(f.state(), QStringLiteral("error"));
            QVERIFY2(f.display()->errorText().startsWith(step.shown), qPrintable(f.display()->errorText()));
        }
        proxy->setList({a});
        clock.advance(60000);
        QVERIFY(waitUntil([&] { return proxy->listRequests() == requests + 1 && !f.display()->loader()->listLoadInProgress(); }));
        // The picture is fetched a second time here, whereas after an unchanged list nothing is
        // fetched again.
        QVERIFY(waitUntil([&] { return proxy->fileRequests() == 2 && !f.display()->loader()->fileInProgress(); }));
        clock.advance(2 * FADE);
        QCOMPARE(f.state(), QStringLiteral("normal"));
        QVERIFY(f.shows(Qt::red));
    }

private:
    // Declared first and so destroyed last: the proxy works on this service and must not outlive
    // it.
    FakeService service;
    std::unique_ptr<TempUserFolder> folder;
    std::unique_ptr<ServerManager> manager;
    std::unique_ptr<FtpProxyScript> proxy;
};

// The moc output has to follow the class, since its Q_OBJECT stands in a .cpp file.
TOLMAREN_TEST_MAIN(TestFtpPlayer)
#include "tst_ftpplayer.moc"
