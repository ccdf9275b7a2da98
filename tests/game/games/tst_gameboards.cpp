// The two boards: where discs land, which moves win or tie, and which
// moves are refused without changing the board.
#include "game/games/four/Board.h"
#include "game/games/four/FourConst.h"
#include "game/games/xmixdrix/Board.h"
#include "game/games/xmixdrix/XMixDrixConst.h"
#include "support/TestMain.h"

#include <QTest>

#include <stdexcept>

using Four = tolmaren::game::games::four::Board;
using FourAt = tolmaren::game::games::four::BoardLocation;
using FourConst = tolmaren::game::games::four::FourConst;
using Ttt = tolmaren::game::games::xmixdrix::Board;
using TttAt = tolmaren::game::games::xmixdrix::BoardLocation;

namespace {
// A Four In A Row board filled from a picture of its six rows (top first),
// 'B' and 'W' discs and '.' empty; columns fill from the bottom up.
Four fourFrom(const QStringList &rows)
{
    // Row 0 is the top string. The results of the drops are ignored here, so a picture that
    // already holds a run of four goes through unreported.
    Four board(FourConst::NUM_OF_COLS, FourConst::NUM_OF_ROWS);
    for (int col = 0; col < FourConst::NUM_OF_COLS; ++col) {
        // dropDisc() is given only a column and the disc lands on the lowest free cell, so each
        // column is read from row 5 up. A '.' below a disc would let it land lower than drawn.
        for (int row = FourConst::NUM_OF_ROWS - 1; row >= 0; --row) {
            const QChar c = rows.at(row).at(col);
            if (c != u'.')
                board.dropDisc(col, c == u'B' ? Four::BLACK : Four::WHITE);
        }
    }
    return board;
}

// Plays columns in turn, seat 1 first; the result of the last drop.
bool playFour(Four &board, const QString &cols)
{
    bool over = false;
    // Even positions play WHITE and odd ones BLACK. Each result overwrites the one before, so a
    // win earlier in cols does not show in the return value.
    for (int i = 0; i < cols.size(); ++i)
        over = board.dropDisc(cols.at(i).digitValue(), i % 2 == 0 ? Four::WHITE : Four::BLACK);
    return over;
}

// Returns the text of a std::exception thrown by f, or an empty string when f returns normally; an
// exception without a text would look the same as success. Exceptions of other types pass through.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Cell (c, r) is at index c * rows + r, so (1, 5) of a 7 by 6 board is at 11. Snapshots taken
// before and after a refused move are equal only if no cell changed.
template<class B> QList<int> cells(const B &board, int cols, int rows)
{
    QList<int> out;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            out.append(board.cellValue(c, r));
    return out;
}
} // namespace

Q_DECLARE_METATYPE(QList<FourAt>)
Q_DECLARE_METATYPE(QList<TttAt>)

class TestGameBoards : public QObject
{
    Q_OBJECT
private slots:
    void fourNewBoardAndOffBoardPositions()
    {
        Four board(7, 6);
        QCOMPARE(board.getValidCols(), QList<int>({0, 1, 2, 3, 4, 5, 6}));
        for (int col = 0; col < 7; ++col)
            QCOMPARE(board.getNextRow(col), 5);
        for (auto [c, r] : {std::pair{7, 0}, {0, 6}, {-1, 0}, {0, -1}})
            QCOMPARE(board.cellValue(c, r), Four::INVALID);
        QCOMPARE(board.getNextRow(7), -1);
        QCOMPARE(board.getNextRow(-1), -1);
        QVERIFY(!errorOf([&] { board.dropDisc(7, Four::BLACK); }).isEmpty());
        QVERIFY(!errorOf([&] { board.dropDisc(-1, Four::BLACK); }).isEmpty());
        QVERIFY(!board.isVictory() && !board.isTie() && !board.winningDiscs());
    }

    void fourFullColumn()
    {
        Four board(7, 6);
        const QList<int> before = board.getValidCols();
        // The variable is both the row the next disc has to land in and, by its parity, the
        // colour. Going up, the colours run 1, 0, 1, 0, 1, 0, so the column fills without a run of
        // four.
        for (int expected = 5; expected >= 0; --expected) {
            QCOMPARE(board.getNextRow(3), expected);
            QVERIFY(!board.dropDisc(3, expected % 2));
            QCOMPARE(board.cellValue(3, expected), expected % 2);
        }
        QCOMPARE(board.getValidCols(), QList<int>({0, 1, 2, 4, 5, 6}));
        QCOMPARE(before.size(), 7); // a list handed out earlier keeps its contents
        QCOMPARE(board.getNextRow(3), -1);
        const QList<int> full = cells(board, 7, 6);
        QCOMPARE(errorOf([&] { board.dropDisc(3, Four::BLACK); }), QStringLiteral("dropping disc in a full column"));
        QCOMPARE(cells(board, 7, 6), full);
    }

