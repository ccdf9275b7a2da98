// Game elements in content creatives: one manager, connection and QR code per
// game name for the whole run, the panel standing in the element started
// last, the error screen for an unknown name, games played from a proxy on
// loopback to a win, a playlist change, and the end of the run.
#include "creative/player/content/ContentPlayerElement.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/GamePlayer.h"
#include "creative/player/content/element/view/components/ErrorScreen.h"
#include "game/engine/GameManagerFactory.h"
#include "game/engine/GameManagerImpl.h"
#include "game/engine/PlayerManagerImpl.h"
#include "game/engine/core/comm/proxyserver/ProxyServerConnector.h"
#include "game/games/four/FourPanel.h"
#include "game/games/xmixdrix/XMixDrixPanel.h"
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "platform/core/Platform.h"
#include "platform/ui/SkinnableComponent.h"
#include "player/model/PlaylistItemVO.h"
#include "support/GamePhone.h"
#include "support/GameProxyPeer.h"
#include "support/GameTable.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QSettings>
#include <QTest>

#include <algorithm>

using namespace tolmaren;
using creative::player::content::ContentPlayerElement;
using creative::player::content::element::view::GamePlayer;
using creative::player::content::element::view::components::ErrorScreen;
using game::engine::GameManagerFactory;
using game::engine::GameManagerImpl;
using game::engine::core::comm::proxyserver::ProxyServerConnector;
using game::games::four::FourPanel;
using game::games::xmixdrix::XMixDrixPanel;
using game::sdk::GameMessage;
using test::FakeService;
using Phone = test::GamePhone;

namespace {
// Upper limit in milliseconds for waits on real network traffic. qWaitFor returns as soon as its
// condition holds, so only a failing run spends the whole time.
constexpr int IO_WAIT = 15000;
const QString FOUR = QStringLiteral("Four In A Row");
const QString TTT = QStringLiteral("Tic Tac Toe");

// One game record, 973 x 566 in size, so a second element fits exactly at left 973 or at top 566.
// The port is a parameter because two elements of one game may name different ports and must still
// share a manager.
QByteArray gameElement(const QString &name, int left, int top, int port = 9999)
{
    return QJsonDocument(QJsonObject{{"objectType", "::GamePlayerVO"}, {"gameName", name}, {"port", port},
                                     {"left", left}, {"top", top}, {"width", 973}, {"height", 566}})
        .toJson(QJsonDocument::Compact);
}

// A creative document whose root holds the given elements.
QByteArray documentOf(const QList<QByteArray> &children, int width, int height)
{
    // The root record travels as text: it is built here as JSON and then put as a string into the
    // outer object, where QJsonDocument escapes its quotes. Passing it as a nested object would
    // give the player a different document shape.
    const QByteArray root = "{\"objectType\":\"::CreativeRootPlayerVO\",\"width\":" + QByteArray::number(width)
                            + ",\"height\":" + QByteArray::number(height)
                            + ",\"backgroundFill\":{\"objectType\":\"SolidColor\",\"color\":3355443},\"children\":["
                            + children.join(',') + "]}";
    QJsonObject playerContent{{QStringLiteral("content"), QString::fromUtf8(root)}};
    return QJsonDocument(QJsonObject{{QStringLiteral("playerContent"), playerContent}}).toJson(QJsonDocument::Compact);
}

GameManagerImpl &managerOf(const QString &name)
{
    // The cast is to a reference, so a manager of another type throws std::bad_cast here instead
    // of handing a null pointer to the caller.
    return dynamic_cast<GameManagerImpl &>(GameManagerFactory::instance().getGameManager(name, 0));
}

// A content creative as the playlist plays it, on a stage of its own.
struct Creative {
    // Loads and starts the creative in one go. The signal is connected before startPlay, so a
    // start can't be missed, and the element has its stage and size before it plays. The lambda
    // keeps this object's address; that holds because the unique_ptr member and the written
    // destructor rule out copying and moving.
    Creative(const QString &url, QSize stage)
        : window(stage.width(), stage.height())
    {
        auto item = std::make_shared<player::model::PlaylistItemVO>();
        // The key is the last segment of the address, so ".../getcontent/games.cnt" gives
        // "games.cnt".
        item->creativeKey = url.section(u'/', -1);
        item->duration = 10;
        element = std::make_unique<ContentPlayerElement>();
        QObject::connect(element.get(), &ContentPlayerElement::startDurationPlay, [this] { ++starts; });
        element->setPlaylistItem(item);
        element->setUrl(url);
        window.add(element.get());
        element->setWidth(stage.width());
        element->setHeight(stage.height());
        element->setSelected(true);
        element->startPlay();
    }
    ~Creative() { end(); }
    // May be called more than once: a slot can end the creative early, and the destructor then
    // finds no element and returns.
    void end()
    {
        if (!element)
            return;
        element->finalize();
        element.reset();
        // No event loop runs between this call and the checks that follow it, so objects handed to
        // deleteLater are deleted here by force. Without it they would outlive the creative for a
        // while.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The counter is tested before any waiting, so a start that came during construction counts
    // too. False means the time ran out.
    bool waitStarted() const { return QTest::qWaitFor([this] { return starts > 0; }, IO_WAIT); }
    // The game elements, left to right, then top to bottom.
    QList<GamePlayer *> games() const
    {
        // The order of findChildren follows the object tree, not the screen, so the list is sorted
        // by the pair (y, x). Elements at (0, 0), (973, 0) and (0, 566) become 0, 1 and 2, which
        // is what the slots index by.
        QList<GamePlayer *> all = element->findChildren<GamePlayer *>();
        std::sort(all.begin(), all.end(), [](GamePlayer *a, GamePlayer *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return all;
    }

    // Declared before the element, so it is destroyed after it and the element never outlasts its
    // stage.
    test::OffscreenWindow window;
    std::unique_ptr<ContentPlayerElement> element;
    int starts = 0;
};

// Pixels of the grab near a colour within a box.
int pixelsNear(const QImage &grab, QColor c, QRect box)
{
    // Counts pixels whose three channels each differ by less than 30, which lets smoothed edges
    // and slight shading through. QRect::bottom() and right() are the last pixels inside, hence
    // the inclusive loops; the box has to lie within the grab.
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor p = grab.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 30 && std::abs(p.green() - c.green()) < 30 && std::abs(p.blue() - c.blue()) < 30)
                ++n;
        }
    return n;
}

void keepGrab(const QImage &grab, const QString &name)
{
    // Pictures are kept only when the variable names a folder. The folder has to exist, since
    // QImage::save does not create one.
    const QString dir = qEnvironmentVariable("TOLMAREN_GRAB_DIR");
    if (!dir.isEmpty())
        grab.save(dir + u'/' + name);
}
} // namespace

// The slots run in the order they are written and share the peer, the service and the game
// managers. A game opened in one slot is still connected, with its players, in the next, so the
// order of the slots is part of the test.
class TestGamePlayer : public QObject
{
    Q_OBJECT
    FakeService service;
    test::GameProxyPeer peer;
    std::unique_ptr<test::TempUserFolder> folder;
    std::unique_ptr<manager::LoaderManager> queue;

