// The board as a model: moves on plain data, checked against the
// independent model of the puzzle and against the scoring and level-end
// tables, with no director, sheets, sound or settings.
#include "board/BoardModel.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "GridModel.h"

namespace {

std::vector<std::string> bottom(std::vector<std::string> rows) {
    std::vector<std::string> out(10 - rows.size(), "..........");
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

BoardState boardOf(const std::vector<std::string>& rows, int goal = 1000) {
    BoardState s = BoardState::fromRows(rows);
    s.level.goal = goal;
    s.level.awards = {2000, 1900, 1750, 1550, 1300, 1050, 800, 550, 300, 100};
    return s;
}

std::set<int> cellsOf(const std::vector<BoardCell>& cells) {
    std::set<int> out;
    for (const BoardCell& c : cells) out.insert(c.row * 10 + c.col);
    return out;
}

}  // namespace

// Random games played on the model and on the independent model give the
// same boards, groups, points and end after every pop.
TEST(BoardModel, RandomGamesMatchTheIndependentModel) {
    std::mt19937 rng(2024);
    for (int game = 0; game < 100; ++game) {
        std::vector<std::string> rows(10, std::string(10, '0'));
        for (auto& row : rows)
            for (char& ch : row) ch = static_cast<char>('0' + rng() % 5);
        BoardState s = boardOf(rows);
        gridmodel::Model m = gridmodel::fromRows(rows);
        int expectedScore = 0;
        while (true) {
            std::vector<std::set<int>> groups = gridmodel::groups(m);
            ASSERT_EQ(s.hasPair(), !groups.empty());
            if (groups.empty()) break;
            const std::set<int>& g = groups[rng() % groups.size()];
            const int cell = *g.begin();
            BoardEvents ev = s.apply(BoardMove::tap(cell / 10, cell % 10));
            ASSERT_FALSE(ev.refused);
            EXPECT_EQ(cellsOf(ev.popped), g);
            EXPECT_EQ(ev.points, 5 * static_cast<int>(g.size() * g.size()));
            expectedScore += ev.points;
            m = gridmodel::pop(m, g);
            ASSERT_EQ(s.rows(), gridmodel::toRows(m)) << "game " << game;
            if (ev.ended) {
                EXPECT_EQ(ev.left, gridmodel::tilesLeft(m));
                expectedScore += ev.bonus;
            }
        }
        EXPECT_EQ(s.score, expectedScore);
        EXPECT_TRUE(s.isOver());
        EXPECT_EQ(s.isPassed(), s.score >= 1000);
    }
}

std::set<std::string> movesOf(const BoardEvents& ev) {
    std::set<std::string> out;
    for (const auto& m : ev.moves)
        out.insert(std::to_string(m.from.row) + "," + std::to_string(m.from.col) + "->" +
                   std::to_string(m.to.row) + "," + std::to_string(m.to.col));
    return out;
}

TEST(BoardModel, EveryMoveSaysWhereEachTileWent) {
    BoardState s = boardOf(bottom({"2.........", "1.........", "13........"}));
    EXPECT_TRUE(s.apply(BoardMove::tap(7, 0)).refused) << "a lone tile does not pop";
    // A group under a tile: the tile falls into the hole.
    s = boardOf(bottom({"2.........", "11........", "13........"}));
    BoardEvents ev = s.apply(BoardMove::tap(9, 0));
    ASSERT_FALSE(ev.refused);
    EXPECT_EQ(cellsOf(ev.popped), (std::set<int>{90, 80, 81}));
    EXPECT_EQ(movesOf(ev), std::set<std::string>{"7,0->9,0"});
    EXPECT_EQ(s.rows()[9], "23........");
    // Emptied columns close: everything right of them moves left.
    s = boardOf(bottom({"...4......", "1123......"}));
    ev = s.apply(BoardMove::tap(9, 1));
    EXPECT_EQ(movesOf(ev), (std::set<std::string>{"9,2->9,0", "9,3->9,1", "8,3->8,1"}));
    EXPECT_EQ(s.rows()[8], ".4........");
    EXPECT_EQ(s.rows()[9], "23........");
}

TEST(BoardModel, TwoTapModeShowsFirstAndPopsOnTheSecondTap) {
    BoardState s = boardOf(bottom({"22........", "1122......"}));
    s.touchMode = 1;
    BoardEvents first = s.apply(BoardMove::tap(9, 0));
    EXPECT_EQ(cellsOf(first.shown), (std::set<int>{90, 91}));
    EXPECT_TRUE(first.popped.empty());
    EXPECT_EQ(s.score, 0);
    // Another group shown instead: the first is dropped.
    BoardEvents other = s.apply(BoardMove::tap(8, 0));
    EXPECT_EQ(cellsOf(other.shown), (std::set<int>{80, 81}));
    for (int c : {0, 1}) EXPECT_EQ(s.grid()[9][static_cast<size_t>(c)]->state, StarState::STOP);
    BoardEvents pop = s.apply(BoardMove::tap(8, 1));
    EXPECT_EQ(cellsOf(pop.popped), (std::set<int>{80, 81}));
    EXPECT_EQ(pop.points, 20);
    EXPECT_TRUE(s.shown().empty());
}

TEST(BoardModel, TheHammerRemovesOneTileForNothingAndTheReshuffleOnlyRecolours) {
    BoardState s = boardOf(bottom({"3.........", "1122......"}));
    EXPECT_TRUE(s.apply(BoardMove::hammer(8, 0)).refused) << "no hammer left";
    s.tools.hammers = 1;
    BoardEvents blow = s.apply(BoardMove::hammer(8, 0));
    EXPECT_EQ(cellsOf(blow.popped), std::set<int>{80});
    EXPECT_EQ(blow.points, 0);
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.tools.hammers, 0);
    EXPECT_TRUE(s.apply(BoardMove::hammer(9, 9)).refused) << "an empty cell";

