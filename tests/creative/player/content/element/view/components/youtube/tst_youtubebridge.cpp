/*
 * Checks both directions of the bridge between the program and the web page that plays the video.
 * Inward, notify() takes a type and a JSON text, and what passes its checks goes to the receiver,
 * here a counter or the player's take(), which updates the values the player mirrors before it
 * emits its signal. Outward, the player's methods become call signals that carry a name and a JSON
 * array of arguments. A receiver must be set before the notifications it is to see.
 */
#include "creative/player/content/element/view/components/youtube/YouTubeBridge.h"
#include "creative/player/content/element/view/components/youtube/YouTubeWebPlayer.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QSignalSpy>

using tolmaren::creative::player::content::element::view::components::YouTubeBridge;
using tolmaren::creative::player::content::element::view::components::YouTubeWebPlayer;
using tolmaren::test::LogCapture;

class TestYouTubeBridge : public QObject
{
    Q_OBJECT
private slots:
    void notificationsAreChecked_data();
    void notificationsAreChecked();
    void theMirrorIsUpToDateInsideEachNotification();
    void callsCarryTheirArgumentsAsJson();
};

void TestYouTubeBridge::notificationsAreChecked_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("taken");
    QTest::newRow("state") << "stateChange" << R"({"data":5})" << true;
    QTest::newRow("error code") << "error" << R"({"data":150})" << true;
    // The player object may hold just some of its values, and data may be null for this type.
    QTest::newRow("ready with values") << "ready" << R"({"data":null,"player":{"state":-1,"duration":12.5}})" << true;
    QTest::newRow("quality") << "playbackQualityChange" << R"({"data":"hd720"})" << true;
    QTest::newRow("unknown type") << "eval" << R"({"data":1})" << false;
    QTest::newRow("not an object") << "stateChange" << "5" << false;
    QTest::newRow("not JSON") << "stateChange" << "{data:5" << false;
    // A fraction is refused, not cut down to 1, and the next row shows that a number in quotes is
    // not converted either.
    QTest::newRow("fractional state") << "stateChange" << R"({"data":1.5})" << false;
    QTest::newRow("state as text") << "stateChange" << R"({"data":"1"})" << false;
    // A whole number, but beyond the range of a 32-bit int, which ends at 2147483647.
    QTest::newRow("huge code") << "error" << R"({"data":1e12})" << false;
    QTest::newRow("no code") << "error" << R"({})" << false;
    // 1e999 is larger than a double can hold, so it cannot give a finite duration.
    QTest::newRow("infinite duration") << "ready" << R"({"player":{"duration":1e999}})" << false;
    QTest::newRow("duration as text") << "ready" << R"({"player":{"duration":"12"}})" << false;
    // Forty repeats and the closing "x" make 41 levels. Each is a proper string, so the count
    // alone is at fault.
    QTest::newRow("too many quality levels")
        << "ready" << QStringLiteral(R"({"player":{"qualityLevels":[%1"x"]}})").arg(QStringLiteral("\"x\",").repeated(40)) << false;
    // Well-formed JSON of 70011 characters: 70000 letters and 11 for the object around them.
    QTest::newRow("too long") << "failed" << QStringLiteral(R"({"data":"%1"})").arg(QString(70000, u'a')) << false;
}

void TestYouTubeBridge::notificationsAreChecked()
{
    QFETCH(QString, type);
    QFETCH(QString, payload);
    QFETCH(bool, taken);
    LogCapture logs(tolmaren::log::LogLevel::WARN);
    YouTubeBridge bridge(QStringLiteral("{}"));
    int received = 0;
    bridge.setReceiver([&](const YouTubeBridge::Notification &) { ++received; });
    bridge.notify(type, payload);
    QCOMPARE(received, taken ? 1 : 0);
    // A notification is either delivered without this warning or logged and dropped, so a refusal
    // always leaves a trace.
    QCOMPARE(logs.contains(QStringLiteral("notification refused")), !taken);
}

void TestYouTubeBridge::theMirrorIsUpToDateInsideEachNotification()
{
    YouTubeBridge bridge(QStringLiteral("{}"));
    YouTubeWebPlayer player(&bridge);
    bridge.setReceiver([&](const YouTubeBridge::Notification &n) { player.take(n); });
    QList<QPair<int, double>> seen;
    // Reads the getters from inside the signal, where a mirror updated too late would still show
    // the old values.
    connect(&player, &YouTubeWebPlayer::stateChange, this,
            [&](int state) { seen.append({player.getPlayerState(), player.getCurrentTime()}); Q_UNUSED(state); });

    // The two states differ on purpose: data says 2 and the player object says 1. The state of the
    // notification wins, as the pair {2, 59.6} below shows.
    bridge.notify(QStringLiteral("stateChange"),
                  R"({"data":2,"player":{"state":1,"duration":60,"currentTime":59.6,"qualityLevels":["small"]}})");
    QCOMPARE(seen, (QList<QPair<int, double>>{{2, 59.6}}));
    QCOMPARE(player.getDuration(), 60.0);
    QCOMPARE(player.getAvailableQualityLevels(), QStringList{"small"});
    // Values the page did not send read 0 or empty.
    QCOMPARE(player.getVideoBytesTotal(), 0.0);
    QCOMPARE(player.getVideoUrl(), QString());

    // A size asked for reads back at once.
    player.setSize(400, 300);
    QCOMPARE(player.width(), 400.0);
    QCOMPARE(player.height(), 300.0);
}

void TestYouTubeBridge::callsCarryTheirArgumentsAsJson()
{
    YouTubeBridge bridge(QStringLiteral("{}"));
    YouTubeWebPlayer player(&bridge);
    QSignalSpy calls(&bridge, &YouTubeBridge::call);
    // Holds a quote, an end of string and call, and U+2028, which older JavaScript reads as a line
    // break inside a string.
    const QString hostile = QStringLiteral("a\"b');alert(1)//\u2028");
    player.cueVideoById(hostile);
    // JSON has no NaN, so the time is sent as 0.
    player.seekTo(std::numeric_limits<double>::quiet_NaN(), true);
    player.setLoop(true);
    player.cuePlaylist(QStringLiteral("abc123"));
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls[0][0].toString(), QStringLiteral("cueVideoById"));
    // Parsed back and not compared as text, so the way a character is escaped does not matter as
    // long as the value survives.
    QCOMPARE(QJsonDocument::fromJson(calls[0][1].toString().toUtf8()).array(), QJsonArray{hostile});
    QCOMPARE(calls[1][1].toString(), QStringLiteral("[0,true]"));
    QCOMPARE(calls[2][1].toString(), QStringLiteral("[true]"));
    // A list as the web player takes one, its "PL" kept.
    QCOMPARE(calls[3][1].toString(), QStringLiteral(R"([{"list":"PLabc123","listType":"playlist"}])"));
}

TOLMAREN_TEST_MAIN(TestYouTubeBridge)
#include "tst_youtubebridge.moc"
