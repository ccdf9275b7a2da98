// Seats, turns and the game active flag of the game manager, with a test
// game of its own and the turn timer on virtual time.
#include "game/engine/GameManagerImpl.h"
#include "game/engine/GameRegistry.h"
#include "game/engine/PlayerManagerImpl.h"
#include "support/GameProxyPeer.h"
#include "support/TestGame.h"
#include "support/TestMain.h"

#include <QTest>
#include <QUuid>

using namespace tolmaren::game;
using engine::GameManagerImpl;
using sdk::GameMessage;
using sdk::PlayerManagerEvent;
using sdk::PlayerPtr;

// Drives the game manager and its seats by direct calls and compares the order of events in a
// journal that the test game shares. Joins fill the seats, a full table starts a game, and a quit,
// a kick, an expired turn or a game over ends it. The fixture connects to a loopback peer before a
// test moves the clock, because virtual time would otherwise run into the connect deadline. Most
// checks empty the journal first, so that the next comparison covers just the step under test.
class TestGameManager : public QObject
{
    Q_OBJECT

    struct Fixture {
        // Member initialisers have run by now, so the clock and the peer exist before the manager
        // is built. A failed connection gives a warning here and does not stop the test by itself.
        Fixture()
        {
            peer.useForGames();
            manager = std::make_unique<GameManagerImpl>(std::make_unique<tolmaren::test::TestGameFactory>(journal, &game));
            // Connected before virtual time moves: the connect deadline is off.
            if (!QTest::qWaitFor([this] { return journal->contains(QStringLiteral("Notification Connected")); }))
                qWarning("the game did not connect to the test proxy");
        }
        engine::PlayerManagerImpl &seats() const { return manager->playerManager(); }
        // Hands over the entries since the last call and empties the same list object, so the game
        // goes on writing to the journal the fixture reads.
        QStringList take() { return std::exchange(*journal, QStringList()); }
        QString reply(const PlayerPtr &player, qint32 type = GameMessage::MSG_KEY_DOWN, qint32 key = GameMessage::KEY_SELECT)
        {
            const auto r = manager->handleMessage(GameMessage(player->id(), type, key), player);
            return r ? r->text.value_or(QStringLiteral("<null>")) : QStringLiteral("<none>");
        }

        // Members are destroyed in reverse order: the manager goes first, while the clock and the
        // peer it was built on still exist.
        tolmaren::test::VirtualClock clock;
        tolmaren::test::GameProxyPeer peer;
        std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
        // Filled in through the factory, which receives this pointer's address; tests use it to
        // reach the game's context.
        tolmaren::test::TestGame *game = nullptr;
        std::unique_ptr<GameManagerImpl> manager;
    };

private slots:
    void buildOrderAndUnknownNames()
    {
        Fixture f;
        // value() yields an empty string for an empty journal, so a missing entry fails the
        // comparison without an out-of-range access.
        QCOMPARE(f.journal->value(0), QStringLiteral("init"));
        QCOMPARE(f.journal->mid(1), QStringList({"Notification Connecting... 127.0.0.1", "Notification Connected"}));
        // Names must match exactly: a different case, a leading blank and an empty name are all
        // refused by an exception from the constructor.
        for (const QString &name : {QStringLiteral("four in a row"), QStringLiteral(" Four In A Row"), QString()})
            QVERIFY_THROWS_EXCEPTION(engine::UnknownGameError, GameManagerImpl(name, 5555));
    }

    void threeLoginsAndTurnOrder()
    {
        Fixture f;
        f.take();
        const PlayerPtr a = f.seats().addPlayer(QStringLiteral("A"));
        QCOMPARE(a->index(), 0);
        QVERIFY(!f.manager->gameActive());
        QCOMPARE(f.reply(a), QStringLiteral("Game is not active"));
        const PlayerPtr b = f.seats().addPlayer(QStringLiteral("B"));
        QCOMPARE(b->index(), 1);
        // The game is started before the full table is announced, and both joins come before
        // either.
        QCOMPARE(f.take(), QStringList({"PlayerJoinEvent A", "PlayerJoinEvent B", "startGame", "MaxPlayersReachedEvent"}));
        QVERIFY(f.manager->gameActive());
        QVERIFY_THROWS_EXCEPTION(engine::core::NoAvailableSpotError, f.seats().addPlayer(QStringLiteral("C")));
        // The refused third login leaves the two seats as they were.
        QCOMPARE(f.seats().playerCount(), 2);

        // Seat 1 moves first in the first game; key-up is checked as key-down.
        QCOMPARE(f.seats().currentPlayer(), b);
        QCOMPARE(f.reply(a), QStringLiteral("Wait for your turn"));
        QCOMPARE(f.reply(a, GameMessage::MSG_KEY_UP), QStringLiteral("Wait for your turn"));
        // A key-up from the player whose turn it is reaches the game, so the turn check treats
        // both kinds of key alike.
        QCOMPARE(f.reply(b, GameMessage::MSG_KEY_UP, GameMessage::KEY_LEFT), QStringLiteral("key 2 from B"));
        QCOMPARE(f.seats().getPlayerByID(a->id()), a);

        // Ids: random UUIDs of 36 characters, one per join.
        QCOMPARE(a->id().size(), 36);
        QCOMPARE(QUuid(a->id()).version(), QUuid::Random);
        QVERIFY(a->id() != b->id());
    }