    // Puts the document under the address the player asks for and returns that address in full. A
    // slot that needs a second creative takes a new key.
    QString serve(const QString &key, const QByteArray &document)
    {
        const QString path = QStringLiteral("/PlayerBackend/creative/getcontent/") + key;
        service.setAnswer(path, FakeService::Answer::json(document));
        return service.url(path);
    }
    Phone phoneOf(const QString &game)
    {
        // The QR address ends in the game's id, a UUID of 36 characters (32 digits and 4 dashes).
        // The game sends the same id to the peer in its "IAM:" line, which ties a phone to the
        // right connection.
        const QString id = managerOf(game).getPlinvexQRImageURL().right(36);
        return Phone(peer, peer.connectionOf(id));
    }

private slots:
    void initTestCase()
    {
        // The user folder brings its own settings file: first.
        folder = std::make_unique<test::TempUserFolder>();
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        // The engine has to be in place before the first skinned element is built; the resource
        // path lets it find the QML modules compiled into the program.
        platform::SkinnableComponent::setEngine(engine);
        QVERIFY(service.listen());
        service.setAnswer(QStringLiteral("/api/qr"), FakeService::Answer::ok(test::GameTable::qrPicture(), "image/png"));
        manager::ServerManager::PLAYER_SERVER = service.url(QStringLiteral("/PlayerBackend"));
        auto &settings = platform::Platform::settings();
        // The QR picture is fetched from the local service, while the controller origin is just
        // text inside the QR address, which lets the test compare that address in full.
        settings.setValue(QString::fromLatin1(ProxyServerConnector::QR_ORIGIN_SETTING), service.url());
        settings.setValue(QString::fromLatin1(ProxyServerConnector::CONTROLLER_ORIGIN_SETTING), "https://games.example");
        peer.useForGames();
        queue = std::make_unique<manager::LoaderManager>(false);
    }

