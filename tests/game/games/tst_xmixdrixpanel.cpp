// The Tic Tac Toe panel under a real manager on virtual time: the first
// game, the cursor's scans, wins and ties with their replies and texts.
#include "game/games/xmixdrix/ActiveDisc.h"
#include "game/games/xmixdrix/DiscImage.h"
#include "game/games/xmixdrix/XMixDrixClassFactory.h"
#include "game/games/xmixdrix/XMixDrixPanel.h"
#include "support/GameTable.h"
#include "support/TestMain.h"

#include <QTest>

using namespace tolmaren::game;
using games::xmixdrix::ActiveDisc;
using games::xmixdrix::Board;
using games::xmixdrix::DiscImage;
using games::xmixdrix::XMixDrixPanel;
using sdk::GameMessage;
using tolmaren::test::GameTable;

namespace {
struct Ttt : GameTable {
    Ttt() : GameTable(std::make_unique<games::xmixdrix::XMixDrixClassFactory>()) {}
    XMixDrixPanel *p() const { return panel<XMixDrixPanel>(); }
    // Steers the current seat's cursor to the cell and places the mark.
    QString placeAt(int col, int row)
    {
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
        QCOMPARE(p->discImages().size(), 1);
        const auto *cursor = qobject_cast<DiscImage *>(p->discImages().first());
        QCOMPARE(cursor->color(), int(Board::O));
        QCOMPARE(cursor->position(), QPointF(41, 40));
        QCOMPARE(cursor->size(), QSizeF(148, 153));
        QCOMPARE(p->activeDisc()->col(), 0);
        QCOMPARE(p->activeDisc()->row(), 0);

        // Arrows reply the empty text; key-up and unknown codes act on nothing.
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_DOWN), QString(""));
        QCOMPARE(cursor->position(), QPointF(41, 214));
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_RIGHT, GameMessage::MSG_KEY_UP), QStringLiteral("<none>"));
        QCOMPARE(t.keyOfCurrent(9), QString(""));
        QCOMPARE(cursor->position(), QPointF(41, 214));
        t.clock.advance(1000);
        QCOMPARE(p->timeoutText(), QStringLiteral("59"));
    }

    // Cursor scans over a board with marks: the start of a turn, then keys.
    void cursorScans_data()
    {
        QTest::addColumn<QString>("taken"); // cells in reading order, 'x' taken
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::newRow("start, top-left taken") << "x........" << "" << 1 << 0;
        QTest::newRow("start, top row full") << "xxx......" << "" << 0 << 1;
        QTest::newRow("right off the top row") << "...x....." << "RRR" << 1 << 1;
        QTest::newRow("right from bottom-right wraps") << "........." << "LR" << 0 << 0;
        QTest::newRow("left from top-left wraps") << "........." << "L" << 2 << 2;
        QTest::newRow("up from the top middle") << "........." << "RU" << 0 << 2;
        QTest::newRow("down from the bottom left") << "........." << "DDD" << 1 << 0;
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
        for (int i = 0; i < 9; ++i)
            if (taken.at(i) == u'x')
                board.placeDisc(i % 3, i / 3, (i / 3) % 2 == 0 ? Board::X : Board::O);
        ActiveDisc cursor(board, Board::X);
        std::unique_ptr<DiscImage> image(cursor.image());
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
        QCOMPARE(image->position(), QPointF(41 + col * 174, 40 + row * 174));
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
        QCOMPARE(t.placeAt(0, 2), QStringLiteral("You Win!"));
        QCOMPARE(p->message(), QStringLiteral("Game Over, Bob wins!"));
        QCOMPARE(p->player1Name(), QStringLiteral("Please Join..."));
        QCOMPARE(p->player2Name(), QStringLiteral("Please Join..."));
        QVERIFY(!p->inputAllowed());
        const QList<QQuickItem *> images = p->discImages();
        QCOMPARE(images.size(), 5 + 3);
        for (int i = 0; i < 3; ++i) {
            const auto *glow = qobject_cast<DiscImage *>(images.at(5 + i));
            QVERIFY(glow->glow());
            QCOMPARE(glow->color(), int(Board::O));
            QCOMPARE(glow->position(), QPointF(41, 40 + i * 174));
            QCOMPARE(glow->z(), XMixDrixPanel::HIGHLIGHT_Z);
        }
        // The next game opens with Ann's seat (the seat after the winner's).
        t.join("Cy");
        t.join("Dee");
        QCOMPARE(p->discImages().size(), 1);
        QVERIFY(p->player1Turn());
        QCOMPARE(qobject_cast<DiscImage *>(p->discImages().first())->color(), int(Board::X));
    }

    void ninthMarkWithoutLine()
    {
        Ttt t;
        t.join("Ann");
        t.join("Bob");
        // O X O / O X X / X O O, seat 1 (O) first.
        const std::pair<int, int> moves[] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 1}, {2, 1}, {1, 2}, {0, 2}, {2, 2}};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(t.placeAt(moves[i].first, moves[i].second), QString(""));
        // The ninth is due: every arrow leaves the cursor on the last cell.
        for (int key : {GameMessage::KEY_LEFT, GameMessage::KEY_UP, GameMessage::KEY_RIGHT, GameMessage::KEY_DOWN})
            QCOMPARE(t.keyOfCurrent(key), QString(""));
        QCOMPARE(t.p()->activeDisc()->col(), 2);
        QCOMPARE(t.p()->activeDisc()->row(), 2);
        QCOMPARE(t.keyOfCurrent(GameMessage::KEY_SELECT), QString(""));
        QCOMPARE(t.p()->message(), QStringLiteral("Game Over, no winner"));
        QCOMPARE(t.p()->discImages().size(), 9);
        QVERIFY(!t.manager().gameActive());
    }

    void markPicture()
    {
        DiscImage mark;
        QVERIFY(!mark.hasPicture());
        mark.setCol(2);
        mark.setRow(1);
        QCOMPARE(mark.position(), QPointF(389, 214));
        mark.setColor(Board::O);
        mark.setGlow(true);
        mark.setGlow(true);
        QCOMPARE(mark.position(), QPointF(389, 214));
        QCOMPARE(mark.size(), QSizeF(148, 153));
        mark.setColor(Board::X);
        QVERIFY(!mark.glow());
    }
};

TOLMAREN_TEST_MAIN(TestXMixDrixPanel)
#include "tst_xmixdrixpanel.moc"
