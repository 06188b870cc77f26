// The board rules on plain tiles: group search, gravity and column closing
// (checked against an independent model on many random boards), settle
// planning, the end test, the hammer's target and the hint search.
#include "board/BoardRules.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <random>
#include <set>
#include <vector>

#include "GridModel.h"
#include "PlainBoard.h"

using namespace plainboard;

namespace {

using Rules = BoardRules<FakeTile>;

// Pops `group` the way the board does: mark it vanishing, let each column
// fall, then close emptied columns.
template <class MovedSet>
int popGroup(Board& b, const std::deque<FakeTile*>& group, MovedSet& moved) {
    for (FakeTile* t : group) t->state = StarState::ELIMINATE;
    int minCol = 9, maxCol = 0;
    for (FakeTile* t : group) {
        minCol = std::min(minCol, t->col);
        maxCol = std::max(maxCol, t->col);
    }
    for (int c = minCol; c <= maxCol; ++c) Rules::adjustColumn(b.g, c, group, kGeo, moved);
    return Rules::closeColumns(b.g, minCol, maxCol, kGeo, moved);
}

}  // namespace

TEST(BoardGeometry, CellCentresAndTouchMapping) {
    BoardGeometry geo(0.75f, 100.0f);  // pitch 48, x0 = 0
    EXPECT_FLOAT_EQ(geo.pitch(), 48.0f);
    EXPECT_FLOAT_EQ(geo.left(), 0.0f);
    EXPECT_EQ(geo.positionByIndex(9, 0), eng::Vec2(24.0f, 124.0f));
    EXPECT_EQ(geo.positionByIndex(0, 9), eng::Vec2(456.0f, 556.0f));

    struct Case {
        eng::Vec2 p;
        bool inBand, hit;
        int row, col;
    };
    const Case cases[] = {
        {{24, 124}, true, true, 9, 0},     {{456, 556}, true, true, 0, 9},
        {{10, 100}, true, true, 9, 0},     // bottom edge maps to row 9
        {{10, 580}, true, false, 0, 0},    // top edge is in the band but maps to row -1
        {{10, 99.9f}, false, true, 9, 0},  // below the band (truncation toward zero)
        {{-20, 124}, true, true, 9, 0},    // less than a pitch left still maps to column 0
        {{-50, 124}, true, false, 0, 0},   {{481, 124}, true, false, 0, 0},
        {{1e30f, 124}, true, false, 0, 0},  // wild points never convert out of range
        {{NAN, NAN}, false, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.p.x << "," << k.p.y);
        EXPECT_EQ(geo.isTouchStar(k.p), k.inBand);
        int r = -1, c = -1;
        EXPECT_EQ(geo.cellByTouch(k.p, r, c), k.hit);
        if (k.hit) {
            EXPECT_EQ(r, k.row);
            EXPECT_EQ(c, k.col);
        }
    }
    EXPECT_TRUE(geo.samePlace(10.0f, 33.9f));
    EXPECT_FALSE(geo.samePlace(10.0f, 34.0f));
}

TEST(BoardRules, FloodFillIsBreadthFirstAboveBelowLeftRight) {
    Board b({"0000000000", "1110000000", "1010000000", "1110000000", "0000000000", "2222222222",
             "3333333333", "2222222222", "3333333333", "2222222222"});
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 10; ++c)
            if (b.g[r][c]->color == 0) b.g[r][c]->color = 4;
    std::deque<FakeTile*> out;
    Rules::floodSelect(b.g, b.g[2][0], out);
    std::vector<int> ids;
    for (auto* t : out) ids.push_back(t->id);
    // From (2,0): above (1,0), below (3,0); then (1,0)'s right (1,1); (3,0)'s
    // right (3,1); then (1,2), (3,2); then (2,2).
    EXPECT_EQ(ids, (std::vector<int>{20, 10, 30, 11, 31, 12, 32, 22}));
    for (auto* t : out) EXPECT_EQ(t->state, StarState::SELECT);
    EXPECT_EQ(b.g[2][1]->state, StarState::STOP);
}

TEST(BoardRules, FloodFillSkipsTilesThatCannotBeSelected) {
    Board b({"1111111111", "2424242424", "3333333333", "2222222222", "3333333333", "2222222222",
             "3333333333", "2222222222", "3333333333", "2222222222"});
    b.g[0][3]->state = StarState::MOVING;    // breaks the row in two
    b.g[0][1]->state = StarState::SELECTED;  // followed, but not collected again
    std::deque<FakeTile*> out;
    Rules::floodSelect(b.g, b.g[0][0], out);
    std::vector<int> ids;
    for (auto* t : out) ids.push_back(t->id);
    EXPECT_EQ(ids, (std::vector<int>{0, 2}));
    EXPECT_EQ(b.g[0][1]->state, StarState::SELECTED);

    // A lone tile is a group of one; an unknown start selects nothing.
    out.clear();
    Rules::floodSelect(b.g, b.g[1][0], out);
    EXPECT_EQ(out.size(), 1u);
    FakeTile stranger;
    stranger.row = 42;
    out.clear();
    Rules::floodSelect(b.g, &stranger, out);
    EXPECT_TRUE(out.empty());
}