    void cleanupTestCase()
    {
        // Managers go before the loading queue, and the folder with the settings file goes last.
        // After the last slot there may be no manager left, and the call is then a repeat.
        GameManagerFactory::instance().destroyAll();
        queue.reset();
        folder.reset();
    }

    void oneGamePerNameAndTheErrorScreen()
    {
        test::VirtualClock clock;
        // Three of the four quarters of a 1946 x 1132 stage are used. The second element differs
        // only in its port, the third only in the case of the name.
        Creative c(serve("games.cnt", documentOf({gameElement(FOUR, 0, 0), gameElement(FOUR, 973, 0, 1234),
                                                   gameElement("four in a row", 0, 566)}, 1946, 1132)),
                   QSize(1946, 1132));
        QVERIFY(c.waitStarted());
        const QList<GamePlayer *> games = c.games();
        QCOMPARE(games.size(), 3);
        QVERIFY(peer.waitForLines(1));
        // The first line proves that one connection is there; the extra pause gives a wrong second
        // one time to show up before the count.
        QTest::qWait(100);
        QCOMPARE(peer.connectionCount(), 1);

        // One manager and one panel, standing in the element started last.
        QVERIFY(games[0]->manager() && games[0]->manager() == games[1]->manager());
        // The cast gives null for an error screen or another game's panel, so the check below
        // covers the kind of panel as well.
        auto *panel = qobject_cast<FourPanel *>(games[1]->gameDisplay());
        QVERIFY(panel && games[0]->gameDisplay() == panel);
        QVERIFY(games[1]->isAncestorOf(panel));
        QVERIFY(!games[0]->isAncestorOf(panel));

        // The unknown name shows the error screen and opens nothing.
        auto *error = qobject_cast<ErrorScreen *>(games[2]->gameDisplay());
        QVERIFY(error && games[2]->isAncestorOf(error));
        // Names are matched with their case: "four in a row" does not find "Four In A Row", and
        // the text quotes the name as the record wrote it.
        QCOMPARE(error->text(), QStringLiteral("No game is registered under the name \"four in a row\"\n\n") + ErrorScreen::CONTEXT);
        QVERIFY(!games[2]->manager());
        QVERIFY(!GameManagerFactory::instance().hasGameManager("four in a row"));

        // One QR request, for the exact address.
        const QString id = managerOf(FOUR).getPlinvexQRImageURL().right(36);
        // The picture arrives by a request of its own. Once its bytes are here, that request has
        // certainly been logged and can be counted.
        QVERIFY(QTest::qWaitFor([&] { return !panel->qrImageBytes().isEmpty(); }, IO_WAIT));
        QCOMPARE(peer.lines().first(), "IAM:" + id.toLatin1());
        const auto qr = service.requests(QStringLiteral("/api/qr"));
        QCOMPARE(qr.size(), 1);
        // The logged path includes the query, although the answer was set under the bare path. The
        // order of the parameters and the unescaped target address are therefore part of what is
        // compared.
        QCOMPARE(qr.first().path,
                 "/api/qr?qrsize=160&bgdcolor=FFFFFF&d=https://games.example/plinvex/four_controller.html?sid=" + id);

        QTest::qWait(50);
        const QImage grab = c.window.grab();
        keepGrab(grab, "game-elements.png");
        // The same 500 x 360 box is probed in both upper elements, shifted by 973. The board has
        // to fill more than 50000 of its 180000 pixels on the right and none on the left, where
        // the panel has moved away.
        QVERIFY(pixelsNear(grab, QColor("#1f5fc4"), QRect(973 + 60, 175, 500, 360)) > 50000); // the board, right
        QVERIFY(pixelsNear(grab, QColor("#1f5fc4"), QRect(60, 175, 500, 360)) == 0);          // left: no panel
        QVERIFY(pixelsNear(grab, QColor("#1c1c22"), QRect(10, 576, 950, 540)) > 100000);     // the error screen

        // A record applied again retries the unknown name, and replaces the screen.
        const QPointer<ErrorScreen> first = error;
        // The guarded pointer is checked straight after the call, with no events in between, so
        // the old screen must be deleted at once and not through deleteLater.
        games[2]->updateFromModel(games[2]->modelElement());
        QVERIFY(!first);
        QVERIFY(qobject_cast<ErrorScreen *>(games[2]->gameDisplay()));
    }

