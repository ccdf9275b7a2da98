// Games in the application's play loop: a screen whose playlist holds a
// content creative with both games; phones on a loopback proxy play each to
// a win, and the application ends with a game under way.
#include "app/MobilePlayer.h"
#include "creative/player/content/element/view/GamePlayer.h"
#include "game/engine/GameManagerFactory.h"
#include "game/engine/GameManagerImpl.h"
#include "game/engine/PlayerManagerImpl.h"
#include "game/engine/core/comm/proxyserver/ProxyServerConnector.h"
#include "game/games/four/FourPanel.h"
#include "game/games/xmixdrix/XMixDrixPanel.h"
#include "log/LogsManager.h"
#include "platform/core/Platform.h"
#include "platform/ui/ViewNavigator.h"
#include "player/PlayFixture.h"
#include "support/GamePhone.h"
#include "support/GameProxyPeer.h"
#include "support/GameTable.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"
#include "views/SlideShowView.h"

#include <QQuickWindow>
#include <QSettings>

using namespace tolmaren;
using game::engine::GameManagerFactory;
using game::engine::GameManagerImpl;
using game::engine::core::comm::proxyserver::ProxyServerConnector;
using game::sdk::GameMessage;
using test::FakeService;
using test::GamePhone;

namespace {
constexpr int IO_WAIT = 15000;
// The service answers the screen request under TYPED with LOADED and has a playlist only under
// LOADED, so a player that went on using the typed key would get no playlist.
const QString TYPED = QStringLiteral("7d3f5a10-2b4c-4e6d-8f90-a1b2c3d4e5f6");
const QString LOADED = QStringLiteral("3e9a1c77-0d2b-4f5e-9a6c-b7d8e9f0a1b2");

// The content is JSON text inside a JSON object, so the inner document travels as an escaped
// string. The two games share the root's height of 1132: the first covers 0 to 566, the second 566
// to 1132.
QByteArray gamesDocument()
{
    const QByteArray root = R"({"objectType":"::CreativeRootPlayerVO","width":973,"height":1132,"children":[
        {"objectType":"::GamePlayerVO","gameName":"Four In A Row","width":973,"height":566},
        {"objectType":"::GamePlayerVO","gameName":"Tic Tac Toe","top":566,"width":973,"height":566}]})";
    return QJsonDocument(QJsonObject{{"playerContent", QJsonObject{{"content", QString::fromUtf8(root)}}}}).toJson();
}

GameManagerImpl &managerOf(const QString &name)
{
    return dynamic_cast<GameManagerImpl &>(GameManagerFactory::instance().getGameManager(name, 0));
}
} // namespace

class TestGameLoop : public QObject
{
    Q_OBJECT
    FakeService service;
    test::GameProxyPeer peer;
    test::VirtualClock clock;
    // Held by pointer so that initTestCase() can make the folder and cleanupTestCase() can drop it
    // after the logs are reset.
    std::unique_ptr<test::TempUserFolder> home;

    GamePhone phoneOf(const QString &game)
    {
        // The last 36 characters of the game's QR address identify its connection at the peer, so
        // the game has to be connected before a phone is made for it; the first wait in the test
        // sees to that.
        return GamePhone(peer, peer.connectionOf(managerOf(game).getPlinvexQRImageURL().right(36)));
    }

private slots:
    void initTestCase()
    {
        home = std::make_unique<test::TempUserFolder>();
        QVERIFY(service.listen());
        service.setAnswer("/PlayerBackend/screen/screen/" + TYPED, FakeService::Answer::json(test::screenAnswer(LOADED)));
        service.setAnswer("/PlayerBackend/screen/screenPlaylist/" + LOADED,
                          FakeService::Answer::json(test::playlistAnswer({test::itemObject("games.cnt", 600)})));
        service.setAnswer("/PlayerBackend/creative/getcontent/games.cnt", FakeService::Answer::json(gamesDocument()));
        service.setAnswer("/api/qr", FakeService::Answer::ok(test::GameTable::qrPicture(), "image/png"));
        auto &settings = platform::Platform::settings();
        settings.setValue("server/pageUrl", service.url());
        settings.setValue(QString::fromLatin1(ProxyServerConnector::QR_ORIGIN_SETTING), service.url());
        peer.useForGames();
    }

