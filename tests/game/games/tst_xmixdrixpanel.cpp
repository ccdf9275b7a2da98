// The Tic Tac Toe panel under a real manager on virtual time: the first
// game, the cursor's scans, wins and ties with their replies and texts.
#include "game/games/BoardDiscs.h"
#include "game/games/xmixdrix/ActiveDisc.h"
#include "game/games/xmixdrix/XMixDrixClassFactory.h"
#include "game/games/xmixdrix/XMixDrixPanel.h"
#include "support/GameTable.h"
#include "support/TestMain.h"

#include <QQmlEngine>
#include <QTest>

using namespace tolmaren::game;
using games::xmixdrix::ActiveDisc;
using games::xmixdrix::Board;
using games::BoardDiscs;
using games::xmixdrix::XMixDrixPanel;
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
// While a game runs, the cursor is the last entry of discs(), after the marks, and cursor() relies
// on that. Once a win is shown the last entry is a highlight instead.
struct Ttt : GameTable {
    Ttt() : GameTable(std::make_unique<games::xmixdrix::XMixDrixClassFactory>()) {}
    XMixDrixPanel *p() const { return panel<XMixDrixPanel>(); }
    Disc disc(int index) const { return p()->discs()->at(index); }
    Disc cursor() const { return disc(p()->discs()->count() - 1); }
    // Steers the current seat's cursor to the cell and places the mark.
    QString placeAt(int col, int row)
    {
        // KEY_RIGHT visits the free cells in reading order and wraps, so nine steps are enough for
        // a 3 by 3 board. The bound also ends the loop when the cell is taken, since the cursor
        // skips it. A game has to be running, so that there is a cursor to steer.
        for (int i = 0; i < 9 && (p()->activeDisc()->col() != col || p()->activeDisc()->row() != row); ++i)
            keyOfCurrent(GameMessage::KEY_RIGHT);
        if (p()->activeDisc()->col() != col || p()->activeDisc()->row() != row)
            return QStringLiteral("<not reached>");
        return keyOfCurrent(GameMessage::KEY_SELECT);
    }
};

const QHash<QString, int> KEYS = {{"R", GameMessage::KEY_RIGHT}, {"L", GameMessage::KEY_LEFT},
                                  {"U", GameMessage::KEY_UP}, {"D", GameMessage::KEY_DOWN}};
} // namespace

