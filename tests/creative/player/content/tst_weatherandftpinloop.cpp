/*
 * Plays a white picture and a two-part creative in a loop against a fake HTTP service, then checks
 * both the rendered pixels and the number of requests made. The answers and server addresses are
 * registered before the player starts, and the clock is then moved by hand through each item.
 * Waits for network data alternate with these clock steps, so a step is taken only once the state
 * it relies on has been reached. The request totals are compared after the last turn, which makes
 * them cover the whole run.
 */
#include "creative/player/content/ContentPlayerElement.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/FtpPlayer.h"
#include "creative/player/content/element/view/WeatherPlayer.h"
#include "creative/player/content/element/view/ftp/FtpProxyScript.h"
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "platform/core/Platform.h"
#include "player/PlayFixture.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/view/ScreenPlayer.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/TextGrab.h"
#include "support/VirtualClock.h"
#include "support/fakeservice/FakeService.h"
#include "webapis/yahoo/weather/YahooWeatherService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>

using tolmaren::creative::player::content::ContentPlayerElement;
using tolmaren::creative::player::content::element::view::FtpPlayer;
using tolmaren::creative::player::content::element::view::WeatherPlayer;
using tolmaren::manager::LoaderManager;
using tolmaren::manager::ServerManager;
using tolmaren::player::components::ScreenPlayerPlaylist;
using tolmaren::test::FakeService;
using tolmaren::test::FtpProxyScript;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;

namespace {
// Upper limit in milliseconds for each wait; qWaitFor returns as soon as its condition holds, so a
// passing run seldom uses it up.
constexpr int IO_WAIT = 15000;
// These paths have to agree with the base URLs set in the test: "/weather" there plus
// "/forecastrss" gives FEED, for example.
const QString DOCUMENT = QStringLiteral("/PlayerBackend/creative/getcontent/7.cnt");
const QString PICTURE = QStringLiteral("/PlayerBackend/creative/get/101.png");
const QString FEED = QStringLiteral("/weather/forecastrss");

QByteArray documentOf(const QByteArray &rootRecord)
{
    // The record goes in as a JSON string, not as a nested object, so its quotes are escaped when
    // the outer document is serialised.
    QJsonObject playerContent{{QStringLiteral("playerContent"), QJsonObject{{QStringLiteral("content"), QString::fromUtf8(rootRecord)}}}};
    return QJsonDocument(playerContent).toJson(QJsonDocument::Compact);
}

// The checks below look for "Oslo, NO" from the title and "Light Snow" from the condition, so
// changing either here means changing the check too.
const QByteArray FORECAST = "<?xml version=\"1.0\"?><rss xmlns:yweather=\"http://xml.weather.yahoo.com/ns/rss/1.0\"><channel>"
                            "<title>Yahoo! Weather - Oslo, NO</title><yweather:units temperature=\"C\" distance=\"km\"/>"
                            "<yweather:atmosphere humidity=\"80\" visibility=\"9\"/>"
                            "<item><yweather:condition text=\"Light Snow\" temp=\"-3\"/></item></channel></rss>";
} // namespace