    void cleanupTestCase()
    {
        log::LogsManager::resetForTests();
        home.reset();
    }

    void playedInTheLoopAndEndedWithALiveGame()
    {
        auto app = std::make_unique<app::MobilePlayer>();
        app->start(false);
        app->window()->resize(973, 1132);
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        app->navigator()->pushView<views::SlideShowView>(QVariantMap{{"screenId", TYPED}});
        QVERIFY(QTest::qWaitFor([&] { return peer.connectionCount() == 2 && peer.lines(1).size() == 1; }, IO_WAIT));
        auto *four = qobject_cast<game::games::four::FourPanel *>(managerOf("Four In A Row").game().getDisplayObject());
        auto *ttt = qobject_cast<game::games::xmixdrix::XMixDrixPanel *>(managerOf("Tic Tac Toe").game().getDisplayObject());
        // An item has a window only while it is in a scene, so this waits until both panels have
        // been placed in the application's window.
        QVERIFY(QTest::qWaitFor([&] { return four->window() == app->window() && ttt->window() == app->window(); }, IO_WAIT));

        GamePhone ann = phoneOf("Four In A Row"), bob = phoneOf("Four In A Row");
        ann.login("Ann");
        bob.login("Bob");
        // Bob takes moves 0, 2, 4 and 6, Ann 1, 3 and 5 after a step to the right, so Bob's fourth
        // disc ends the game. Time moves by hand here: the 1000 after each move lets the disc land
        // before the next key.
        for (int move = 0; move < 7; ++move) {
            const GamePhone &phone = move % 2 == 0 ? bob : ann;
            if (move % 2)
                phone.key(GameMessage::KEY_RIGHT);
            phone.key(GameMessage::KEY_SELECT);
            clock.advance(1000);
        }
        QCOMPARE(four->message(), QStringLiteral("Game Over, Bob wins!"));

        GamePhone cy = phoneOf("Tic Tac Toe"), dee = phoneOf("Tic Tac Toe");
        cy.login("Cy");
        dee.login("Dee");
        // Dee plays first, third and fifth with 0, 1 and 2 steps to the right, Cy second and
        // fourth with 0 and 1, so the fifth move gives Dee a third disc and the win.
        for (auto [phone, rights] : {std::pair{&dee, 0}, {&cy, 0}, {&dee, 1}, {&cy, 1}, {&dee, 2}}) {
            for (int i = 0; i < rights; ++i)
                phone->key(GameMessage::KEY_RIGHT);
            phone->key(GameMessage::KEY_SELECT);
        }
        QCOMPARE(ttt->message(), QStringLiteral("Game Over, Dee wins!"));
        QCOMPARE(ttt->discs()->count(), 5 + 3);

        // A new game under way, a disc falling, when the application ends.
        GamePhone eve = phoneOf("Four In A Row"), finn = phoneOf("Four In A Row");
        eve.login("Eve");
        finn.login("Finn");
        QCOMPARE(managerOf("Four In A Row").playerManager().currentPlayer()->name(), QStringLiteral("Eve"));
        eve.key(GameMessage::KEY_SELECT);
        // A tenth of the time each disc got in the first game, so this one is still on its way
        // down.
        clock.advance(100);
        QVERIFY(four->falling());
        // Becomes null when the panel is deleted, which the raw pointer four would not show.
        const QPointer<QQuickItem> panel = four;
        app.reset();
        // Objects released with deleteLater() go only when their DeferredDelete event is
        // delivered, so those events are sent here before the panel is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!panel);
        QVERIFY(!GameManagerFactory::instance().hasGameManager("Four In A Row"));
        // The peer learns of closed connections through the event loop, so this is waited for and
        // not checked at once.
        QVERIFY(QTest::qWaitFor([&] { return !peer.connected(0) && !peer.connected(1); }, IO_WAIT));
    }
};

TOLMAREN_TEST_MAIN(TestGameLoop)
#include "tst_gameloop.moc"