    EXPECT_TRUE(s.apply(BoardMove::reshuffle()).refused) << "no reshuffle left";
    s.tools.reshuffles = 1;
    int next = 0;
    BoardEvents shuffle = s.apply(BoardMove::reshuffle(), [&] { return next++; });
    EXPECT_TRUE(shuffle.reshuffled);
    EXPECT_EQ(s.rows()[9], "0123......");  // the same cells, new colours in row-major order
    EXPECT_TRUE(shuffle.ended) << "no pair left after the reshuffle";
}

TEST(BoardModel, TheLevelEndPaysTheTableAndDecidesPassOrFail) {
    struct Case {
        int left;
        bool resetted;
        int score, goal;
        int bonus;
        bool passed;
    };
    const Case cases[] = {
        {0, false, 500, 1000, 2000, true},  // a clear board: entry 0
        {0, true, 500, 1000, 2500, true},   // after a continue: 2500
        {3, false, 500, 1000, 1550, true},  // entry 3
        {3, false, 0, 3000, 1550, false},  {8, false, 500, 1000, 300, false},
        {9, false, 500, 1000, 0, false},  // as many tiles as the table counts: nothing
        {12, false, 2000, 1000, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.left);
        // A pair, then k.left tiles without a pair once it pops.
        std::string row9 = "00";
        const char* noPair = "1212121212";
        std::string row8 = "..";
        for (int i = 0; i < k.left; ++i) {
            if (i < 8)
                row9 += noPair[i];
            else
                row8 += "34343434"[i - 8];
        }
        row9.resize(10, '.');
        row8.resize(10, '.');
        // Keep row 8's tiles resting on row 9's.
        BoardState s = boardOf(bottom({row8, row9}), k.goal);
        s.score = k.score;
        s.level.hasResetted = k.resetted;
        BoardEvents ev = s.apply(BoardMove::tap(9, 0));
        ASSERT_TRUE(ev.ended) << s.rows()[8] << "/" << s.rows()[9];
        EXPECT_EQ(ev.left, k.left);
        EXPECT_EQ(ev.bonus, k.bonus);
        EXPECT_EQ(s.score, k.score + 20 + k.bonus);
        EXPECT_EQ(ev.passed, k.passed);
        EXPECT_EQ(s.state, k.passed ? MatrixState::PASSED : MatrixState::RESULT);
        EXPECT_FALSE(s.level.hasResetted);
        EXPECT_TRUE(s.apply(BoardMove::tap(9, 0)).refused) << "an ended level takes no move";
    }
}