class TestXMixDrixPanel : public QObject
{
    Q_OBJECT
private slots:
    void firstGame()
    {
        Ttt t;
        XMixDrixPanel *p = t.p();
        QCOMPARE(p->onMessage(GameMessage(QString(), 1, 1), nullptr)->text, QStringLiteral("No input Allowed"));
        t.join("Ann");
        t.join("Bob");
        QVERIFY(p->player2Turn() && !p->player1Turn());
        QCOMPARE(p->discs()->count(), 1);
        QCOMPARE_DISC(t.cursor(), 0, 0, Board::O, false);
        QCOMPARE(p->activeDisc()->col(), 0);
        QCOMPARE(p->activeDisc()->row(), 0);

        // Arrows reply the empty text; key-up and unknown codes act on nothing.
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_DOWN), QString(""));
        QCOMPARE_DISC(t.cursor(), 0, 1, Board::O, false);
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_RIGHT, GameMessage::MSG_KEY_UP), QStringLiteral("<none>"));
        QCOMPARE(t.keyOfCurrent(9), QString(""));
        QCOMPARE_DISC(t.cursor(), 0, 1, Board::O, false);
        t.clock.advance(1000);
        QCOMPARE(p->timeoutText(), QStringLiteral("59"));
    }

    // Cursor scans over a board with marks: the start of a turn, then keys.
    void cursorScans_data()
    {
        // Left and right scan in reading order, up and down column by column. Each scan passes
        // over taken cells and wraps at the end of the board. The expected col and row are where
        // the cursor stands after the last key.
        QTest::addColumn<QString>("taken"); // cells in reading order, 'x' taken
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::newRow("start, top-left taken") << "x........" << "" << 1 << 0;
        QTest::newRow("start, top row full") << "xxx......" << "" << 0 << 1;
        // From (0, 0) two steps reach (2, 0); the third goes on to the next row, finds (0, 1)
        // taken and stops at (1, 1).
        QTest::newRow("right off the top row") << "...x....." << "RRR" << 1 << 1;
        QTest::newRow("right from bottom-right wraps") << "........." << "LR" << 0 << 0;
        QTest::newRow("left from top-left wraps") << "........." << "L" << 2 << 2;
        // Right leads to (1, 0). Up from there leaves the top of column 1 and enters column 0 at
        // its bottom, (0, 2).
        QTest::newRow("up from the top middle") << "........." << "RU" << 0 << 2;
        QTest::newRow("down from the bottom left") << "........." << "DDD" << 1 << 0;
        // The free cells are the four corners: right to (2, 0), down to (2, 2), left to (0, 2), up
        // to (0, 0), each key passing one taken cell.
        QTest::newRow("taken cells skipped by every arrow") << ".x.xxx.x." << "RDLU" << 0 << 0;
        QTest::newRow("only its own cell free") << "xxxx.xxxx" << "RLUD" << 1 << 1;
    }

    void cursorScans()
    {
        QFETCH(QString, taken);
        QFETCH(QString, keys);
        QFETCH(int, col);
        QFETCH(int, row);
        Board board(3);
        // Index i is column i % 3, row i / 3, so 5 is (2, 1). Rows 0 and 2 get X and row 1 gets O,
        // so a full row is also a finished line; the placement results are ignored, as the scans
        // are only about free cells.
        for (int i = 0; i < 9; ++i)
            if (taken.at(i) == u'x')
                board.placeDisc(i % 3, i / 3, (i / 3) % 2 == 0 ? Board::X : Board::O);
        ActiveDisc cursor(board, Board::X);
        // The first step right puts a new cursor on the first free cell in reading order, as at
        // the start of a turn: (0, 0) on an empty board, (1, 0) if the top left is taken.
        cursor.moveRight();
        for (const QChar k : keys) {
            switch (KEYS.value(QString(k))) {
            case GameMessage::KEY_RIGHT: cursor.moveRight(); break;
            case GameMessage::KEY_LEFT: cursor.moveLeft(); break;
            case GameMessage::KEY_UP: cursor.moveUp(); break;
            default: cursor.moveDown(); break;
            }
        }
        QCOMPARE(cursor.col(), col);
        QCOMPARE(cursor.row(), row);
    }

    void winningSelect()
    {
        Ttt t;
        t.join("Ann");
        t.join("Bob");
        XMixDrixPanel *p = t.p();
        // Bob (O) takes the left column; Ann (X) the middle one.
        for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            QCOMPARE(t.placeAt(c, r), QString(""));
        // Bob's third mark completes column 0. His select is answered with the winner's text,
        // while the panel's message still names him after both seats are emptied.
        QCOMPARE(t.placeAt(0, 2), QStringLiteral("You Win!"));
        QCOMPARE(p->message(), QStringLiteral("Game Over, Bob wins!"));
        QCOMPARE(p->player1Name(), QStringLiteral("Please Join..."));
        QCOMPARE(p->player2Name(), QStringLiteral("Please Join..."));
        QVERIFY(!p->inputAllowed());
        // Five marks and three highlights, with no cursor left. The highlights are extra entries
        // after the marks, so the winning marks themselves keep glow false.
        QCOMPARE(p->discs()->count(), 5 + 3);
        QCOMPARE_DISC(t.disc(4), 0, 2, Board::O, false);
        for (int i = 0; i < 3; ++i)
            QCOMPARE_DISC(t.disc(5 + i), 0, double(i), Board::O, true);
        // The next game opens with Ann's seat (the seat after the winner's).
        t.join("Cy");
        t.join("Dee");
        QCOMPARE(p->discs()->count(), 1);
        QVERIFY(p->player1Turn());
        QCOMPARE(t.disc(0).color, int(Board::X));
    }

    void ninthMarkWithoutLine()
    {
        Ttt t;
        t.join("Ann");
        t.join("Bob");
        // O X O / O X X / X O O, seat 1 (O) first.
        const std::pair<int, int> moves[] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 1}, {2, 1}, {1, 2}, {0, 2}, {2, 2}};
        // Eight moves leave only (2, 2) open, so the cursor for O's last turn can stand nowhere
        // else.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(t.placeAt(moves[i].first, moves[i].second), QString(""));
        // The ninth is due: every arrow leaves the cursor on the last cell.
        for (int key : {GameMessage::KEY_LEFT, GameMessage::KEY_UP, GameMessage::KEY_RIGHT, GameMessage::KEY_DOWN})
            QCOMPARE(t.keyOfCurrent(key), QString(""));
        QCOMPARE(t.p()->activeDisc()->col(), 2);
        QCOMPARE(t.p()->activeDisc()->row(), 2);
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_SELECT), QString(""));
        QCOMPARE(t.p()->message(), QStringLiteral("Game Over, no winner"));
        // Nine marks only: no highlights without a line, and no cursor once the game is over.
        QCOMPARE(t.p()->discs()->count(), 9);
        QVERIFY(!t.manager().gameActive());
    }

    // The skin draws the marks at its own cells, the highlights above the
    // labels.
    void skinDrawsTheBoard()
    {
        // The engine is set for the component class as a whole, before createSkin() needs it. As a
        // child of the test object it outlives the panel, which goes at the end of this method.
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        tolmaren::platform::SkinnableComponent::setEngine(engine);
        Ttt t;
        XMixDrixPanel *p = t.p();
        QVERIFY2(p->createSkin(), qPrintable(p->skinError()));
        const QQuickItem *skin = p->skin();
        // Lists the visible direct children with the given object name, in childItems() order. It
        // is called anew after moves, since the pictures shown change with the board.
        const auto drawn = [skin](const QString &band) {
            QList<QQuickItem *> out;
            for (QQuickItem *child : skin->childItems())
                if (child->objectName() == band && child->isVisible())
                    out.append(child);
            return out;
        };
        t.join("Ann");
        t.join("Bob");
        QCOMPARE(drawn(QStringLiteral("disc")).size(), 1);
        QCOMPARE(drawn(QStringLiteral("disc"))[0]->position(), QPointF(41, 40));
        QCOMPARE(drawn(QStringLiteral("disc"))[0]->size(), QSizeF(148, 153));
        t.keyOfCurrent(GameMessage::KEY_DOWN);
        t.keyOfCurrent(GameMessage::KEY_RIGHT);
        // Down, then right, leads from (0, 0) to (1, 1). Cells are 174 px apart both ways: 41 +
        // 174 = 215 and 40 + 174 = 214.
        QCOMPARE(drawn(QStringLiteral("disc"))[0]->position(), QPointF(215, 214));
        for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            QCOMPARE(t.placeAt(c, r), QString(""));
        QCOMPARE(t.placeAt(0, 2), QStringLiteral("You Win!"));
        QCOMPARE(drawn(QStringLiteral("disc")).size(), 5);
        QCOMPARE(drawn(QStringLiteral("disc"))[1]->position(), QPointF(215, 40));
        const QList<QQuickItem *> glows = drawn(QStringLiteral("highlight"));
        QCOMPARE(glows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(glows[i]->position(), QPointF(41, 40 + i * 174));
            QCOMPARE(glows[i]->size(), QSizeF(148, 153));
        }
        const auto *label = skin->findChild<QQuickItem *>(QStringLiteral("lblPlayer1"));
        // With equal z, siblings later in childItems() are drawn over earlier ones, so the marks
        // lie under the label and the highlights over it. A label that is not found has index -1
        // and fails this first check.
        QVERIFY(skin->childItems().indexOf(drawn(QStringLiteral("disc"))[0]) < skin->childItems().indexOf(label));
        QVERIFY(skin->childItems().indexOf(glows[0]) > skin->childItems().indexOf(label));
        tolmaren::platform::SkinnableComponent::setEngine(nullptr);
    }
};

TOLMAREN_TEST_MAIN(TestXMixDrixPanel)
#include "tst_xmixdrixpanel.moc"