    void gamesPlayedToAWin()
    {
        test::VirtualClock clock;
        Creative c(serve("play.cnt", documentOf({gameElement(FOUR, 0, 0), gameElement(TTT, 0, 566)}, 973, 1132)),
                   QSize(973, 1132));
        QVERIFY(c.waitStarted());
        // Connections are counted over the whole run: the one for Four In A Row may date from the
        // slot before, the one for Tic Tac Toe is the second. Its single line is the id that
        // phoneOf relies on.
        QVERIFY(QTest::qWaitFor([&] { return peer.connectionCount() == 2 && peer.lines(1).size() == 1; }, IO_WAIT));
        auto *four = qobject_cast<FourPanel *>(c.games()[0]->gameDisplay());
        auto *ttt = qobject_cast<XMixDrixPanel *>(c.games()[1]->gameDisplay());
        QVERIFY(four && ttt);

        // Four In A Row: Bob (seat 1) fills column 0, Ann answers in column 1.
        Phone ann = phoneOf(FOUR), bob = phoneOf(FOUR);
        ann.login("Ann");
        // The tag in the name must come through unchanged, both in the seat and in the winner's
        // message.
        bob.login("Bob <b>");
        QCOMPARE(four->player2Name(), QStringLiteral("Bob <b>"));
        // Bob has moves 0, 2, 4 and 6, which stack four discs in column 0, and Ann has 1, 3 and 5.
        // One step right takes her to column 1, since each turn begins at column 0.
        for (int move = 0; move < 7; ++move) {
            const Phone &phone = move % 2 == 0 ? bob : ann;
            if (move % 2)
                phone.key(GameMessage::KEY_RIGHT);
            phone.key(GameMessage::KEY_SELECT);
            if (move == 6) {
                // The last disc is caught in mid-fall at 300 ms for the picture. The full second
                // after each move lets the disc land before the next key.
                clock.advance(300);
                QTest::qWait(50);
                keepGrab(c.window.grab(), "four-falling.png");
            }
            clock.advance(1000);
        }
        QCOMPARE(four->message(), QStringLiteral("Game Over, Bob <b> wins!"));
        QCOMPARE(four->player1Name(), QStringLiteral("Please Join..."));
        // A finished game logs its players out: the seat is free again and Ann's key is refused.
        QCOMPARE(ann.key(GameMessage::KEY_LEFT).value("text"), QStringLiteral("You need to login first"));

        // Tic Tac Toe: Bob (O) takes the left column.
        Phone cy = phoneOf(TTT), dee = phoneOf(TTT);
        cy.login("Cy");
        dee.login("Dee");
        // Steps right until the active mark stands on the cell, then selects it and returns the
        // reply's text. Nine presses are enough to pass the nine cells, so a mark that doesn't
        // move can't hang the loop.
        const auto steer = [&](const Phone &phone, int col, int row) {
            for (int i = 0; i < 9 && (ttt->activeDisc()->col() != col || ttt->activeDisc()->row() != row); ++i)
                phone.key(GameMessage::KEY_RIGHT);
            return phone.key(GameMessage::KEY_SELECT).value("text").toString();
        };
        // Dee takes (0, 0), (0, 1) and (0, 2) as column and row, Cy only two cells of column 1.
        // Replies before the winning move carry no text, which reads as an empty string.
        QCOMPARE(steer(dee, 0, 0), QString());
        QCOMPARE(steer(cy, 1, 0), QString());
        QCOMPARE(steer(dee, 0, 1), QString());
        QCOMPARE(steer(cy, 1, 1), QString());
        QCOMPARE(steer(dee, 0, 2), QStringLiteral("You Win!"));
        QCOMPARE(ttt->message(), QStringLiteral("Game Over, Dee wins!"));

        QTest::qWait(50);
        const QImage grab = c.window.grab();
        keepGrab(grab, "games-won.png");
        // The glowing run: pale halos around column 0 (rows 2 to 5), none
        // around the discs of column 1.
        const auto halo = [&grab](QRect box) {
            // The limits are set so that the blue of the board (31, 95, 196) fails on red and
            // green and only pale pixels count.
            int n = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor p = grab.pixelColor(x, y);
                    n += p.red() > 120 && p.green() > 150 && p.blue() > 130;
                }
            return n;
        };
        // Rows are 58 apart from y = 185, so row 2 begins at 301. With 11 pixels of margin the box
        // runs from 290 over 254 pixels, which takes in four rows.
        QVERIFY(halo(QRect(61, 185 + 2 * 58 - 11, 75, 4 * 58 + 22)) > 400);
        QCOMPARE(halo(QRect(61 + 76, 185, 75, 350)), 0);
        // The highlighted marks of the left column, below.
        QVERIFY(pixelsNear(grab, QColor(206, 188, 116), QRect(41, 566 + 40, 148, 500)) > 20000);
        // The same box, moved right to the middle column, where Cy's two marks stand without a
        // highlight.
        QCOMPARE(pixelsNear(grab, QColor(206, 188, 116), QRect(215, 566 + 40, 148, 500)), 0);
    }