TEST(BoardModel, ACopyIsABoardOfItsOwn) {
    BoardState a = boardOf(bottom({"1122......"}));
    BoardState b = a;
    b.apply(BoardMove::tap(9, 0));
    EXPECT_EQ(a.rows()[9], "1122......");
    EXPECT_EQ(b.rows()[9], "22........");
    a = b;
    a.apply(BoardMove::tap(9, 0));
    EXPECT_EQ(b.rows()[9], "22........");
    EXPECT_EQ(a.rows()[9], "..........");
}

// The board on screen chooses a group when it is touched and pops it once
// the tiles before it have settled, as it is by then: part of a group (its
// other tiles were still falling when it was chosen), or what is left of
// it after a hammer blow. Such a pop takes just the cells it is given,
// scores them and settles the grid like any pop, whatever their shape.
TEST(BoardModel, APopTakesTheCellsItIsGiven) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<BoardCell> cells;
        std::set<int> popped;
        std::string row8, row9;
    };
    const Case cases[] = {
        {"part of a group",
         bottom({"1.........", "111......."}),
         {{9, 0}, {9, 1}},
         {90, 91},
         "..........",
         "11........"},
        {"two tiles apart",
         bottom({"2.........", "1213......"}),
         {{9, 0}, {9, 2}},
         {90, 92},
         "..........",
         "223......."},
        {"an empty cell left out",
         bottom({"1122......"}),
         {{9, 0}, {9, 1}, {8, 5}},
         {90, 91},
         "..........",
         "22........"},
        {"a lone tile", bottom({"12........"}), {{9, 1}}, {91}, "..........", "1........."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoardState s = boardOf(k.rows);
        const BoardEvents ev = s.apply(BoardMove::pop(k.cells));
        ASSERT_FALSE(ev.refused);
        EXPECT_EQ(cellsOf(ev.popped), k.popped);
        EXPECT_EQ(ev.points, 5 * static_cast<int>(k.popped.size() * k.popped.size()));
        EXPECT_EQ(s.rows()[8], k.row8);
        EXPECT_EQ(s.rows()[9], k.row9);
        // The independent model settles the same cells the same way.
        EXPECT_EQ(s.rows(),
                  gridmodel::toRows(gridmodel::pop(gridmodel::fromRows(k.rows), k.popped)));
    }
    BoardState s = boardOf(bottom({"11........"}));
    EXPECT_TRUE(s.apply(BoardMove::pop({{9, 5}, {3, 3}})).refused) << "only empty cells";
    EXPECT_TRUE(s.apply(BoardMove::pop({})).refused);
    EXPECT_EQ(s.rows()[9], "11........");
}

