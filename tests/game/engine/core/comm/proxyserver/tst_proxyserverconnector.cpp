// The screen's side of the game proxy protocol against a proxy on loopback:
// the handshake, one reply line for every request line in order, the
// dispatch table, the line reading, and the connection notices.
#include "game/engine/GameManagerImpl.h"
#include "game/engine/PlayerManagerImpl.h"
#include "game/engine/core/comm/proxyserver/ProxyServerConnector.h"
#include "game/engine/core/comm/proxyserver/RequestLine.h"
#include "game/engine/core/comm/proxyserver/RequestLineReader.h"
#include "platform/core/Platform.h"
#include "support/GameProxyPeer.h"
#include "support/LogCapture.h"
#include "support/TestGame.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

using namespace tolmaren::game;
using engine::GameManagerImpl;
using engine::core::comm::proxyserver::ProxyServerConnector;
using engine::core::comm::proxyserver::RequestLine;
using engine::core::comm::proxyserver::RequestLineReader;
using tolmaren::test::GameProxyPeer;

namespace {
// A game manager connected to the peer, with a journal of what the game and its notices did. The
// peer must be set up for games before the manager is built, because building it is what opens the
// connection. The tests make the peer before the Screen, so it also outlives it.
struct Screen {
    // With waitConnected the constructor goes on until the peer holds one line, the handshake; a
    // refused connection never yields that line, so that test passes false.
    explicit Screen(GameProxyPeer &peer, bool waitConnected = true)
    {
        peer.useForGames();
        manager = std::make_unique<GameManagerImpl>(std::make_unique<tolmaren::test::TestGameFactory>(journal, nullptr));
        if (waitConnected)
            QVERIFY(peer.waitForLines(1));
    }
    engine::PlayerManagerImpl &seats() const { return manager->playerManager(); }
    QString serverID() const { return manager->getPlinvexQRImageURL().right(36); }
    bool heard(const QString &entry) const
    {
        return QTest::qWaitFor([&] { return journal->contains(entry); });
    }

    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
    std::unique_ptr<GameManagerImpl> manager;
};

// A reply line cut into its conversation id and its message, or none.
std::pair<QByteArray, QJsonObject> cut(const QByteArray &line)
{
    // An empty reply such as "c12|" gives the id c12 and an empty object, since there is no JSON
    // after the bar.
    const qsizetype bar = line.indexOf('|');
    return {line.left(bar), QJsonDocument::fromJson(line.mid(bar + 1)).object()};
}

QJsonObject message(const QString &userID, int type, const QJsonValue &text)
{
    return {{"userID", userID}, {"type", type}, {"key", 0}, {"text", text}};
}
} // namespace

