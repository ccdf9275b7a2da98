/*
 * Drives an RssPlayer through fetching, parsing, failing, retrying, stopping and destruction
 * against a local service. A Rig builds the element through the factory and puts it on an
 * offscreen window; start() or reload() then sends a request, and the test reads the skin state,
 * the entries, the error label and what the service recorded. Two times run side by side: answers
 * arrive in real time and are awaited with the QTRY macros, while reload intervals, countdowns and
 * label updates follow a virtual clock that moves when a test advances it. The service and the
 * ServerManager are made anew for each test.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/RssPlayerVO.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/RssPlayer.h"
#include "manager/ServerManager.h"
#include "platform/core/Platform.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"
#include "support/fakeservice/FakeService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QUrlQuery>

#include <memory>

using namespace tolmaren::creative::player::content;
using element::model::RssPlayerVO;
using element::view::PlayerViewFactory;
using element::view::RssPlayer;
using tolmaren::manager::ServerManager;
using tolmaren::platform::Platform;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;

namespace {

// Upper limit in real milliseconds for a socket round trip. Virtual time stands still during the
// wait, so no reload or retry falls due in it.
constexpr int IO_WAIT = 15000;
const QString FEED = QStringLiteral("/feed.xml");

// Item n gets the title "Item n", the id "idn" and the time 10:3n UTC, so items must stay below 10
// for the minute to be valid. extraTitle goes into the first title as it is, which lets a test
// pass character references. The description is escaped HTML with a line break after it, to show
// what becomes of tags and breaks.
QByteArray rssFeed(int items, const QByteArray &extraTitle = QByteArray())
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>C</title>";
    for (int i = 1; i <= items; ++i) {
        const QByteArray n = QByteArray::number(i);
        body += "<item><title>Item " + n + (i == 1 ? extraTitle : QByteArray()) + "</title><guid>id" + n
                + "</guid><pubDate>Sat, 26 Dec 2026 10:3" + n + ":00 +0000</pubDate>"
                + "<description>&lt;p&gt;Text &lt;b&gt;" + n + "&lt;/b&gt;&lt;/p&gt;\nmore</description></item>";
    }
    return body + "</channel></rss>";
}

// One element on a window, with its service and virtual time.
struct Rig {
    // A record's settings without field lists have none; these are the defaults.
    explicit Rig(QJsonObject rssFormat, const QString &direction = QStringLiteral("up"))
    {
        // A key that is present with a null value counts as contained, so a test can keep these
        // defaults out by inserting null.
        if (!rssFormat.contains("titleFields"))
            rssFormat.insert("titleFields", QJsonArray{"date", "title"});
        if (!rssFormat.contains("textFields"))
            rssFormat.insert("textFields", QJsonArray{"excerpt"});
        QJsonObject record{{"left", 0}, {"top", 0}, {"width", 400}, {"height", 60}};
        record.insert("rssFormat", rssFormat);
        record.insert("rollingTextFormat", QJsonObject{{"direction", direction}});
        vo = std::make_shared<RssPlayerVO>(record);
        built.reset(PlayerViewFactory::instance().createPlayer(vo));
        player = qobject_cast<RssPlayer *>(built.get());
        window.add(player);
        // Runs the work that is due at the current virtual time, so that a test starts from a
        // settled element.
        clock.runDue();
    }
    // Shuts the element down while the window, the clock and the folder still exist. The members
    // go afterwards in reverse order, the view before the window it was added to.
    ~Rig()
    {
        if (player)
            player->destroyPlayer();
    }

    QString errorText()
    {
        clock.advance(20); // the label is written one frame later
        return player->errorLabel() ? player->errorLabel()->property("text").toString() : QString();
    }
    // Missing entries and an empty list both give an empty result, so tests that care about the
    // difference check entries() themselves. An entry without a title still takes its place, which
    // keeps the size equal to the number of entries.
    QStringList titles() const
    {
        QStringList out;
        if (player->entries())
            for (const auto &e : *player->entries())
                out << e->title.value_or(QStringLiteral("<none>"));
        return out;
    }
    // False for a missing loading group as well as for a hidden one.
    bool loadingVisible() const { return player->lbLoading() && player->lbLoading()->isVisible(); }

    TempUserFolder folder;
    VirtualClock clock;
    OffscreenWindow window{440, 100};
    std::shared_ptr<RssPlayerVO> vo;
    std::unique_ptr<element::view::base::CreativePlayer> built;
    // Borrowed from built, which owns the view. A test that resets built early must also set this
    // to null, or the destructor would use a deleted object.
    RssPlayer *player = nullptr;
};

} // namespace

class TestRssPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rssItemsBecomeEntriesAndReloadAfterEachAnswer();
    void atomEntriesWithTheDefaultSettings();
    void fieldFailuresAndEmptyFeeds();
    void everyViewStateIsOneOfTheSkin();
    void addressesThatAreNotRequested_data();
    void addressesThatAreNotRequested();
    void aFeedThatDoesNotParseKeepsTheEntriesShown_data();
    void aFeedThatDoesNotParseKeepsTheEntriesShown();
    void failedTransfersCountDownAndRetry();
    void aFailingFeedShowsItsAddressWithoutSecrets();
    void otherRuntimesFetchThroughTheProxy_data();
    void otherRuntimesFetchThroughTheProxy();
    void securityErrors();
    void stopAndDestroyDuringAFetch();
    void ecmaEscape_data();
    void ecmaEscape();

private:
    FakeService *service = nullptr;
    ServerManager *server = nullptr;
};

void TestRssPlayer::initTestCase()
{
    // One engine serves all tests and lives as long as the test object. It is set here, before the
    // first Rig builds a skin.
    auto *engine = new QQmlEngine(this);
    engine->addImportPath(QStringLiteral("qrc:/"));
    SkinnableComponent::setEngine(engine);
}

// Qt Test runs this before each test function and each data row, so request counts start at zero
// and a runtime kind set by one row does not reach the next.
void TestRssPlayer::init()
{
    Platform::setRuntimeKind(QString::fromLatin1(Platform::RUNTIME_DESKTOP));
    server = new ServerManager(this);
    service = new FakeService(this);
    QVERIFY(service->listen());
    // Read after listen(), when the service has its address. The proxy test expects its request
    // below this path.
    ServerManager::APP_SERVER = service->url(QStringLiteral("/Server"));
}

// Runs after the test function has returned, so a Rig local to it is already gone and its element
// can't reach the deleted service.
void TestRssPlayer::cleanup()
{
    delete service;
    service = nullptr;
    delete server;
    server = nullptr;
    Platform::setRuntimeKind(QString::fromLatin1(Platform::RUNTIME_DESKTOP));
}

void TestRssPlayer::rssItemsBecomeEntriesAndReloadAfterEachAnswer()
{
    // The service offers four items and the record allows three. The extra title text decodes to
    // "\r\nsecond\nthird\rkept", one example of each kind of line break.
    service->setAnswer(FEED, FakeService::Answer::ok(rssFeed(4, "&#13;&#10;second&#10;third&#13;kept"), "application/rss+xml"));
    Rig rig(QJsonObject{{"url", service->url(FEED)},
                        {"maxEntryCount", 3},
                        {"reloadInterval", 2},
                        {"dateFormat", "HH:mm"},
                        {"titleFields", QJsonArray{"date", "nothing", "title"}}},
            QStringLiteral("left"));
    RssPlayer *p = rig.player;
    QCOMPARE(service->requestCount(), 0); // applying settings sends nothing

    p->start();
    QCOMPARE(p->skinState(), QStringLiteral("loading"));
    QVERIFY(rig.loadingVisible());
    QTRY_COMPARE_WITH_TIMEOUT(rig.titles().size(), 3, IO_WAIT);
    QCOMPARE(p->skinState(), QStringLiteral("playing"));
    QVERIFY(!rig.loadingVisible());

    // The title fields are joined with a blank between them. The unknown field "nothing" adds an
    // empty text, which is why two blanks stand between the time and "Item 1".
    const auto &entries = *p->entries();
    // The feed gives UTC and the title shows local time, so the expected text is converted the
    // same way and holds in any time zone.
    const QString time1 = QDateTime(QDate(2026, 12, 26), QTime(10, 31), Qt::UTC).toLocalTime().toString("HH:mm");
    // Horizontal: "\r\n" and "\n" become blanks, a lone "\r" stays.
    QCOMPARE(entries[0]->title.value_or(QString()), time1 + "  Item 1 second third\rkept");
    // The tags are gone and the line break before "more" has become a blank.
    QCOMPARE(entries[0]->text, QStringLiteral("Text 1 more"));
    QCOMPARE(entries[0]->id, QStringLiteral("id1"));
    QCOMPARE(entries[2]->id, QStringLiteral("id3"));

    const FakeService::Request first = service->requests().first();
    QCOMPARE(first.header("Accept-Charset"), QByteArray("UTF-8"));
    QCOMPARE(first.pathOnly(), FEED);
    QVERIFY(first.path.contains(QStringLiteral("?nocache=")));

    // Two minutes after the answer, and again after the next one.
    rig.clock.advance(119000);
    // An interval of 2 means 120000 ms: nothing has been sent at 119000, and the second request
    // follows after another 1000. Virtual time did not move while the first answer was on its way,
    // so the count starts at that answer.
    QCOMPARE(service->requestCount(), 1);
    rig.clock.advance(1000);
    QTRY_COMPARE_WITH_TIMEOUT(service->requestCount(), 2, IO_WAIT);
    // The service counts a request before the player has its answer. Without this wait the clock
    // could be advanced before the next interval has begun.
    QTRY_VERIFY_WITH_TIMEOUT(!p->requestInFlight(), IO_WAIT);
    QCOMPARE(p->skinState(), QStringLiteral("playing"));
    QVERIFY(!rig.loadingVisible()); // an answer has arrived for this address
    rig.clock.advance(120000);
    QTRY_COMPARE_WITH_TIMEOUT(service->requestCount(), 3, IO_WAIT);
    QTRY_VERIFY_WITH_TIMEOUT(!p->requestInFlight(), IO_WAIT);

    p->stop();
    QCOMPARE(p->skinState(), QStringLiteral("stopped"));
    // Five intervals pass without a request, so stop() has ended the reloading; the entries are
    // kept.
    rig.clock.advance(600000);
    QTest::qWait(50);
    QCOMPARE(service->requestCount(), 3);
    QCOMPARE(rig.titles().size(), 3);
}

void TestRssPlayer::atomEntriesWithTheDefaultSettings()
{
    // The first entry has a line break in its title, a date and an HTML summary. The second has
    // neither date nor summary, to show what missing fields give.
    service->setAnswer(FEED, FakeService::Answer::ok(R"(<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom"><title>A</title>
<entry><title>First
line</title><id>urn:1</id><updated>2026-12-26T09:05:00Z</updated><summary type="html">&lt;ul&gt;&lt;li&gt;one&lt;/li&gt;&lt;/ul&gt;</summary></entry>
<entry><title>Second</title><id>urn:2</id></entry>
</feed>)",
                                                     "application/atom+xml"));
    // No date format or direction is given, so the texts below rest on the defaults: "dd/MM HH:mm"
    // for the date and "up" from Rig for the direction.
    Rig rig(QJsonObject{{"url", service->url(FEED)}});
    rig.player->start();
    QTRY_COMPARE_WITH_TIMEOUT(rig.titles().size(), 2, IO_WAIT);
    const auto &entries = *rig.player->entries();
    const QString date = QDateTime(QDate(2026, 12, 26), QTime(9, 5), Qt::UTC).toLocalTime().toString("dd/MM HH:mm");
    // Vertical: the line break stays.
    QCOMPARE(entries[0]->title, date + " First\nline");
    // An HTML list item turns into a text with a bullet in front.
    QCOMPARE(entries[0]->text, QStringLiteral(" • one"));
    QCOMPARE(entries[0]->id, QStringLiteral("urn:1"));
    QCOMPARE(entries[1]->title, QStringLiteral(" Second")); // no date: an empty text and its blank
    QCOMPARE(entries[1]->text, QString());
}

void TestRssPlayer::fieldFailuresAndEmptyFeeds()
{
    LogCapture log;
    service->setAnswer(FEED, FakeService::Answer::ok(rssFeed(3)));
    QJsonObject format{{"url", service->url(FEED)}, {"maxEntryCount", 0}};
    // Rig leaves a null list alone, so the title has no field names to work with. The limit of 0
    // above is tested in the same run.
    format.insert("titleFields", QJsonValue::Null);
    Rig rig(format);
    QCOMPARE(rig.vo->rssFormat.maxEntryCount, 1); // raised in the record itself
    rig.player->start();
    // Waits for loaded() because the list stays empty and gives no sign that the answer has come.
    QTRY_VERIFY_WITH_TIMEOUT(rig.player->loaded(), IO_WAIT);
    QVERIFY(rig.player->entries() && rig.player->entries()->isEmpty());
    // Failing fields are not a failing feed: the error is logged once, the list is empty and the
    // state is still "playing".
    QCOMPARE(log.count(QStringLiteral("some of the fields have failed, last error")), 1);
    QCOMPARE(rig.player->skinState(), QStringLiteral("playing"));

    // With field lists, a limit below 1 gives one entry; a feed without items none.
    rig.vo->rssFormat.titleFields = QStringList{QStringLiteral("title")};
    rig.player->updateRssFormat(rig.vo->rssFormat);
    rig.player->reload();
    QTRY_COMPARE_WITH_TIMEOUT(rig.titles(), QStringList{"Item 1"}, IO_WAIT);
    service->setAnswer(FEED, FakeService::Answer::ok(rssFeed(0)));
    // A valid feed without items replaces the list shown before, unlike a feed that does not
    // parse, which leaves it in place.
    rig.player->reload();
    QTRY_VERIFY_WITH_TIMEOUT(rig.titles().isEmpty(), IO_WAIT);
    QCOMPARE(rig.player->skinState(), QStringLiteral("playing"));
}

void TestRssPlayer::everyViewStateIsOneOfTheSkin()
{
    LogCapture log;
    service->setAnswer(FEED, FakeService::Answer::ok(rssFeed(1)));
    Rig rig(QJsonObject{{"url", service->url(FEED)}});
    RssPlayer *p = rig.player;
    // Reads the state from the skin itself and not from skinState(), because the test is about the
    // states the skin really takes.
    QStringList shown{p->skin()->state()};
    p->start();
    QTRY_COMPARE_WITH_TIMEOUT(rig.titles().size(), 1, IO_WAIT);
    shown << p->skin()->state();
    p->stop();
    shown << p->skin()->state();
    // An empty address leads to the error state without a request, so the state can be read right
    // after start().
    rig.vo->rssFormat.url = QString();
    p->updateRssFormat(rig.vo->rssFormat);
    p->start();
    shown << p->skin()->state();
    QCOMPARE(shown, QStringList({"loading", "playing", "stopped", "error"}));
    QCOMPARE(log.count(QStringLiteral("skin has no state")), 0);
}

void TestRssPlayer::addressesThatAreNotRequested_data()
{
    QTest::addColumn<QJsonValue>("url");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QJsonValue() << "No RSS URL set";
    QTest::newRow("empty") << QJsonValue("") << "No RSS URL set";
    // These 7 characters are the scheme alone; an address needs something after them.
    QTest::newRow("7 characters") << QJsonValue("http://") << "Invalid RSS URL: 'http://'";
    // The scheme is compared with its case, so capitals are refused although URL schemes in
    // general ignore case.
    QTest::newRow("capitals") << QJsonValue("HTTP://example.com/feed") << "Invalid RSS URL: 'HTTP://example.com/feed'";
    QTest::newRow("ftp") << QJsonValue("ftp://example.com/feed") << "Invalid RSS URL: 'ftp://example.com/feed'";
}

void TestRssPlayer::addressesThatAreNotRequested()
{
    QFETCH(QJsonValue, url);
    QFETCH(QString, text);
    QJsonObject format;
    if (!url.isUndefined())
        format.insert("url", url);
    Rig rig(format);
    // The second round shows that a restart reports the same error again, and that stop() leaves
    // the error state in place instead of changing it to "stopped".
    for (int round = 0; round < 2; ++round) {
        rig.player->start();
        QCOMPARE(rig.player->skinState(), QStringLiteral("error"));
        QCOMPARE(rig.errorText(), text);
        QVERIFY(rig.player->entries() && rig.player->entries()->isEmpty());
        rig.player->stop();
        QCOMPARE(rig.player->skinState(), QStringLiteral("error"));
    }
    // A failed transfer is retried after 10 seconds. A minute without a request shows that a
    // refused address never enters that countdown.
    rig.clock.advance(60000);
    QTest::qWait(20);
    QCOMPARE(service->requestCount(), 0);
}

void TestRssPlayer::aFeedThatDoesNotParseKeepsTheEntriesShown_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("html") << QByteArray("<html><body>gone</body></html>");
    // The first 120 bytes end inside the closing tag of the first guid, so the document breaks off
    // in the middle of an item.
    QTest::newRow("truncated") << rssFeed(2).left(120);
    // Each entity after the first repeats the one before it ten times: a is 10 characters long, b
    // 100, c 1000 and d 10000.
    QTest::newRow("entity bomb") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">"
                                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                               "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                                               "<rss><channel><item><title>&d;</title></item></channel></rss>");
    // 50000 elements open inside one another and none is closed.
    QTest::newRow("deep") << ("<rss><channel><item>" + QByteArray("<x>").repeated(50000));
    // One byte more than MAX_FEED_BYTES, so the size alone puts this body over the limit.
    QTest::newRow("too large") << QByteArray(RssPlayer::MAX_FEED_BYTES + 1, ' ');
}

void TestRssPlayer::aFeedThatDoesNotParseKeepsTheEntriesShown()
{
    QFETCH(QByteArray, body);
    service->setAnswer(FEED, FakeService::Answer::ok(rssFeed(2)));
    Rig rig(QJsonObject{{"url", service->url(FEED)}, {"reloadInterval", 1}});
    rig.player->start();
    QTRY_COMPARE_WITH_TIMEOUT(rig.titles().size(), 2, IO_WAIT);
    // Kept for comparison after the failure: a feed that does not parse must not replace or empty
    // the list on screen.
    const auto shown = rig.player->entries();

    service->setAnswer(FEED, FakeService::Answer::ok(body));
    rig.player->reload();
    QTRY_COMPARE_WITH_TIMEOUT(rig.player->skinState(), QStringLiteral("error"), IO_WAIT);
    QCOMPARE(rig.errorText(), service->url(FEED) + " does not cotain valid RSS or Atom feed");
    QCOMPARE(rig.player->entries(), shown);
    QVERIFY(!rig.player->requestInFlight());
    // No reload after a parse failure.
    const int sent = service->requestCount();
    // With an interval of 1 minute, five reloads would fall into these 300000 ms if the schedule
    // were still running.
    rig.clock.advance(300000);
    QTest::qWait(50);
    QCOMPARE(service->requestCount(), sent);
}

void TestRssPlayer::failedTransfersCountDownAndRetry()
{
    LogCapture log;
    service->setAnswer(FEED, FakeService::Answer::withStatus(500));
    Rig rig(QJsonObject{{"url", service->url(FEED)}});
    RssPlayer *p = rig.player;
    const QString url = service->url(FEED);
    p->start();
    QVERIFY(rig.loadingVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!p->requestInFlight(), IO_WAIT);
    // The first failure hides the loading group and shows nothing yet.
    QVERIFY(!rig.loadingVisible());
    QCOMPARE(p->skinState(), QStringLiteral("loading"));
    QVERIFY(log.contains(QStringLiteral("IO error for ") + url + QStringLiteral(", scheduling reconnect")));
    // Each pass after the first covers 1000 ms. The first moves the clock to 1000 and errorText()
    // takes it to 1020; the second adds 980 and reaches 2000, where the text says 8. The last pass
    // ends at 9020.
    for (int left = 9; left >= 1; --left) {
        // errorText() moves the clock by 20 ms; the ticks stay a second apart.
        rig.clock.advance(left == 9 ? 1000 : 980);
        QCOMPARE(p->skinState(), QStringLiteral("error"));
        QCOMPARE(rig.errorText(), url + QStringLiteral(" error, retry in %1 sec").arg(left));
    }
    QCOMPARE(service->requestCount(), 1);
    // From 9020 these 980 ms lead to 10000 after the failure, the moment of the second request.
    rig.clock.advance(980);
    QTRY_COMPARE_WITH_TIMEOUT(service->requestCount(), 2, IO_WAIT);
    QTRY_VERIFY_WITH_TIMEOUT(!p->requestInFlight(), IO_WAIT);
    // Past the threshold: the text with 10 shows at once.
    QCOMPARE(p->skinState(), QStringLiteral("error"));
    QCOMPARE(rig.errorText(), url + QStringLiteral(" error, retry in 10 sec"));

    // The server comes back: the next attempt clears the error.
    service->setAnswer(FEED, FakeService::Answer::ok(rssFeed(1)));
    rig.clock.advance(10000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.titles().size(), 1, IO_WAIT);
    QCOMPARE(p->skinState(), QStringLiteral("playing"));
    // A successful answer sets the count of failures back to zero.
    QCOMPARE(p->errorCount(), 0);
}

// The screen and the log show the feed's address without its user name,
// password and query (an API key).
void TestRssPlayer::aFailingFeedShowsItsAddressWithoutSecrets()
{
    LogCapture log;
    service->setAnswer(FEED, FakeService::Answer::withStatus(500));
    // QUrl::toString() keeps the user name, password and query, so the record below holds the full
    // address and the player has to shorten it for display.
    QUrl address(service->url(FEED) + QStringLiteral("?apikey=K3Y-SECRET"));
    address.setUserName(QStringLiteral("reader"));
    address.setPassword(QStringLiteral("hunter2"));
    Rig rig(QJsonObject{{"url", address.toString()}});
    rig.player->start();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.player->requestInFlight(), IO_WAIT);
    rig.clock.advance(1000);
    QCOMPARE(rig.errorText(), service->url(FEED) + QStringLiteral(" error, retry in 9 sec"));
    // Brings about a second failure, so that the log searched below covers a retry as well as the
    // first attempt.
    rig.clock.advance(10000);
    QTRY_COMPARE_WITH_TIMEOUT(service->requestCount(), 2, IO_WAIT);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.player->requestInFlight(), IO_WAIT);
    QVERIFY(log.contains(QStringLiteral("IO error for ") + service->url(FEED)));
    // Searches the whole captured log, so a line written by another class during the fetch counts
    // too.
    for (const QString &line : log.lines()) {
        QVERIFY2(!line.contains(QStringLiteral("hunter2")) && !line.contains(QStringLiteral("K3Y-SECRET")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("reader@")), qPrintable(line));
    }
}

void TestRssPlayer::otherRuntimesFetchThroughTheProxy_data()
{
    QTest::addColumn<QString>("feedUrl");
    QTest::addColumn<QString>("sent");
    // The whole address is escaped to fit into one query value: ":" becomes %3A while "/" stays,
    // and é, being within Latin-1, becomes the single byte %E9.
    QTest::newRow("latin-1") << QStringLiteral("http://feeds.example.com/a b?x=1&y=\u00e9")
                             << QStringLiteral("http%3A//feeds.example.com/a%20b%3Fx%3D1%26y%3D%E9");
    // Characters beyond Latin-1 are encoded once, as UTF-8.
    QTest::newRow("hebrew") << QStringLiteral("http://feeds.example.com/\u05D0.xml")
                            << QStringLiteral("http%3A//feeds.example.com/%D7%90.xml");
    // The rule is chosen for each character, not for the address: U+1F600 gives its four UTF-8
    // bytes, while the é next to it still gives %E9.
    QTest::newRow("beyond the basic plane") << QStringLiteral("http://feeds.example.com/\U0001F600\u00e9")
                                            << QStringLiteral("http%3A//feeds.example.com/%F0%9F%98%80%E9");
}

void TestRssPlayer::otherRuntimesFetchThroughTheProxy()
{
    QFETCH(QString, feedUrl);
    QFETCH(QString, sent);
    // Set before the Rig is built, because useServerProxy has to be true before start() is called.
    Platform::setRuntimeKind(QStringLiteral("Device"));
    const QString proxy = QStringLiteral("/Server/creative/content/fetchurl");
    service->setAnswer(proxy, FakeService::Answer::ok(rssFeed(1)));
    Rig rig(QJsonObject{{"url", feedUrl}});
    QVERIFY(rig.player->useServerProxy);
    rig.player->start();
    QTRY_COMPARE_WITH_TIMEOUT(rig.titles().size(), 1, IO_WAIT);
    const FakeService::Request seen = service->requests().first();
    QCOMPARE(seen.pathOnly(), proxy);
    // Compares the path as it was sent, including the "&" directly after the "?". The comparison
    // ends at the name of the token parameter, as its value is not fixed.
    QVERIFY2(seen.path.startsWith(proxy + "?&url=" + sent + "&_tc_ftoken="), qPrintable(seen.path));
    const QUrlQuery query(QUrl(service->url(seen.path)));
    QVERIFY(query.hasQueryItem("_tc_fts") && query.hasQueryItem("_tc_frd") && query.hasQueryItem("nocache"));
    // A direct request carries this header, as the first test shows; one through the proxy does
    // not.
    QVERIFY(seen.header("Accept-Charset").isEmpty());
}

void TestRssPlayer::securityErrors()
{
    LogCapture log;
    QVERIFY(service->listenTls());
    service->setAnswer(FEED, FakeService::Answer::ok(rssFeed(1)));

    // Desktop: logged, nothing shown, no retry.
    {
        // Puts the application server at another address than the feed, which selects the silent
        // kind of failure.
        ServerManager::APP_SERVER = QStringLiteral("https://app.example.com");
        Rig rig(QJsonObject{{"url", service->tlsUrl(FEED)}});
        rig.player->start();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.player->requestInFlight(), IO_WAIT);
        QVERIFY(log.contains(QStringLiteral("is prevented by configuration type")));
        // The state stays at "loading" while the loading group is hidden, so neither a text nor a
        // sign of progress is shown.
        QCOMPARE(rig.player->skinState(), QStringLiteral("loading"));
        QVERIFY(!rig.loadingVisible());
        rig.clock.advance(60000);
        QTest::qWait(50);
        QVERIFY(!rig.player->requestInFlight());
        QCOMPARE(rig.errorText(), QString());
    }
    // An address on the application server: the text, no retry.
    {
        // Now the feed lies below the application server's address, and the same failure has to
        // show a text.
        ServerManager::APP_SERVER = service->tlsUrl(QStringLiteral("/Server"));
        Rig rig(QJsonObject{{"url", service->tlsUrl("/Server/feed.xml")}});
        rig.player->start();
        QTRY_COMPARE_WITH_TIMEOUT(rig.player->skinState(), QStringLiteral("error"), IO_WAIT);
        QCOMPARE(rig.errorText(), "Security error, RSS load " + service->tlsUrl("/Server/feed.xml") + " failed");
        rig.clock.advance(60000);
        QTest::qWait(50);
        QVERIFY(!rig.player->requestInFlight());
    }
    QCOMPARE(service->requestCount(), 0); // TLS never got through
}

void TestRssPlayer::stopAndDestroyDuringAFetch()
{
    // A held answer waits at the service until releaseAll(), which leaves time to stop or destroy
    // the player in between.
    FakeService::Answer held = FakeService::Answer::ok(rssFeed(2));
    held.hold = true;
    service->setAnswer(FEED, held);
    {
        Rig rig(QJsonObject{{"url", service->url(FEED)}});
        rig.player->start();
        // Makes sure the request has reached the service, so that stop() interrupts a transfer
        // that is really under way.
        QTRY_COMPARE_WITH_TIMEOUT(service->waitingCount(), 1, IO_WAIT);
        rig.player->stop();
        QVERIFY(!rig.player->requestInFlight());
        QCOMPARE(rig.player->skinState(), QStringLiteral("stopped"));
        // Lets the answer go after stop(). The titles stay empty and the state stays "stopped", so
        // a late answer changes nothing.
        service->releaseAll();
        QTest::qWait(100);
        rig.clock.advance(60000);
        QVERIFY(rig.titles().isEmpty());
        QCOMPARE(rig.player->skinState(), QStringLiteral("stopped"));

        // The next start asks again and still shows the loading group.
        rig.player->start();
        QVERIFY(rig.loadingVisible());
        QTRY_COMPARE_WITH_TIMEOUT(service->waitingCount(), 1, IO_WAIT);
        // Destroyed while the answer is held: nothing acts afterwards.
        rig.built.reset();
        // Keeps the destructor of Rig from calling destroyPlayer() on the deleted element.
        rig.player = nullptr;
        service->releaseAll();
        QTest::qWait(100);
        rig.clock.advance(60000);
    }
    // One request for each of the two start() calls, and none from the virtual minutes that passed
    // after them.
    QCOMPARE(service->requestCount(), 2);
}

void TestRssPlayer::ecmaEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("kept") << "AZaz09@*_+-./" << "AZaz09@*_+-./";
    QTest::newRow("reserved") << "a b?x=1&y=%#:" << "a%20b%3Fx%3D1%26y%3D%25%23%3A";
    // A character up to U+00FF that is not kept as it is gives "%" and two hex digits.
    QTest::newRow("latin-1") << "\u00e9\u00ff" << "%E9%FF";
    // Above U+00FF each UTF-16 unit gives "%u" and four hex digits, so U+1F600 appears as its
    // surrogate pair D83D and DE00. Addresses for the proxy don't use this form; such characters
    // go there as UTF-8 bytes.
    QTest::newRow("beyond") << "\u20ac\U0001F600" << "%u20AC%uD83D%uDE00";
}

void TestRssPlayer::ecmaEscape()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(RssPlayer::escape(text), escaped);
}

TOLMAREN_TEST_MAIN(TestRssPlayer)
#include "tst_rssplayer.moc"