// `play` is the move alone, as the board on screen wants it: it asks no
// board state and no tool count (its host did), adds no points (the score
// labels do, as they land) and leaves the level end to its caller, who runs
// it once the tiles rest. `apply` is the same move with all of that.
TEST(BoardModel, PlayIsTheMoveWithoutTheGatesThePointsOrTheEnd) {
    const std::vector<std::string> rows = bottom({"3.........", "1322......"});
    BoardState played = boardOf(rows), applied = boardOf(rows);
    played.state = MatrixState::SHOW_LEFT;  // a state that takes no touches
    const BoardEvents blow = played.play(BoardMove::hammer(8, 0));
    EXPECT_FALSE(blow.refused);
    EXPECT_EQ(played.tools.hammers, -1) << "spent without asking";
    EXPECT_EQ(played.rows()[8], "..........");
    EXPECT_TRUE(applied.apply(BoardMove::hammer(8, 0)).refused);

    played.state = MatrixState::RUNNING;
    applied.tools.hammers = 1;
    applied.apply(BoardMove::hammer(8, 0));
    const BoardEvents p = played.play(BoardMove::tap(9, 2));
    const BoardEvents a = applied.apply(BoardMove::tap(9, 2));
    EXPECT_EQ(played.rows(), applied.rows());
    EXPECT_EQ(p.points, 20);
    EXPECT_EQ(a.points, 20);
    EXPECT_EQ(played.score, 0);
    EXPECT_EQ(applied.score, 20 + a.bonus);
    EXPECT_FALSE(p.ended);
    EXPECT_EQ(played.state, MatrixState::RUNNING);
    EXPECT_TRUE(a.ended) << "1 3 left, no pair";
    EXPECT_FALSE(played.hasPair());
    EXPECT_TRUE(played.noMoveLeft());
    EXPECT_EQ(played.tilesLeft(), 2);
}

// A search that plays boards by the thousand does not record the cells:
// the board, the figures and the end come out the same, the lists empty.
TEST(BoardModel, WithoutRecordingTheBoardAndTheFiguresAreTheSame) {
    std::mt19937 rng(99);
    for (int game = 0; game < 30; ++game) {
        int8_t cells[100];
        for (int8_t& v : cells) v = static_cast<int8_t>(rng() % 4);
        BoardState recorded = BoardState::fromCells(cells);
        BoardState quiet = recorded;
        recorded.level.awards = quiet.level.awards = {2000, 1000, 500};
        quiet.recordEvents = false;
        quiet.tools.hammers = recorded.tools.hammers = 3;
        for (int move = 0; !recorded.isOver(); ++move) {
            // Mostly a group's tile; now and then any cell, or a hammer blow.
            const auto groups = gridmodel::groups(gridmodel::fromRows(recorded.rows()));
            ASSERT_FALSE(groups.empty());
            int cell = *groups[rng() % groups.size()].begin();
            if (move % 5 == 2) cell = static_cast<int>(rng() % 100);
            const BoardMove m = move % 9 == 4 ? BoardMove::hammer(cell / 10, cell % 10)
                                              : BoardMove::tap(cell / 10, cell % 10);
            const BoardEvents a = recorded.apply(m), b = quiet.apply(m);
            ASSERT_EQ(a.refused, b.refused);
            EXPECT_EQ(a.poppedCount, b.poppedCount);
            EXPECT_EQ(a.points, b.points);
            EXPECT_EQ(a.leftmostClosed, b.leftmostClosed);
            EXPECT_EQ(a.ended, b.ended);
            EXPECT_EQ(a.bonus, b.bonus);
            EXPECT_EQ(static_cast<int>(a.popped.size()), a.poppedCount);
            EXPECT_TRUE(b.popped.empty() && b.moves.empty());
            ASSERT_EQ(recorded.rows(), quiet.rows());
        }
        EXPECT_EQ(recorded.score, quiet.score);
        EXPECT_TRUE(quiet.isOver());
        int8_t back[100];
        quiet.toCells(back);
        EXPECT_EQ(BoardState::fromCells(back).rows(), quiet.rows());
    }
}

// The hammer's natural target is the first tile, in row-major order, that
// has no neighbour of its colour: the one tile a tap could never pop.
TEST(BoardModel, TheHammersNaturalTargetIsTheFirstTileWithoutAPartner) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int target;  // row * 10 + col, -1 for none
    };
    const Case cases[] = {
        {"every tile paired", bottom({"11........", "22........"}), -1},
        {"an empty board", bottom({".........."}), -1},
        {"the top tile first", bottom({"3.........", "1122......"}), 80},
        {"row-major order", bottom({"1122.3....", "3344.1...."}), 85},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const BoardState s = boardOf(k.rows);
        const BoardTile* t = s.naturalHammerTarget();
        EXPECT_EQ(t ? t->row * 10 + t->col : -1, k.target);
    }
}