    void quitWhileWaitingAndDuringAGame()
    {
        Fixture f;
        f.take();
        const PlayerPtr a = f.seats().addPlayer(QStringLiteral("A"));
        QVERIFY(f.seats().removePlayer(a));
        // Removing a player whose seat is now empty returns false. If someone else has taken the
        // seat, the same call throws, as the game over test shows.
        QVERIFY(!f.seats().removePlayer(a));
        QVERIFY(!f.seats().getPlayerByID(a->id()));
        const PlayerPtr a2 = f.seats().addPlayer(QStringLiteral("A2"));
        // The freed seat 0 is given out again before seat 1 is used.
        QCOMPARE(a2->index(), 0);
        QCOMPARE(f.take(), QStringList({"PlayerJoinEvent A", "PlayerQuitEvent A", "PlayerJoinEvent A2"}));

        const PlayerPtr b = f.seats().addPlayer(QStringLiteral("B"));
        f.take();
        QVERIFY(f.seats().kickPlayer(b));
        // The manager quits the game before the game hears of the quit.
        QCOMPARE(f.take(), QStringList({"quitGame", "PlayerQuitEvent B"}));
        QVERIFY(!f.manager->gameActive());
        QVERIFY(!f.seats().turnTimerRunning());
        QCOMPARE(f.reply(a2), QStringLiteral("Game is not active"));
        const PlayerPtr c = f.seats().addPlayer(QStringLiteral("C"));
        // The new player fills the gap at seat 1, and that one join is enough to start a game with
        // the player still seated.
        QCOMPARE(c->index(), 1);
        QCOMPARE(f.take(), QStringList({"PlayerJoinEvent C", "startGame", "MaxPlayersReachedEvent"}));
        // The second game begins with the seat after the one current before.
        QCOMPARE(f.seats().currentPlayer(), a2);
    }

    void turnRunsOut()
    {
        Fixture f;
        QList<int> left;
        QList<PlayerPtr> heard;
        // The remaining time is read inside the listener, so it must already be updated when the
        // tick is sent.
        f.seats().addEventListener(PlayerManagerEvent::TURN_TIMEOUT_TICK,
                                   [&](const PlayerManagerEvent &) { left.append(f.seats().timeLeftToTurn()); });
        for (const QString &type : {PlayerManagerEvent::PLAYER_QUIT, PlayerManagerEvent::TURN_TIMEOUT_COMPLETE})
            f.seats().addEventListener(type, [&](const PlayerManagerEvent &e) { heard.append(e.player()); });
        const PlayerPtr a = f.seats().addPlayer(QStringLiteral("A"));
        const PlayerPtr b = f.seats().addPlayer(QStringLiteral("B"));
        f.take();
        QCOMPARE(f.seats().timeLeftToTurn(), 60);
        f.clock.advance(59999);
        // One tick a second: after 59.999 seconds there are 59 of them, reading 59 down to 1. The
        // last millisecond brings the sixtieth, reading 0, and ends the turn.
        QCOMPARE(left.size(), 59);
        QCOMPARE(left.first(), 59);
        QVERIFY(heard.isEmpty());
        f.clock.advance(1);
        QCOMPARE(left.last(), 0);
        QCOMPARE(f.take(), QStringList({"quitGame", "PlayerQuitEvent B", "TurnTimeoutComplete B"}));
        // The quit and the timeout events both still carry the player, although the seat has been
        // vacated by then.
        QCOMPARE(heard, QList<PlayerPtr>({b, b}));
        QCOMPARE(f.seats().getPlayerByIndex(0), a);
        QVERIFY(!f.seats().currentPlayer());
        QVERIFY(!f.seats().turnTimerRunning());
        f.clock.advance(120000);
        // Two more minutes add no tick, so the timer really stopped and did not just lose its
        // player.
        QCOMPARE(left.size(), 60);
    }

    void gameOverKicksEveryone()
    {
        Fixture f;
        const PlayerPtr a = f.seats().addPlayer(QStringLiteral("A"));
        const PlayerPtr b = f.seats().addPlayer(QStringLiteral("B"));
        f.take();
        f.game->context->notifyGameOver(b, 0);
        // There is no "quitGame" entry here, unlike after a kick: the game itself reported its
        // end, and the players are then removed in seat order.
        QCOMPARE(f.take(), QStringList({"PlayerQuitEvent A", "PlayerQuitEvent B"}));
        QVERIFY(!f.manager->gameActive());
        QVERIFY(!f.seats().currentPlayer());
        QVERIFY(!f.seats().getPlayerByID(a->id()) && !f.seats().getPlayerByID(b->id()));
        QVERIFY(!f.seats().turnTimerRunning());
        QCOMPARE(f.seats().playerCount(), 0);
        // A seat taken by another player refuses the old one.
        const PlayerPtr c = f.seats().addPlayer(QStringLiteral("C"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.seats().removePlayer(a));
        QCOMPARE(f.seats().getPlayerByIndex(0), c);
    }

    void turnOnAnEmptySeat()
    {
        Fixture f;
        QList<PlayerPtr> completed;
        f.seats().addEventListener(PlayerManagerEvent::TURN_TIMEOUT_COMPLETE,
                                   [&](const PlayerManagerEvent &e) { completed.append(e.player()); });
        const PlayerPtr a = f.seats().addPlayer(QStringLiteral("A"));
        // With only seat 0 taken, the turn passes to the empty seat 1. There is no current player,
        // yet the timer runs.
        f.seats().moveToNextPlayer();
        QVERIFY(!f.seats().currentPlayer());
        QVERIFY(f.seats().turnTimerRunning());
        f.clock.advance(60000);
        // The timeout is announced once with a null player, so listeners must accept null. Nobody
        // is removed, and A keeps the seat.
        QCOMPARE(completed, QList<PlayerPtr>({nullptr}));
        QCOMPARE(f.seats().getPlayerByIndex(0), a);
        QVERIFY(!f.seats().turnTimerRunning());
    }
};

TOLMAREN_TEST_MAIN(TestGameManager)
#include "tst_gamemanager.moc"
