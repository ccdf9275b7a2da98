// The Four In A Row panel under a real manager on virtual time: seats and
// texts, the cursor, the fall, wins and ties, and quits during a fall.
#include "game/games/four/ActiveDisc.h"
#include "game/games/four/DiscImage.h"
#include "game/games/four/FourConst.h"
#include "game/games/four/FourInARowGameClassFactory.h"
#include "game/games/four/FourPanel.h"
#include "support/GameTable.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QTest>

using namespace tolmaren::game;
using games::four::ActiveDisc;
using games::four::Board;
using games::four::DiscImage;
using games::four::FourConst;
using games::four::FourPanel;
using games::GamePanel;
using sdk::GameMessage;
using tolmaren::test::GameTable;

namespace {
struct Four : GameTable {
    explicit Four(const std::optional<tolmaren::test::FakeService::Answer> &qrAnswer = std::nullopt)
        : GameTable(std::make_unique<games::four::FourInARowGameClassFactory>(), qrAnswer)
    {
    }
    FourPanel *p() const { return panel<FourPanel>(); }
    // Steers the current seat's cursor to the column and lets the disc land.
    void dropInto(int col)
    {
        for (int i = 0; i < FourConst::NUM_OF_COLS && p()->activeDisc()->currentColumn() != col; ++i)
            keyOfCurrent(GameMessage::KEY_RIGHT);
        QCOMPARE(p()->activeDisc()->currentColumn(), col);
        QCOMPARE(keyOfCurrent(GameMessage::KEY_SELECT), QStringLiteral("<none>"));
        clock.advance(1000);
    }
    QPointF at(const QQuickItem *item) const { return item->position(); }
};
} // namespace

class TestFourPanel : public QObject
{
    Q_OBJECT
private slots:
    void firstGameAndCountdown()
    {
        Four t;
        FourPanel *p = t.p();
        QVERIFY(QTest::qWaitFor([&] { return p->message() == "Connected"; }));
        QVERIFY(QTest::qWaitFor([&] { return !p->qrImageBytes().isEmpty(); }));
        QCOMPARE(p->qrImageBytes(), GameTable::qrPicture());
        QCOMPARE(p->player1Name(), QStringLiteral("Please Join..."));
        QVERIFY(!p->inputAllowed());
        QCOMPARE(p->size(), QSizeF(973, 566));

        const QPointF plain = t.at(p->imgPlayer2Turn());
        t.join("Ann");
        QCOMPARE(p->player1Name(), QStringLiteral("Ann"));
        QVERIFY(p->discImages().isEmpty());
        t.join("Bob");
        QCOMPARE(p->player2Name(), QStringLiteral("Bob"));
        QCOMPARE(p->message(), QString());
        QVERIFY(p->inputAllowed());
        QVERIFY(p->imgPlayer2Turn()->glow() && !p->imgPlayer1Turn()->glow());
        QCOMPARE(p->imgPlayer2Turn()->size(), QSizeF(75, 75));
        QCOMPARE(t.at(p->imgPlayer2Turn()), plain - QPointF(11, 11));
        // Seat 1's cursor over column 0.
        QCOMPARE(p->discImages().size(), 1);
        const auto *cursor = qobject_cast<DiscImage *>(p->discImages().first());
        QCOMPARE(cursor->color(), int(Board::WHITE));
        QCOMPARE(t.at(cursor), QPointF(72, 115));
        QCOMPARE(cursor->z(), FourPanel::DISC_Z);

        QCOMPARE(p->timeoutText(), QString());
        t.clock.advance(1000);
        QCOMPARE(p->timeoutText(), QStringLiteral("59"));
        t.clock.advance(54000);
        QCOMPARE(p->timeoutText(), QStringLiteral("05"));
    }

