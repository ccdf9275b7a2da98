// The Four In A Row panel under a real manager on virtual time: seats and
// texts, the cursor, the fall, wins and ties, and quits during a fall.
#include "game/games/BoardDiscs.h"
#include "game/games/four/ActiveDisc.h"
#include "game/games/four/FourConst.h"
#include "game/games/four/FourInARowGameClassFactory.h"
#include "game/games/four/FourPanel.h"
#include "support/GameTable.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QQmlEngine>
#include <QTest>

using namespace tolmaren::game;
using games::four::ActiveDisc;
using games::four::Board;
using games::BoardDiscs;
using games::four::FourConst;
using games::four::FourPanel;
using games::GamePanel;
using sdk::GameMessage;
using tolmaren::test::GameTable;
using Disc = BoardDiscs::Disc;

// A disc of the panel's board: column, row, colour, glow.
#define QCOMPARE_DISC(actual, column_, row_, color_, glow_) \
    do { \
        const Disc d = (actual); \
        QCOMPARE(d.column, column_); \
        QCOMPARE(d.row, double(row_)); \
        QCOMPARE(d.color, int(color_)); \
        QCOMPARE(d.glow, glow_); \
    } while (false)

namespace {
// The skin's rows are 58.4 px apart from row 0 at 185; the panel's heights
// are in rows. The row of a disc whose top is at y:
double rowAt(double y)
{
    return (y - 185) / 58.4;
}
const double CURSOR_ROW = rowAt(115);

QQuickItem *itemNamed(const QQuickItem *skin, const QString &name)
{
    for (QQuickItem *child : skin->childItems())
        if (child->objectName() == name)
            return child;
    return nullptr;
}

// The pictures the skin draws in a band ("disc" or "highlight"), in order.
QList<QQuickItem *> drawn(const QQuickItem *skin, const QString &band)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : skin->childItems())
        if (child->objectName() == band && child->isVisible())
            out.append(child);
    return out;
}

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
    Disc disc(int index) const { return p()->discs()->at(index); }
    Disc cursor() const { return disc(p()->discs()->count() - 1); }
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

        QVERIFY(!p->player1Turn() && !p->player2Turn());
        t.join("Ann");
        QCOMPARE(p->player1Name(), QStringLiteral("Ann"));
        QCOMPARE(p->discs()->count(), 0);
        t.join("Bob");
        QCOMPARE(p->player2Name(), QStringLiteral("Bob"));
        QCOMPARE(p->message(), QString());
        QVERIFY(p->inputAllowed());
        QVERIFY(p->player2Turn() && !p->player1Turn());
        // Seat 1's cursor over column 0.
        QCOMPARE(p->discs()->count(), 1);
        QCOMPARE_DISC(t.cursor(), 0, CURSOR_ROW, Board::WHITE, false);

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
        QCOMPARE(t.cursor().column, 6);
        t.keyOfCurrent(GameMessage::KEY_RIGHT);
        QCOMPARE(p->activeDisc()->currentColumn(), 0);
        for (int key : {GameMessage::KEY_UP, GameMessage::KEY_DOWN, 9})
            QCOMPARE(t.keyOfCurrent(key), QStringLiteral("<none>"));
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_RIGHT, GameMessage::MSG_KEY_UP), QStringLiteral("<none>"));
        QCOMPARE(p->activeDisc()->currentColumn(), 0);
        QCOMPARE_DISC(t.cursor(), 0, CURSOR_ROW, Board::WHITE, false);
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
        QCOMPARE(cursor.currentColumn(), 3);
        cursor.moveLeft();
        cursor.moveRight();
        QCOMPARE(cursor.currentColumn(), 3);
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

    // 5 px of the skin a step, from 70 px above row 0 to the row's top.
    void fallStepsToEachRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("steps");
        const int steps[] = {14, 26, 38, 50, 61, 73};
        for (int row = 0; row < 6; ++row)
            QTest::addRow("row %d", row) << row << steps[row];
    }

    void fallStepsToEachRow()
    {
        QFETCH(int, row);
        QFETCH(int, steps);
        Board board(7, 6);
        ActiveDisc cursor(board, Board::WHITE);
        QCOMPARE(cursor.row(), CURSOR_ROW);
        int taken = 1;
        while (!cursor.animateDropStep(row)) {
            ++taken;
            QCOMPARE(cursor.row(), rowAt(115 + 5 * (taken - 1)));
        }
        QCOMPARE(taken, steps);
        QCOMPARE(cursor.row(), double(row));
        QCOMPARE(cursor.currentColumn(), 0);
    }

    void fallInThePanel()
    {
        Four t;
        t.join("Ann");
        t.join("Bob");
        FourPanel *p = t.p();
        t.keyOfCurrent(GameMessage::KEY_SELECT);
        QVERIFY(p->falling() && !p->inputAllowed());
        QCOMPARE(p->targetRow(), 5);
        t.clock.advance(720);
        QCOMPARE(t.disc(0).row, rowAt(475));
        // Input is off during the fall; the disc goes on where it was going.
        for (int key : {GameMessage::KEY_SELECT, GameMessage::KEY_LEFT})
            QCOMPARE(t.keyOfCurrent(key), QStringLiteral("No input Allowed"));
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_LEFT, GameMessage::MSG_KEY_UP), QStringLiteral("No input Allowed"));
        t.clock.advance(10);
        QCOMPARE_DISC(t.disc(0), 0, 5, Board::WHITE, false);
        QVERIFY(!p->falling() && p->inputAllowed());
        QCOMPARE(p->board()->cellValue(0, 5), int(Board::WHITE));
        // Seat 0's turn: its cursor over the leftmost open column, its glow.
        QCOMPARE(p->discs()->count(), 2);
        QCOMPARE_DISC(t.cursor(), 0, CURSOR_ROW, Board::BLACK, false);
        QVERIFY(p->player1Turn() && !p->player2Turn());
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
        t.keyOfCurrent(GameMessage::KEY_SELECT);
        const qint64 selected = t.clock.now();
        double rowAt400 = 0;
        for (int frame = 1; p->falling() && frame <= 120; ++frame) {
            t.clock.stall(selected + frame * 1000 / 60 - t.clock.now()); // the frame is drawn
            t.clock.runDue(); // then the loop runs what fell due
            if (frame == 24)
                rowAt400 = t.disc(0).row;
        }
        const qint64 landed = t.clock.now() - selected;
        QVERIFY2(!p->falling() && landed >= 650 && landed <= 900, qPrintable(QString::number(landed)));
        QCOMPARE(rowAt400, rowAt(115.0 + 5 * 40));
        QCOMPARE(p->board()->cellValue(0, 5), int(Board::WHITE));
        QCOMPARE_DISC(t.disc(0), 0, 5, Board::WHITE, false);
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
        QCOMPARE(p->discs()->count(), 7 + 4);
        for (int i = 0; i < 7; ++i)
            QVERIFY(!t.disc(i).glow);
        // On the discs of the run: (0, 2) first, then down.
        for (int i = 0; i < 4; ++i)
            QCOMPARE_DISC(t.disc(7 + i), 0, 2.0 + i, Board::WHITE, true);
        t.clock.advance(120000);
        QCOMPARE(p->discs()->count(), 11);

        // The next game: cleared, and the seat other than the winner's first.
        t.join("Cy");
        t.join("Dee");
        QCOMPARE(p->message(), QString());
        QCOMPARE(p->discs()->count(), 1);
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
        QCOMPARE(p->discs()->count(), 42);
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
        QCOMPARE(p->discs()->count(), 1);
        t.clock.advance(2000);
        QCOMPARE(p->board()->cellValue(0, 5), int(Board::EMPTY));
        QVERIFY(!p->activeDisc());

        // A new game starts clean; no fall lands in it.
        t.join("Cy");
        QVERIFY(t.manager().gameActive());
        QCOMPARE(p->discs()->count(), 1);
        t.clock.advance(2000);
        QCOMPARE(p->discs()->count(), 1);
        QVERIFY(p->inputAllowed());
    }

    // The skin draws the board at its own cells: the cursor, its fall, the
    // turn indicators and the winning highlights, centred on their discs.
    void skinDrawsTheBoard()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        tolmaren::platform::SkinnableComponent::setEngine(engine);
        Four t;
        FourPanel *p = t.p();
        QVERIFY2(p->createSkin(), qPrintable(p->skinError()));
        const QQuickItem *skin = p->skin();
        t.join("Ann");
        t.join("Bob");
        QList<QQuickItem *> discs = drawn(skin, QStringLiteral("disc"));
        QCOMPARE(discs.size(), 1);
        QCOMPARE(discs[0]->position(), QPointF(72, 115));
        QCOMPARE(discs[0]->size(), QSizeF(53, 53));
        auto *turn1 = itemNamed(skin, QStringLiteral("imgPlayer1Turn"));
        auto *turn2 = itemNamed(skin, QStringLiteral("imgPlayer2Turn"));
        QVERIFY(turn1 && turn2);
        QCOMPARE(turn1->position(), QPointF(640, 160));
        QCOMPARE(turn1->size(), QSizeF(53, 53));
        QCOMPARE(turn2->position(), QPointF(640 - 11, 262 - 11));
        QCOMPARE(turn2->size(), QSizeF(75, 75));

        t.keyOfCurrent(GameMessage::KEY_RIGHT);
        QCOMPARE(discs[0]->x(), 72 + 76.3);
        t.keyOfCurrent(GameMessage::KEY_LEFT);
        t.keyOfCurrent(GameMessage::KEY_SELECT);
        t.clock.advance(400);
        QCOMPARE(discs[0]->position(), QPointF(72, 115 + 5 * 40));
        t.clock.advance(1000);
        for (int col : {1, 0, 1, 0, 1, 0})
            t.dropInto(col);
        QCOMPARE(p->message(), QStringLiteral("Game Over, Bob wins!"));
        discs = drawn(skin, QStringLiteral("disc"));
        QCOMPARE(discs.size(), 7);
        QCOMPARE(discs[0]->position(), QPointF(72, 185 + 5 * 58.4));
        QCOMPARE(discs[1]->position(), QPointF(72 + 76.3, 185 + 5 * 58.4));
        const QList<QQuickItem *> glows = drawn(skin, QStringLiteral("highlight"));
        QCOMPARE(glows.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(glows[i]->position(), QPointF(72 - 11, 185 + (2 + i) * 58.4 - 11));
            QCOMPARE(glows[i]->size(), QSizeF(75, 75));
        }
        // Above the labels and the indicators.
        QVERIFY(skin->childItems().indexOf(glows[0]) > skin->childItems().indexOf(turn1));
        QVERIFY(skin->childItems().indexOf(discs[0]) < skin->childItems().indexOf(
                    skin->findChild<QQuickItem *>(QStringLiteral("lblPlayer1"))));
        tolmaren::platform::SkinnableComponent::setEngine(nullptr);
    }
};

TOLMAREN_TEST_MAIN(TestFourPanel)
#include "tst_fourpanel.moc"