class TestProxyServerConnector : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        auto &settings = tolmaren::platform::Platform::settings();
        settings.setValue(QString::fromLatin1(ProxyServerConnector::CONTROLLER_ORIGIN_SETTING), "https://games.example/");
        settings.setValue(QString::fromLatin1(ProxyServerConnector::QR_ORIGIN_SETTING), "https://qr.example");
    }

    void handshakeAndQrAddress()
    {
        GameProxyPeer peer;
        Screen screen(peer);
        const QString id = screen.serverID();
        // A random (version 4) UUID in lower case without braces: the third group starts with 4
        // and the fourth with 8, 9, a or b.
        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$").match(id).hasMatch());
        QCOMPARE(peer.lines().first(), "IAM:" + id.toLatin1());
        QCOMPARE(screen.manager->getPlinvexQRImageURL(),
                 "https://qr.example/api/qr?qrsize=160&bgdcolor=FFFFFF&d=https://games.example/plinvex/test_controller.html?sid=" + id);
        QCOMPARE(*screen.journal, QStringList({"init", "Notification Connecting... 127.0.0.1", "Notification Connected"}));
    }

    // The whole dispatch, request after request; "$A" and "$B" stand for
    // the ids handed out at the logins that capture them.
    void dispatchTable()
    {
        GameProxyPeer peer;
        // Virtual time keeps the turn timer from running out while the table is worked through;
        // only the advance at the end reaches it.
        tolmaren::test::VirtualClock clock;
        Screen screen(peer);
        QHash<QString, QString> ids;
        // Puts captured ids in place of their marks. A mark not yet captured stays as it is, so a
        // row may use one only after the row that captures it.
        const auto fill = [&ids](QString text) {
            for (auto it = ids.cbegin(); it != ids.cend(); ++it)
                text.replace(it.key(), it.value());
            return text;
        };
        struct Row {
            const char *request;
            const char *conv;
            QJsonObject reply; // empty: the empty reply
            const char *capture = nullptr;
        };
        const auto text = [](const char *t) { return message(QString(), 3, QString::fromUtf8(t)); };
        // The new id cannot be known in advance, so this reply is never compared as a whole; it
        // only keeps the row from counting as an empty reply.
        const QJsonObject loginOk = message(QStringLiteral("$new"), 5, QJsonValue::Null);
        const auto keyReply = [&](const char *t) { return text(t); };
        // The rows share one game, so their order matters. Ann (c1) and Bob (c6) fill the two
        // seats, which starts the game and leaves Cy without a spot. Bob has the first turn, and
        // his keys do not end it. Numbers are cut to whole ones and hex is read: 2.9 and 3.7 act
        // as 2 and 3, 0x4 as 4. Ann leaves at c18, which ends the game and forgets her id; Bob
        // then has no game until Dee takes the free seat at c21.
        const QList<Row> rows = {
            {"c1|nobody|4|0|Ann%20Lee%u00E9", "c1", loginOk, "$A"},
            {"c2|$A|4|0|Ann", "c2", text("Player already joined")},
            {"c3|$A|1|1", "c3", text("Game is not active")},
            {"c4|ghost|1|1", "c4", text("You need to login first")},
            {"c5|ghost|7", "c5", message(QString(), 8, "Unknown user ID")},
            {"c6||4|0|Bob|extra|more", "c6", loginOk, "$B"},
            {"c7|nobody|4|0|Cy", "c7", message(QString(), 6, "No available spot")},
            {"c8|$A|1|1", "c8", text("Wait for your turn")},
            {"c9|$B|1|5", "c9", keyReply("key 5 from Bob")},
            {"c10|$B|2.9|3.7", "c10", keyReply("key 3 from Bob")},
            {"c11|$B| 1 |0x4", "c11", keyReply("key 4 from Bob")},
            {"c12|$B|1|99", "c12", {}},
            {"c13|$B|3", "c13", {}},
            {"c14|$B|5|1", "c14", {}},
            {"c15|$B|abc|1", "c15", {}},
            {"c16|$B", "c16", {}},
            {"c17", "c17", {}},
            {"|$B|8", "", {}},
            {"c18|$A|7", "c18", {}},
            {"c19|$A|1|1", "c19", text("You need to login first")},
            {"c20|$B|1|1", "c20", text("Game is not active")},
            {"c21|x|4|0|Dee", "c21", loginOk, "$D"},
            {"c22|$D|1|2", "c22", keyReply("key 2 from Dee")},
        };
        for (const Row &row : rows) {
            const QByteArray line = peer.request(fill(QString::fromUtf8(row.request)).toUtf8());
            const auto [conv, reply] = cut(line);
            QCOMPARE(conv, QByteArray(row.conv));
            if (row.reply.isEmpty()) {
                QCOMPARE(line, conv + '|');
            } else if (row.capture) {
                QCOMPARE(reply.value("type"), 5);
                QCOMPARE(reply.value("text"), QJsonValue(QJsonValue::Null));
                QCOMPARE(reply.value("key"), 0);
                ids.insert(QString::fromLatin1(row.capture), reply.value("userID").toString());
                QVERIFY(screen.seats().getPlayerByID(reply.value("userID").toString()));
            } else {
                QCOMPARE(reply, row.reply);
            }
        }
        QCOMPARE(screen.seats().getPlayerByIndex(0)->name(), QStringLiteral("Dee"));
        QCOMPARE(screen.seats().getPlayerByIndex(1)->name(), QStringLiteral("Bob"));
        QVERIFY(screen.journal->contains("PlayerJoinEvent Ann Lee\u00e9"));
        // Started when Bob and later Dee filled the second seat, ended once when Ann left.
        QCOMPARE(screen.journal->count("startGame"), 2);
        QCOMPARE(screen.journal->count("quitGame"), 1);

        // The turn of Dee (seat 0 in the second game) runs out.
        clock.advance(60000);
        // The game ends first, then the player is dropped, and the timeout is reported last.
        QCOMPARE(screen.journal->mid(screen.journal->size() - 3), QStringList({"quitGame", "PlayerQuitEvent Dee", "TurnTimeoutComplete Dee"}));
        const auto [conv, reply] = cut(peer.request(fill("c23|$D|1|1").toUtf8()));
        // Dee's id is gone after the timeout, while Bob keeps his seat and only lacks a game.
        QCOMPARE(reply, text("You need to login first"));
        QCOMPARE(cut(peer.request(fill("c24|$B|1|1").toUtf8())).second, text("Game is not active"));
    }

    void linesAsTheyArrive()
    {
        GameProxyPeer peer;
        Screen screen(peer);
        // Two lines in one segment.
        peer.send("a|x|0\nb|x|0\n");
        QVERIFY(peer.waitForLines(3));
        QCOMPARE(peer.lines().mid(1), QList<QByteArray>({"a|", "b|"}));

        // A line split across writes, inside a UTF-8 character.
        peer.send("s|n|4|0|Zo\xc3");
        // The bytes c3 and ab together make one letter, U+00EB. The pause gives the connector time
        // to read the half line, which must be neither answered nor decoded yet.
        QTest::qWait(50);
        QCOMPARE(peer.lines().size(), 3);
        peer.send("\xab\n");
        QVERIFY(peer.waitForLines(4));
        QCOMPARE(cut(peer.lines().last()).second.value("type"), 5);
        QCOMPARE(screen.seats().getPlayerByIndex(0)->name(), QStringLiteral("Zo\u00eb"));

        // A CR LF peer: the CR stays with the last field; numbers still read.
        const QByteArray crlf = peer.request("r1|n|4|0|Cat\r");
        QCOMPARE(cut(crlf).first, "r1");
        QCOMPARE(screen.seats().getPlayerByIndex(1)->name(), QStringLiteral("Cat\r"));
        const QString cat = screen.seats().getPlayerByIndex(1)->id();
        // The type field "1\r" still reads as 1, the absent key as 0, and the name comes back with
        // its CR.
        QCOMPARE(cut(peer.request(("r2|" + cat + "|1\r").toUtf8())).second, message(QString(), 3, "key 0 from Cat\r"));
        QCOMPARE(peer.request("r3\r"), "r3\r|");
    }

    void overlongLineAndFailures()
    {
        GameProxyPeer peer;
        Screen screen(peer);
        tolmaren::test::LogCapture logs;
        // Dropped up to its line end, still answered in its turn.
        peer.send("big|x|4|0|" + QByteArray(RequestLineReader::MAX_LINE, 'x'));
        // This second part is again longer than the limit, so the dropping has to last until the
        // line feed, however much comes before it; the line after it is read as usual.
        peer.send(QByteArray(RequestLineReader::MAX_LINE, 'y') + "\nafter|x|0\n");
        QVERIFY(peer.waitForLines(3));
        QCOMPARE(peer.lines().mid(1), QList<QByteArray>({"big|", "after|"}));
        QCOMPARE(screen.seats().playerCount(), 0);
        QVERIFY(logs.contains("request line longer than 65536 bytes dropped"));

        // A listener that fails after the seat was taken: the login stands.
        screen.seats().addEventListener(sdk::PlayerManagerEvent::PLAYER_JOIN,
                                        [](const sdk::PlayerManagerEvent &) { throw std::runtime_error("listener broke"); });
        // The join event fires during the login, so the listener throws while the request is being
        // handled; the reply must still carry the id of the seated player.
        const auto [conv, reply] = cut(peer.request("l|x|4|0|Eve"));
        QCOMPARE(reply.value("type"), 5);
        QCOMPARE(screen.seats().getPlayerByID(reply.value("userID").toString())->name(), QStringLiteral("Eve"));
        QVERIFY(logs.contains("listener broke"));
    }

    // A peer that sends lines as fast as it can. A turn of the event loop
    // answers a bounded batch, so the frames and timers of the next turn
    // are not held back, and every line still gets its reply, in order;
    // the peer's bytes are read as they are answered.
    void floodIsAnsweredABatchATurn()
    {
        tolmaren::test::VirtualClock clock;
        GameProxyPeer peer;
        Screen screen(peer);
        constexpr int LINES = 60000;
        QByteArray flood;
        for (int i = 0; i < LINES; ++i)
            flood += 'f' + QByteArray::number(i) + "|x|0\n";
        // A line is 6 bytes plus its digits, which makes 648,890 bytes for the 60000. The flood
        // must exceed twice the connector's buffer, or it could be taken in at once and the
        // batching would go untested.
        QVERIFY(flood.size() > 2 * ProxyServerConnector::MAX_BUFFERED_BYTES);
        peer.send(flood);
        // The replies the peer has read lag behind the answers; their count
        // after each turn bounds what the turns answered.
        int answered = 0;
        int turns = 0;
        int perTurn = 0;
        // Real time, not the virtual clock: if the replies stop coming, the loop ends here and the
        // count below fails.
        QDeadlineTimer deadline(120000);
        while (answered < LINES && !deadline.hasExpired()) {
            QCoreApplication::processEvents(); // one turn of the loop
            clock.advance(1000 / 60); // the frame that follows it
            answered = peer.readNow() - 1;
            // The highest running average, not the largest single turn: 900 answers after 3 turns
            // count as 300.
            perTurn = std::max(perTurn, answered / ++turns);
        }
        QCOMPARE(answered, LINES);
        QVERIFY2(perTurn <= 2 * ProxyServerConnector::MAX_LINES_PER_TURN, qPrintable(QString::number(perTurn)));
        QCOMPARE(peer.lines().last(), QByteArray("f59999|"));
        QCOMPARE(peer.lines().at(1), QByteArray("f0|"));
    }

    void fieldReading()
    {
        // A missing number reads as 0, and so do NaN and Infinity. Fractions are cut toward zero,
        // -1.9 to -1, and a key wraps at 32 bits: 4294967297 is 2^32 + 1 and gives 1. The text
        // ends at the next bar, so "a|b" yields "a", and an absent text differs from an empty one.
        const struct {
            QString line;
            QString conv, user;
            qint32 type, key;
            std::optional<QString> text;
        } cases[] = {
            {"c", "c", QString(), 0, 0, std::nullopt},
            {"c|u|4|0|a|b", "c", "u", 4, 0, "a"},
            {"c|u|-1.9|4294967297", "c", "u", -1, 1, std::nullopt},
            {"c|u|NaN|Infinity|", "c", "u", 0, 0, ""},
            {"c||||", "c", "", 0, 0, ""},
        };
        for (const auto &c : cases) {
            const RequestLine r = RequestLine::parse(c.line);
            QCOMPARE(r.conversationId, c.conv);
            QCOMPARE(r.message.userID(), c.user);
            QCOMPARE(r.message.type, c.type);
            QCOMPARE(r.message.key, c.key);
            QCOMPARE(r.message.text, c.text);
        }
        // %20 becomes a space and %u0041 an A; a percent sign without two hex digits, or %u
        // without four, stays as written.
        QCOMPARE(RequestLine::unescape("Ann%20Lee%u0041%zz%4%u12%"), QStringLiteral("Ann LeeA%zz%4%u12%"));
        // %E9 is a character code of its own, not a byte of UTF-8, and hex digits may be of either
        // case.
        QCOMPARE(RequestLine::unescape("%E9%u20ac"), QStringLiteral("\u00e9\u20ac"));
    }

    void connectionNotices_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("notice");
        QTest::newRow("refused") << "refused" << "Error Connection error";
        QTest::newRow("closed") << "close" << "Notification Connection closed";
        QTest::newRow("reset") << "reset" << "Notification Connection closed";
    }

    void connectionNotices()
    {
        QFETCH(QString, end);
        QFETCH(QString, notice);
        tolmaren::test::VirtualClock clock;
        GameProxyPeer peer;
        if (end == "refused")
            peer.stopListening();
        Screen screen(peer, end != "refused");
        if (end == "close")
            peer.close();
        else if (end == "reset")
            peer.reset();
        QVERIFY(screen.heard(notice));
        // Never opened again.
        clock.advance(120000);
        // Two virtual minutes give a retry timer the chance to fire; the real wait then gives such
        // a connection time to reach the peer.
        QTest::qWait(50);
        QCOMPARE(peer.connectionCount(), end == "refused" ? 0 : 1);
        QCOMPARE(screen.journal->count(notice), 1);
        // Matches both ending notices but neither "Connecting..." nor "Connected", so exactly one
        // ending is reported.
        QCOMPARE(screen.journal->filter("Connection ").size(), 1);
    }
};

TOLMAREN_TEST_MAIN(TestProxyServerConnector)
#include "tst_proxyserverconnector.moc"