// After any pop every column is contiguous from row 9 up, non-empty columns
// come before empty ones, and the board equals the independent model; every
// tile's fields name its cell.
TEST(BoardRules, GravityAndColumnClosingMatchTheModelOnRandomBoards) {
    std::mt19937 rng(12345);
    int pops = 0;
    for (int board = 0; board < 300; ++board) {
        int colours = 2 + board % 4;  // few colours give big groups and empty columns
        std::vector<std::string> rows(10, std::string(10, '0'));
        for (auto& row : rows)
            for (char& ch : row) ch = static_cast<char>('0' + rng() % colours);
        Board b(rows);
        for (int tap = 0; tap < 60; ++tap) {
            Model before = modelOf(b);
            if (!gridmodel::hasMove(before)) break;
            int r = rng() % 10, c = rng() % 10;
            if (before[r][c] < 0) continue;
            std::set<int> comp = gridmodel::component(before, r, c);
            std::deque<FakeTile*> group;
            Rules::floodSelect(b.g, b.g[r][c], group);
            std::set<int> got;
            for (auto* t : group) got.insert(t->row * 10 + t->col);
            ASSERT_EQ(got, comp);
            if (group.size() < 2) {
                for (auto* t : group) t->state = StarState::STOP;
                continue;
            }
            std::set<FakeTile*> moved;
            popGroup(b, group, moved);
            for (auto* t : group) t->state = StarState::ELIMINATED;
            ++pops;
            Model after = modelOf(b);
            ASSERT_EQ(after, gridmodel::pop(before, comp)) << b.text();
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) {
                    FakeTile* t = b.g[y][x];
                    if (StarStates::isDeleted(t->state)) continue;
                    ASSERT_EQ(t->row, y);
                    ASSERT_EQ(t->col, x);
                    ASSERT_EQ(t->desPosition, kGeo.positionByIndex(y, x));
                    bool shouldMove = t->position != t->desPosition;
                    ASSERT_EQ(moved.count(t) == 1, shouldMove) << "tile " << t->id;
                }
            for (auto* t : moved) t->position = t->desPosition;
        }
        // The grid still holds each tile exactly once.
        std::set<FakeTile*> all;
        for (auto& row : b.g)
            for (auto* t : row) all.insert(t);
        ASSERT_EQ(all.size(), 100u);
    }
    EXPECT_GT(pops, 3000);
}

TEST(BoardRules, ClosingAColumnShiftsEverythingRightOfIt) {
    Board b({"..........", "..........", "..........", "..........", "..........", "..........",
             "..........", "..........", "0123456789", "0121456789"});
    std::deque<FakeTile*> group{b.g[9][3], b.g[8][3]};
    std::set<FakeTile*> moved;
    int leftmost = popGroup(b, group, moved);
    EXPECT_EQ(leftmost, 3);
    EXPECT_EQ(moved.size(), 12u);
    EXPECT_EQ(b.text().substr(88, 22), "012456789.\n012456789.\n");

    std::vector<PlannedMove<FakeTile>> plan;
    SettleTiming timing{0.15f, 0.2f};
    Rules::planSettle(moved, 2, 0, leftmost, timing, kGeo, plan);
    ASSERT_EQ(plan.size(), 12u);
    for (auto& m : plan) {
        EXPECT_EQ(m.state, StarState::MOVE_X);
        EXPECT_FLOAT_EQ(m.startDelay, 0.2f);
        EXPECT_FLOAT_EQ(m.slideDelay, 0.35f);  // new columns 3-8 are not left of column 3
    }
}