    void playlistChangeKeepsTheGame()
    {
        test::VirtualClock clock;
        const QString url = serve("keep.cnt", documentOf({gameElement(FOUR, 0, 0)}, 973, 566));
        // Held by pointer so that the creative can be destroyed in the middle of the slot while
        // the clock and the game go on.
        auto c = std::make_unique<Creative>(url, QSize(973, 566));
        QVERIFY(c->waitStarted());
        const QPointer<QQuickItem> panel = c->games()[0]->gameDisplay();
        QVERIFY(c->games()[0]->isAncestorOf(panel));
        Phone eve = phoneOf(FOUR);
        eve.login("Eve");
        // Earlier slots have already used the peer and the service, so the counts are taken here
        // and compared later instead of being fixed numbers.
        const int connections = peer.connectionCount();
        const int qrRequests = service.requestCount(QStringLiteral("/api/qr"));

        // The panel must outlive its element: it is taken off the stage, left without a parent and
        // kept together with the player's login.
        c.reset();
        QVERIFY(panel);
        QVERIFY(!panel->parentItem());
        QCOMPARE(managerOf(FOUR).playerManager().getPlayerByIndex(0)->name(), QStringLiteral("Eve"));

        c = std::make_unique<Creative>(serve("next.cnt", documentOf({gameElement(FOUR, 0, 0)}, 973, 566)), QSize(973, 566));
        QVERIFY(c->waitStarted());
        QCOMPARE(c->games()[0]->gameDisplay(), panel.data());
        QVERIFY(c->games()[0]->isAncestorOf(panel));
        QCOMPARE(qobject_cast<FourPanel *>(panel.data())->player1Name(), QStringLiteral("Eve"));
        QCOMPARE(peer.connectionCount(), connections);
        QCOMPARE(service.requestCount(QStringLiteral("/api/qr")), qrRequests);
        // This answer shows that Eve is still logged in, since a stranger would be told to log in
        // first. The game merely lacks a second player.
        QCOMPARE(eve.key(GameMessage::KEY_LEFT).value("text"), QStringLiteral("Game is not active"));
    }

    // The end of the run with a game under way: managers go first, while a
    // disc falls in an element that still stands.
    void endOfRunWithALiveGame()
    {
        test::VirtualClock clock;
        Creative c(serve("end.cnt", documentOf({gameElement(FOUR, 0, 0)}, 973, 566)), QSize(973, 566));
        QVERIFY(c.waitStarted());
        // Eve still has her seat from the slot before, so Frank is the second player and his login
        // starts the game.
        Phone frank = phoneOf(FOUR);
        frank.login("Frank");
        auto *panel = qobject_cast<FourPanel *>(c.games()[0]->gameDisplay());
        QVERIFY(panel->inputAllowed());
        Phone current = phoneOf(FOUR);
        // The turn may be with either player, so this phone takes the id of the one whose turn it
        // is.
        current.id = managerOf(FOUR).playerManager().currentPlayer()->id();
        current.key(GameMessage::KEY_SELECT);
        clock.advance(100);
        QVERIFY(panel->falling());
        const QPointer<QQuickItem> alive = panel;
        // The panel is deleted within this call, although its element is still on the stage and
        // the disc is still falling.
        GameManagerFactory::instance().destroyAll();
        QVERIFY(!alive);
        QVERIFY(!GameManagerFactory::instance().hasGameManager(FOUR));
        // Runs whatever the fall had left on the clock; none of it may reach the deleted panel.
        // The element is then ended without its game.
        clock.advance(2000);
        c.end();
    }
};

// Supplies main. The moc output is included below it because the class with Q_OBJECT is declared
// in a source file and not in a header.
TOLMAREN_TEST_MAIN(TestGamePlayer)
#include "tst_gameplayer.moc"