// A creative with a weather element and an FTP gallery, between two turns
// of a picture: across three turns the forecast and the folder's list are
// asked for once, the weather stays shown and the gallery goes on.
class TestWeatherAndFtpInLoop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        tolmaren::test::useSkinEngine(this);
        QVERIFY(service.listen());
    }

    void playsInTheLoop()
    {
        VirtualClock clock;
        TempUserFolder folder;
        ServerManager server;
        LoaderManager queue(false);
        ServerManager::PLAYER_SERVER = service.url(QStringLiteral("/PlayerBackend"));
        ServerManager::APP_SERVER = service.url(QStringLiteral("/App"));
        tolmaren::platform::Platform::settings().setValue(
            QString::fromLatin1(tolmaren::webapis::yahoo::weather::YahooWeatherService::HOST_SETTING), service.url("/weather"));
        FtpProxyScript proxy(service, QStringLiteral("/App"));
        proxy.setList({proxy.addFile("1.png", tolmaren::test::pictureBytes(Qt::red)),
                       proxy.addFile("2.png", tolmaren::test::pictureBytes(Qt::blue))});
        service.setAnswer(FEED, FakeService::Answer::ok(FORECAST, "application/xml"));
        service.setAnswer(PICTURE, FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::white), "image/png"));
        // The order of the children matters, as the test fetches the weather by index 0 and the
        // gallery by index 1. They split the 640 pixel width in half, with the gallery starting at
        // 320. Three turns take 3 * (2000 + 6000) = 24000 ms of clock time, which stays below the
        // refreshInterval of 60000.
        service.setAnswer(DOCUMENT, FakeService::Answer::json(documentOf(R"({"objectType":"::CreativeRootPlayerVO",
            "width":640,"height":240,"backgroundFill":{"objectType":"SolidColor","color":0},"children":[
            {"objectType":"::WeatherPlayerVO","width":320,"height":240,"location":{"locationId":"862592"},
             "showClouds":true,"textFormatForTitle":{"fontSize":28,"textColor":16777215},
             "textFormatForContent":{"fontSize":20,"textColor":16777215}},
            {"objectType":"::FtpPlayerVO","left":320,"width":320,"height":240,"hostId":"ftp.example","dirId":"d",
             "userId":"u","pswdId":"p","pattern":"*.png","sortByName":true,"refreshInterval":60000,
             "elementDuration":2000,"keepAspectRatio":false}]})")));

        OffscreenWindow window(640, 240);
        tolmaren::player::view::ScreenPlayer player;
        player.setSize(QSizeF(640, 240));
        window.add(&player);
        ScreenPlayerPlaylist *playlist = player.screenPlayerPlaylist();
        // The spy must exist before startPlay, or the first start could be missed and every count
        // below would be off by one.
        QSignalSpy started(playlist, &ScreenPlayerPlaylist::startDurationPlay);
        const auto waitForStarts = [&](int n) { return QTest::qWaitFor([&] { return started.count() >= n; }, IO_WAIT); };
        tolmaren::player::model::PlaylistItemList items;
        // The durations 2 and 6 match the clock steps in the loop: 2000 for the picture, then 1500
        // + 2500 + 2000 = 6000 for the creative.
        items << tolmaren::test::item(tolmaren::test::itemObject(QStringLiteral("101.png"), 2))
              << tolmaren::test::item(tolmaren::test::itemObject(QStringLiteral("7.cnt"), 6));
        player.setPlaylistItems(items);
        player.startPlay();

        // Samples the middle of the gallery's half: 320 + 320 / 2 = 480 across and 240 / 2 = 120
        // down.
        const auto gallery = [&] { return QColor(window.grab().pixelColor(480, 120)); };
        for (int turn = 0; turn < 3; ++turn) {
            // Each turn adds two starts, the picture's and then the creative's: turn 0 waits for 1
            // and 2, turn 2 for 5 and 6.
            QVERIFY(waitForStarts(2 * turn + 1));
            clock.advance(2000);
            QVERIFY(waitForStarts(2 * turn + 2));
            // The elements are looked up again on every turn, so no pointer is carried over from
            // an earlier showing.
            auto *content = qobject_cast<ContentPlayerElement *>(playlist->selectedItem());
            QVERIFY(content);
            auto *weather = qobject_cast<WeatherPlayer *>(content->rootPlayer()->getPlayerAt(0));
            auto *ftp = qobject_cast<FtpPlayer *>(content->rootPlayer()->getPlayerAt(1));
            QVERIFY(weather && ftp);
            QVERIFY(QTest::qWaitFor([&] { return weather->hasWeather() && ftp->display()->isLoadRoundComplete(); }, IO_WAIT));
            // The item's own fade in, then the gallery's first fade.
            clock.advance(1500);
            QVERIFY(tolmaren::test::grabShowsText(window.grab(), weather->partAs<QQuickItem>("cityLabel"), "Oslo, NO"));
            QVERIFY(tolmaren::test::grabShowsText(window.grab(), weather->partAs<QQuickItem>("celciusAndFarenheitTemperature"),
                                                  weather->bothTemperaturesText()));
            QVERIFY(tolmaren::test::grabShowsText(window.grab(), weather->partAs<QQuickItem>("clouds"), "Light Snow"));
            // Either picture may come first in a turn, so the expected colours follow from the
            // name: if it is 1.png, red is awaited now and blue after the switch.
            const QString first = ftp->display()->shownData()->fileName();
            QVERIFY(QTest::qWaitFor([&] { return gallery() == (first == "1.png" ? QColor(Qt::red) : QColor(Qt::blue)); }, IO_WAIT));
            // The gallery switches within the turn.
            clock.advance(2500);
            QVERIFY(ftp->display()->shownData()->fileName() != first);
            QVERIFY(QTest::qWaitFor([&] { return gallery() == (first == "1.png" ? QColor(Qt::blue) : QColor(Qt::red)); }, IO_WAIT));
            // Uses up the rest of the creative's six seconds, so the playlist must be back at the
            // picture.
            clock.advance(2000);
            QCOMPARE(playlist->selectedIndex(), 0);
        }
        // Totals for all three turns: replaying the creative must not fetch its document, the
        // forecast, the list or either of the two pictures again.
        QCOMPARE(service.requestCount(FEED), 1);
        QCOMPARE(proxy.listRequests(), 1);
        QCOMPARE(proxy.fileRequests(), 2);
        QCOMPARE(service.requestCount(DOCUMENT), 1);
        player.destroy();
    }

private:
    FakeService service;
};

// Q_OBJECT is used in a .cpp here, so the .moc include has to come after the class; without it the
// meta-object code would be missing at link time.
TOLMAREN_TEST_MAIN(TestWeatherAndFtpInLoop)
#include "tst_weatherandftpinloop.moc"