TEST(BoardRules, SettlePlanKindsAndDelays) {
    // Column 0 loses its bottom tile (tiles above fall); column 1 is emptied
    // entirely, so column 2 slides left and its upper tile also falls.
    Board b({"..........", "..........", "..........", "..........", "..........", "..........",
             "..........", "1.........", "23........", "3341......"});
    // group: (9,0),(9,1),(8,1) are colour 3
    std::deque<FakeTile*> group{b.g[9][0], b.g[9][1], b.g[8][1]};
    std::set<FakeTile*> moved;
    int leftmost = popGroup(b, group, moved);
    EXPECT_EQ(leftmost, 1);
    SettleTiming timing{0.15f, 0.2f};
    struct Case {
        int pending;
        StarState y, x;
        float base;
    };
    for (Case k : {Case{0, StarState::MOVE_Y, StarState::MOVE_X, 0.3f},
                   Case{1, StarState::DIRECT_MOVE_Y, StarState::MOVE_X, 0.0f}}) {
        std::vector<PlannedMove<FakeTile>> plan;
        Rules::planSettle(moved, 3, k.pending, leftmost, timing, kGeo, plan);
        ASSERT_EQ(plan.size(), 4u);  // (8,0),(7,0) fall; (9,2),(9,3) slide
        for (auto& m : plan) {
            EXPECT_FLOAT_EQ(m.startDelay, k.base);
            if (m.star->color == 1 && m.star->col == 1) {  // the old (9,2) tile
                EXPECT_EQ(m.state, k.x);
                EXPECT_FLOAT_EQ(m.slideDelay, 0.35f);
            } else if (m.star->col == 0) {
                EXPECT_EQ(m.state, k.y);
                EXPECT_FLOAT_EQ(m.slideDelay, 0.0f);
            }
        }
    }
    // A tile that must fall and slide at once.
    FakeTile t;
    t.position = kGeo.positionByIndex(5, 5);
    t.desPosition = kGeo.positionByIndex(7, 4);
    t.col = 4;
    std::set<FakeTile*> one{&t};
    for (int pending : {0, 2}) {
        std::vector<PlannedMove<FakeTile>> plan;
        Rules::planSettle(one, 9, pending, 0, timing, kGeo, plan);
        ASSERT_EQ(plan.size(), 1u);
        EXPECT_EQ(plan[0].state, pending ? StarState::DIRECT_MOVE_XY : StarState::MOVE_XY);
        EXPECT_FLOAT_EQ(plan[0].startDelay, pending ? 0.0f : 0.5f);
        EXPECT_FLOAT_EQ(plan[0].slideDelay, 0.0f);
    }
}

TEST(BoardRules, EndTest) {
    const std::vector<std::string> noMoves = {
        "0101010101", "1010101010", "2323232323", "3232323232", "4040404040",
        "0404040404", "1212121212", "2121212121", "3434343434", "4343434343"};
    {
        Board b(noMoves);
        EXPECT_TRUE(Rules::noMoveLeft(b.g));
        b.g[4][4]->color = b.g[4][5]->color;  // one pair is a move
        EXPECT_FALSE(Rules::noMoveLeft(b.g));
    }
    struct Case {
        const char* what;
        void (*change)(Board&);
    };
    const Case busy[] = {
        {"a tile still moving", [](Board& b) { b.g[0][0]->state = StarState::MOVING; }},
        {"a tile vanishing", [](Board& b) { b.g[5][5]->state = StarState::ELIMINATE; }},
        {"a tile blinking", [](Board& b) { b.g[5][5]->state = StarState::BLINKING; }},
        {"a tile about to be highlighted", [](Board& b) { b.g[5][5]->state = StarState::SELECT; }},
        {"a tile over a hole", [](Board& b) { b.g[9][2]->state = StarState::ELIMINATED; }},
        {"a column gap",
         [](Board& b) {
             for (int r = 0; r < 10; ++r) b.g[r][2]->state = StarState::ELIMINATED;
         }},
    };
    for (const Case& k : busy) {
        SCOPED_TRACE(k.what);
        Board b(noMoves);
        k.change(b);
        EXPECT_FALSE(Rules::noMoveLeft(b.g));
    }
    // Hint-visited and highlighted tiles count as at rest.
    Board b(noMoves);
    b.g[3][3]->state = StarState::MESS_SELECTED;
    b.g[3][4]->state = StarState::SELECTED;
    EXPECT_TRUE(Rules::noMoveLeft(b.g));
    // An empty board has no move; a cleared right part is fine.
    Board empty(std::vector<std::string>(10, ".........."));
    EXPECT_TRUE(Rules::noMoveLeft(empty.g));
    EXPECT_TRUE(Rules::allEliminated(empty.g));
    EXPECT_EQ(Rules::leftStarNum(empty.g), 0);
    Board right({"..........", "..........", "..........", "..........", "..........", "..........",
                 "..........", "..........", "0.........", "12........"});
    EXPECT_TRUE(Rules::noMoveLeft(right.g));
    EXPECT_EQ(Rules::leftStarNum(right.g), 3);
    int r = -1, c = -1;
    ASSERT_TRUE(Rules::firstNonEmpty(right.g, r, c));
    EXPECT_EQ(r * 10 + c, 80);
}