    void fourInvalidColourChangesNothing()
    {
        // The disc in column 0 makes the refused drops aim at different rows, 4 in column 0 and 5
        // in column 1. A disc stored before its colour was checked would show in the snapshot.
        Four board = fourFrom({".......", ".......", ".......", ".......", ".......", "B......"});
        const QList<int> before = cells(board, 7, 6);
        QCOMPARE(errorOf([&] { board.dropDisc(0, 2); }), QStringLiteral("Invalid color 2"));
        QCOMPARE(errorOf([&] { board.dropDisc(1, -1); }), QStringLiteral("Invalid color -1"));
        QCOMPARE(cells(board, 7, 6), before);
        QCOMPARE(board.getValidCols().size(), 7);
    }

    // Each picture is the position before BLACK drops into col. The expected run is compared in
    // order: it begins with the dropped disc and goes outward from there.
    void fourWinningRuns_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("over");
        QTest::addColumn<QList<FourAt>>("run");
        const QString e = QStringLiteral(".......");
        QTest::newRow("column, nearest first") << QStringList{e, e, e, "...B...", "...B...", "...B..."} << 3 << true
                                               << QList<FourAt>{{3, 2}, {3, 3}, {3, 4}, {3, 5}};
        // The drop lands at (2, 5) and joins two pairs. The run keeps all five discs: the new one,
        // then columns 3 and 4 to its right, then 1 and 0 to its left.
        QTest::newRow("five by a gap fill") << QStringList{e, e, e, e, e, "BB.BB.."} << 2 << true
                                            << QList<FourAt>{{2, 5}, {3, 5}, {4, 5}, {1, 5}, {0, 5}};
        // The disc lands at (3, 2) and completes both column 3, rows 2 to 5, and row 2, columns 0
        // to 3. Only the column is reported.
        QTest::newRow("column before row") << QStringList{e, e, "BBB....", "WWWB...", "WWWB...", "WWWB..."} << 3 << true
                                           << QList<FourAt>{{3, 2}, {3, 3}, {3, 4}, {3, 5}};
        QTest::newRow("diagonal down-right") << QStringList{e, e, "B......", "WB.....", "WWB....", "WWW...."} << 3 << true
                                             << QList<FourAt>{{3, 5}, {2, 4}, {1, 3}, {0, 2}};
        QTest::newRow("diagonal down-left") << QStringList{e, e, "...B...", "..BW...", ".BWW...", ".WWW..."} << 0 << true
                                            << QList<FourAt>{{0, 5}, {1, 4}, {2, 3}, {3, 2}};
        QTest::newRow("three, blocked") << QStringList{e, e, e, e, e, ".BBW..."} << 0 << false << QList<FourAt>{};
        QTest::newRow("other colour") << QStringList{e, e, e, "...W...", "...W...", "...W..."} << 3 << false
                                      << QList<FourAt>{};
    }

    void fourWinningRuns()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, col);
        QFETCH(bool, over);
        QFETCH(QList<FourAt>, run);
        Four board = fourFrom(rows);
        // A run already in the picture would otherwise be credited to the drop below.
        QVERIFY(!board.isVictory());
        QCOMPARE(board.dropDisc(col, Four::BLACK), over);
        QCOMPARE(board.isVictory(), over);
        QCOMPARE(board.winningDiscs().value_or(QList<FourAt>{}), run);
        QVERIFY(!board.isTie());
    }

    void fourFullBoard_data()
    {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<bool>("victory");
        // Colours alternate up each column, and the lone 4 before the 3s shifts column 3 by one
        // move: its bottom disc is BLACK, those of the other columns are WHITE. Each row then
        // reads three alike, one different, three alike, with no run of four.
        QTest::newRow("tie") << QStringLiteral("000000111111222222433333344444555555666666") << false;
        // The first 41 moves leave only (3, 0) open, so the final 3 fills the board and wins with
        // the same disc.
        QTest::newRow("42nd wins") << QStringLiteral("034535264616206622240341106441103023555153") << true;
    }

    void fourFullBoard()
    {
        QFETCH(QString, moves);
        QFETCH(bool, victory);
        Four board(7, 6);
        QVERIFY(!playFour(board, moves.left(41)));
        QVERIFY(!board.isVictory());
        // Position 41 is odd, so BLACK is to move, as in playFour(). The drop returns true for a
        // win and for a full board alike; the two checks after it tell them apart.
        QVERIFY(board.dropDisc(moves.back().digitValue(), Four::BLACK));
        QCOMPARE(board.isVictory(), victory);
        QCOMPARE(board.isTie(), !victory);
        QVERIFY(board.getValidCols().isEmpty());
    }

    // The lists of cells and marks run in parallel, and marks need not alternate. Only the last
    // placement may end the game. Its run is listed from one end of the line, not from the new
    // mark: "row 2" ends with (1, 2), yet its run starts at (0, 2).
    void tttPlacements_data()
    {
        QTest::addColumn<QList<TttAt>>("cells");
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<bool>("over");
        QTest::addColumn<bool>("tie");
        QTest::addColumn<QList<TttAt>>("run");
        QTest::newRow("column 0") << QList<TttAt>{{0, 0}, {0, 1}, {0, 2}} << QList<int>{0, 0, 0} << true << false
                                  << QList<TttAt>{{0, 0}, {0, 1}, {0, 2}};
        QTest::newRow("row 2") << QList<TttAt>{{2, 2}, {0, 2}, {1, 2}} << QList<int>{1, 1, 1} << true << false
                               << QList<TttAt>{{0, 2}, {1, 2}, {2, 2}};
        // The ninth mark, at (0, 0), completes column 0 and row 0 together. Only the column is
        // reported, and the full board is not a tie because it was won.
        QTest::newRow("ninth: row and column, the column wins")
            << QList<TttAt>{{0, 1}, {0, 2}, {1, 0}, {2, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {0, 0}}
            << QList<int>{0, 0, 0, 0, 1, 1, 1, 0, 0} << true << false << QList<TttAt>{{0, 0}, {0, 1}, {0, 2}};
        QTest::newRow("centre: both diagonals") << QList<TttAt>{{0, 0}, {2, 2}, {0, 2}, {2, 0}, {1, 1}}
                                                << QList<int>{0, 0, 0, 0, 0} << true << false
                                                << QList<TttAt>{{0, 0}, {1, 1}, {2, 2}};
        QTest::newRow("other diagonal") << QList<TttAt>{{0, 2}, {2, 0}, {1, 1}} << QList<int>{1, 1, 1} << true << false
                                        << QList<TttAt>{{0, 2}, {1, 1}, {2, 0}};
        QTest::newRow("tie") << QList<TttAt>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}
                             << QList<int>{0, 1, 0, 0, 0, 1, 1, 0, 1} << true << true << QList<TttAt>{};
        QTest::newRow("two, open") << QList<TttAt>{{0, 0}, {1, 0}} << QList<int>{0, 0} << false << false
                                   << QList<TttAt>{};
    }

    void tttPlacements()
    {
        // The fetched list hides the helper cells() for the rest of this method.
        QFETCH(QList<TttAt>, cells);
        QFETCH(QList<int>, marks);
        QFETCH(bool, over);
        QFETCH(bool, tie);
        QFETCH(QList<TttAt>, run);
        Ttt board(3);
        for (int i = 0; i < cells.size() - 1; ++i)
            QVERIFY(!board.placeDisc(cells[i].col, cells[i].row, marks[i]));
        QCOMPARE(board.placeDisc(cells.last().col, cells.last().row, marks.last()), over);
        QCOMPARE(board.isTie(), tie);
        QCOMPARE(board.isVictory(), !run.isEmpty());
        QCOMPARE(board.winningDiscs().value_or(QList<TttAt>{}), run);
        QCOMPARE(board.numberOfDiscPlaced(), int(cells.size()));
    }

    void tttRefusalsChangeNothing()
    {
        Ttt board(3);
        for (auto [c, r] : {std::pair{3, 0}, {0, -1}, {-1, 0}, {0, 3}})
            QCOMPARE(board.cellValue(c, r), Ttt::INVALID);
        QCOMPARE(cells(board, 3, 3), QList<int>(9, Ttt::EMPTY));
        board.placeDisc(1, 1, Ttt::X);
        const QList<int> before = cells(board, 3, 3);
        QCOMPARE(errorOf([&] { board.placeDisc(1, 1, Ttt::O); }), QStringLiteral("Place already taken"));
        // Cell (0, 0) is free and on the board, so only the value 2 can be the reason for the
        // refusal.
        QCOMPARE(errorOf([&] { board.placeDisc(0, 0, 2); }), QStringLiteral("Invalid color 2"));
        QVERIFY(!errorOf([&] { board.placeDisc(3, 0, Ttt::O); }).isEmpty());
        QVERIFY(!errorOf([&] { board.placeDisc(0, -1, Ttt::O); }).isEmpty());
        QCOMPARE(cells(board, 3, 3), before);
        QCOMPARE(board.numberOfDiscPlaced(), 1);
    }
};

TOLMAREN_TEST_MAIN(TestGameBoards)
#include "tst_gameboards.moc"