    void cursorMovesAndKeys()
    {
        Four t;
        t.join("Ann");
        t.join("Bob");
        FourPanel *p = t.p();
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_LEFT), QStringLiteral("<none>"));
        QCOMPARE(p->activeDisc()->currentColumn(), 6);
        QCOMPARE(t.at(p->activeDisc()->image()).x(), 72 + 6 * 76.3);
        t.keyOfCurrent(GameMessage::KEY_RIGHT);
        QCOMPARE(p->activeDisc()->currentColumn(), 0);
        for (int key : {GameMessage::KEY_UP, GameMessage::KEY_DOWN, 9})
            QCOMPARE(t.keyOfCurrent(key), QStringLiteral("<none>"));
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_RIGHT, GameMessage::MSG_KEY_UP), QStringLiteral("<none>"));
        QCOMPARE(p->activeDisc()->currentColumn(), 0);
        QCOMPARE(t.at(p->activeDisc()->image()), QPointF(72, 115));
        QCOMPARE(t.key(t.seats().getPlayerByIndex(0), GameMessage::KEY_SELECT), QStringLiteral("Wait for your turn"));

        // Column 1 filled without a line: the cursor skips it.
        for (int i = 0; i < 6; ++i)
            t.dropInto(1);
        QVERIFY(!p->board()->getValidCols().contains(1));
        t.keyOfCurrent(GameMessage::KEY_RIGHT);
        QCOMPARE(p->activeDisc()->currentColumn(), 2);
        t.keyOfCurrent(GameMessage::KEY_LEFT);
        t.keyOfCurrent(GameMessage::KEY_LEFT);
        QCOMPARE(p->activeDisc()->currentColumn(), 6);
    }

    void oneOpenColumn()
    {
        Board board(7, 6);
        for (int col : {0, 1, 2, 4, 5, 6})
            for (int row = 0; row < 6; ++row)
                board.dropDisc(col, (row + col / 2) % 2);
        ActiveDisc cursor(board, Board::BLACK);
        std::unique_ptr<DiscImage> image(cursor.image());
        QCOMPARE(cursor.currentColumn(), 3);
        cursor.moveLeft();
        cursor.moveRight();
        QCOMPARE(cursor.currentColumn(), 3);
        QCOMPARE(image->x(), 72 + 3 * 76.3);
    }

    // A QR picture that does not come is asked for again, after 5 s, then
    // 10 s, doubling, until it comes; then never again.
    void qrPictureFetchedAgainUntilItComes()
    {
        using tolmaren::test::FakeService;
        tolmaren::test::LogCapture logs;
        Four t(FakeService::Answer::withStatus(503));
        FourPanel *p = t.p();
        const auto requests = [&t] { return t.qrService.requestCount(QStringLiteral("/api/qr")); };
        const auto failures = [&logs] { return logs.count(QStringLiteral("HTTP status 503")); };
        QVERIFY(tolmaren::test::waitFor(t.clock, [&] { return failures() == 1; }));
        QCOMPARE(requests(), 1);
        t.clock.advance(GamePanel::QR_RETRY_FIRST_MS - 1);
        QTest::qWait(50);
        QCOMPARE(requests(), 1);
        t.clock.advance(1);
        QVERIFY(tolmaren::test::waitFor(t.clock, [&] { return failures() == 2; }));
        QCOMPARE(requests(), 2);

        t.qrService.setAnswer(QStringLiteral("/api/qr"), FakeService::Answer::ok(GameTable::qrPicture(), "image/png"));
        t.clock.advance(2 * GamePanel::QR_RETRY_FIRST_MS - 1);
        QTest::qWait(50);
        QCOMPARE(requests(), 2);
        t.clock.advance(1);
        QVERIFY(tolmaren::test::waitFor(t.clock, [&] { return !p->qrImageBytes().isEmpty(); }));
        QCOMPARE(p->qrImageBytes(), GameTable::qrPicture());
        QCOMPARE(requests(), 3);
        t.clock.advance(GamePanel::QR_RETRY_LONGEST_MS * 4);
        QTest::qWait(50);
        QCOMPARE(requests(), 3);
        QCOMPARE(failures(), 2);
    }

    // The wait between tries doubles up to its bound.
    void qrRetriesWaitLongerUpToTheirBound()
    {
        using tolmaren::test::FakeService;
        tolmaren::test::LogCapture logs;
        Four t(FakeService::Answer::withStatus(503));
        qint64 wait = GamePanel::QR_RETRY_FIRST_MS;
        for (int tries = 1; tries <= 9; ++tries) {
            QVERIFY(tolmaren::test::waitFor(t.clock, [&] { return logs.count(QStringLiteral("HTTP status 503")) == tries; }));
            QVERIFY2(logs.contains(QStringLiteral("trying again in %1 s").arg(wait / 1000)), qPrintable(logs.lines().join('\n')));
            t.clock.advance(wait);
            wait = std::min(wait * 2, GamePanel::QR_RETRY_LONGEST_MS);
        }
        QCOMPARE(wait, GamePanel::QR_RETRY_LONGEST_MS);
        // The last try ends before the table goes.
        QVERIFY(tolmaren::test::waitFor(t.clock, [&] { return logs.count(QStringLiteral("HTTP status 503")) == 10; }));
    }

    void fallStepsToEachRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("targetY");
        QTest::addColumn<int>("steps");
        const int steps[] = {14, 26, 38, 49, 61, 73};
        const int ys[] = {185, 243, 301, 360, 418, 477};
        for (int row = 0; row < 6; ++row)
            QTest::addRow("row %d", row) << row << ys[row] << steps[row];
    }

    void fallStepsToEachRow()
    {
        QFETCH(int, row);
        QFETCH(int, targetY);
        QFETCH(int, steps);
        QCOMPARE(int(FourConst::BOARD_ROW_0 + row * FourConst::BOARD_CELL_SPACING_Y), targetY);
        Board board(7, 6);
        ActiveDisc cursor(board, Board::WHITE);
        std::unique_ptr<DiscImage> image(cursor.image());
        int taken = 1;
        while (!cursor.animateDropStep(targetY))
            ++taken;
        QCOMPARE(taken, steps);
        QCOMPARE(image->y(), double(targetY));
        QCOMPARE(image->x(), 72.0);
    }

    void fallInThePanel()
    {
        Four t;
        t.join("Ann");
        t.join("Bob");
        FourPanel *p = t.p();
        auto *disc = p->activeDisc()->image();
        t.keyOfCurrent(GameMessage::KEY_SELECT);
        QVERIFY(p->falling() && !p->inputAllowed());
        QCOMPARE(p->targetY(), 477);
        t.clock.advance(720);
        QCOMPARE(disc->y(), 475.0);
        // Input is off during the fall; the disc goes on where it was going.
        for (int key : {GameMessage::KEY_SELECT, GameMessage::KEY_LEFT})
            QCOMPARE(t.keyOfCurrent(key), QStringLiteral("No input Allowed"));
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_LEFT, GameMessage::MSG_KEY_UP), QStringLiteral("No input Allowed"));
        t.clock.advance(10);
        QCOMPARE(t.at(disc), QPointF(72, 477));
        QVERIFY(!p->falling() && p->inputAllowed());
        QCOMPARE(p->board()->cellValue(0, 5), int(Board::WHITE));
        // Seat 0's turn: its cursor over the leftmost open column, its glow.
        QCOMPARE(p->discImages().size(), 2);
        QCOMPARE(p->activeDisc()->image()->color(), int(Board::BLACK));
        QCOMPARE(t.at(p->activeDisc()->image()), QPointF(72, 115));
        QVERIFY(p->imgPlayer1Turn()->glow() && !p->imgPlayer2Turn()->glow());
    }

    // Frames drawn at 60 a second on the same thread hold the fall's ticks
    // back to one a frame, late; the disc still follows the clock and lands
    // on the first frame after its 730 ms.
    void fallFollowsTheClockAtSixtyFrames()
    {
        Four t;
        t.join("Ann");
        t.join("Bob");
        FourPanel *p = t.p();
        const auto *disc = p->activeDisc()->image();
        t.keyOfCurrent(GameMessage::KEY_SELECT);
        const qint64 selected = t.clock.now();
        double yAt400 = 0;
        for (int frame = 1; p->falling() && frame <= 120; ++frame) {
            t.clock.stall(selected + frame * 1000 / 60 - t.clock.now()); // the frame is drawn
            t.clock.runDue(); // then the loop runs what fell due
            if (frame == 24)
                yAt400 = disc->y();
        }
        const qint64 landed = t.clock.now() - selected;
        QVERIFY2(!p->falling() && landed >= 650 && landed <= 900, qPrintable(QString::number(landed)));
        QCOMPARE(yAt400, 115.0 + 5 * 40);
        QCOMPARE(p->board()->cellValue(0, 5), int(Board::WHITE));
        QCOMPARE(t.at(disc), QPointF(72, 477));
    }

    void winAndTheNextGame()
    {
        Four t;
        t.join("Ann");
        t.join("Bob");
        FourPanel *p = t.p();
        for (int col : {0, 1, 0, 1, 0, 1, 0})
            t.dropInto(col);
        QCOMPARE(p->message(), QStringLiteral("Game Over, Bob wins!"));
        QVERIFY(!p->inputAllowed());
        QCOMPARE(p->player1Name(), QStringLiteral("Please Join..."));
        QCOMPARE(p->player2Name(), QStringLiteral("Please Join..."));
        QVERIFY(!t.manager().gameActive());
        const QList<QQuickItem *> images = p->discImages();
        QCOMPARE(images.size(), 7 + 4);
        for (int i = 0; i < 4; ++i) {
            const auto *glow = qobject_cast<DiscImage *>(images.at(7 + i));
            QVERIFY(glow->glow());
            QCOMPARE(glow->color(), int(Board::WHITE));
            QCOMPARE(glow->size(), QSizeF(75, 75));
            QCOMPARE(glow->z(), FourPanel::HIGHLIGHT_Z);
            // Centred on the disc of the run: (0, 2) first, then down.
            QCOMPARE(t.at(glow), QPointF(72 - 11, 185 + (2 + i) * 58.4 - 11));
        }
        t.clock.advance(120000);
        QCOMPARE(p->discImages().size(), 11);

        // The next game: cleared, and the seat other than the winner's first.
        t.join("Cy");
        t.join("Dee");
        QCOMPARE(p->message(), QString());
        QCOMPARE(p->discImages().size(), 1);
        QCOMPARE(t.seats().currentPlayer()->name(), QStringLiteral("Cy"));
        QCOMPARE(p->board()->cellValue(0, 5), int(Board::EMPTY));
    }

    void tie()
    {
        Four t;
        t.join("Ann");
        t.join("Bob");
        for (const QChar c : QStringLiteral("000000111111222222433333344444555555666666"))
            t.dropInto(c.digitValue());
        FourPanel *p = t.p();
        QCOMPARE(p->message(), QStringLiteral("Game Over, no winner"));
        QCOMPARE(p->discImages().size(), 42);
        QVERIFY(!t.manager().gameActive());
        QCOMPARE(t.seats().playerCount(), 0);
    }

    // A quit or a turn running out while the disc falls discards the fall.
    void fallThenQuit_data()
    {
        QTest::addColumn<bool>("timeout");
        QTest::newRow("quit") << false;
        QTest::newRow("turn runs out") << true;
    }

    void fallThenQuit()
    {
        QFETCH(bool, timeout);
        Four t;
        const auto ann = t.join("Ann");
        t.join("Bob");
        FourPanel *p = t.p();
        t.dropInto(3);
        // Bob's disc landed after 730 ms of the 1000 that dropInto lets pass:
        // Ann's turn is 270 ms old; her fall starts 100 ms before it ends.
        if (timeout)
            t.clock.advance(60000 - 270 - 100);
        t.keyOfCurrent(GameMessage::KEY_SELECT); // Ann's disc falls
        QVERIFY(p->falling());
        if (timeout)
            t.clock.advance(200);
        else
            t.seats().removePlayer(ann);
        QVERIFY(!p->falling());
        QVERIFY(!t.manager().gameActive());
        QCOMPARE(p->discImages().size(), 1);
        t.clock.advance(2000);
        QCOMPARE(p->board()->cellValue(0, 5), int(Board::EMPTY));
        QVERIFY(!p->activeDisc());

        // A new game starts clean; no fall lands in it.
        t.join("Cy");
        QVERIFY(t.manager().gameActive());
        QCOMPARE(p->discImages().size(), 1);
        t.clock.advance(2000);
        QCOMPARE(p->discImages().size(), 1);
        QVERIFY(p->inputAllowed());
    }

    void discPictureGlow()
    {
        DiscImage disc;
        QVERIFY(!disc.hasPicture());
        QCOMPARE(disc.size(), QSizeF(53, 53));
        disc.setCol(2);
        disc.setRow(1);
        const QPointF plain = disc.position();
        disc.setColor(Board::BLACK);
        disc.setGlow(true);
        disc.setGlow(true);
        QCOMPARE(disc.position(), plain - QPointF(11, 11));
        QCOMPARE(disc.size(), QSizeF(75, 75));
        // While glowing, a position given is that of the plain disc.
        disc.setRow(1);
        QCOMPARE(disc.position(), plain - QPointF(11, 11));
        disc.setColor(Board::WHITE);
        QVERIFY(!disc.glow());
        QCOMPARE(disc.position(), plain);
        QCOMPARE(disc.size(), QSizeF(53, 53));
        disc.setGlow(false);
        QCOMPARE(disc.position(), plain);
    }
};

TOLMAREN_TEST_MAIN(TestFourPanel)
#include "tst_fourpanel.moc"