TEST(BoardRules, HammerTargetIsTheFirstIsolatedTouchableTile) {
    Board b({"0011111111", "2222222222", "3333333333", "2222222222", "3333333333", "2222222222",
             "3333333333", "2222222222", "3333333333", "2222222222"});
    EXPECT_EQ(Rules::findIsolated(b.g), nullptr);
    b.g[0][1]->color = 4;  // (0,0) is now alone; so is (0,1)
    EXPECT_EQ(Rules::findIsolated(b.g), b.g[0][0]);
    b.g[0][0]->state = StarState::MOVING;  // not touchable: next one
    EXPECT_EQ(Rules::findIsolated(b.g), b.g[0][1]);
    // A moving same-coloured neighbour still counts as a neighbour.
    b.g[0][0]->color = 4;
    EXPECT_EQ(Rules::findIsolated(b.g), nullptr);
}

TEST(BoardRules, HintFindsTheLargestGroupFirstInRowMajorOnTies) {
    // Five groups of four in the top rows; the rest has no pair.
    std::vector<std::string> rows = {"0011223344", "0011223344"};
    for (int r = 2; r < 10; ++r) rows.push_back(r % 2 ? "3434343434" : "4343434343");
    rows[2] = "1202010101";
    Board b(rows);
    b.g[0][0]->selected = true;
    std::set<FakeTile*> messSet;
    std::deque<FakeTile*> scratch;
    Rules::findLargestGroup(b.g, messSet, scratch);
    EXPECT_TRUE(scratch.empty());
    std::set<FakeTile*> first{b.g[0][0], b.g[0][1], b.g[1][0], b.g[1][1]};
    EXPECT_EQ(messSet, first);
    EXPECT_FALSE(b.g[0][0]->selected);

    // Against the model on random boards: the largest component of two or
    // more, the one met first in row-major order on ties.
    std::mt19937 rng(7);
    for (int n = 0; n < 300; ++n) {
        std::vector<std::string> rr(10, std::string(10, '0'));
        for (auto& row : rr)
            for (char& ch : row) ch = static_cast<char>('0' + rng() % (3 + n % 3));
        Board rb(rr);
        Model m = modelOf(rb);
        std::set<int> best;
        for (int cell = 0; cell < 100; ++cell) {
            std::set<int> comp = gridmodel::component(m, cell / 10, cell % 10);
            if (comp.size() >= 2 && comp.size() > best.size()) best = comp;
        }
        std::set<FakeTile*> got;
        Rules::findLargestGroup(rb.g, got, scratch);
        std::set<int> gotCells;
        for (auto* t : got) gotCells.insert(t->row * 10 + t->col);
        ASSERT_EQ(gotCells, best);
        // Undo the marks: every visited tile is back at rest, the player's
        // shown selection highlighted.
        std::deque<FakeTile*> shown{rb.g[9][9]};
        Rules::cancelMessMarks(rb.g, shown);
        for (int r = 0; r < 10; ++r)
            for (int k = 0; k < 10; ++k)
                ASSERT_EQ(rb.g[r][k]->state,
                          r == 9 && k == 9 ? StarState::SELECTED : StarState::STOP);
    }
}

TEST(BoardScore, PointsDelaysAndBonus) {
    EXPECT_EQ(BoardScore::groupPoints(2), 20);
    EXPECT_EQ(BoardScore::groupPoints(10), 500);
    for (int n = 1; n < 40; ++n) {
        int sum = 0;
        for (int k = 0; k < n; ++k) sum += BoardScore::tilePoints(k);
        EXPECT_EQ(sum, BoardScore::groupPoints(n));
    }
    EXPECT_FLOAT_EQ(BoardScore::eliminateDelay(0, 0.05f, 10), 0.0f);
    EXPECT_FLOAT_EQ(BoardScore::eliminateDelay(4, 0.05f, 10), 0.2f);
    EXPECT_FLOAT_EQ(BoardScore::eliminateDelay(10, 0.05f, 10), 0.5f);
    EXPECT_FLOAT_EQ(BoardScore::eliminateDelay(37, 0.05f, 10), 0.5f);

    const std::vector<int> table = {2000, 1980, 1920, 1820, 1680};  // S = 5
    auto award = [&](int i) { return i >= 0 && i < 5 ? table[i] : 0; };
    struct Case {
        int awardIndex;
        bool resetted;
        int bonus;
        bool clears;
    };
    const Case cases[] = {
        {4, false, 2000, false},                      // no tile left
        {4, true, 2500, true},                        // no tile left after a continue
        {2, false, 1920, false},                      // two tiles left: entry 2
        {2, true, 1920, false},  {0, true, 0, true},  // the counter ran down
        {-1, false, 0, true},
    };
    for (const Case& k : cases) {
        bool clears = false;
        EXPECT_EQ(BoardScore::levelEndBonus(k.awardIndex, 5, k.resetted, award, clears), k.bonus);
        EXPECT_EQ(clears, k.clears);
    }
}
