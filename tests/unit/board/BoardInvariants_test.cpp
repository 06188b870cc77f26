// The board's rules as a checker on plain tiles: each kind of broken board
// is told apart from a sound one, and a broken grid is mended to what the
// independent model makes of it.
#include "board/BoardInvariants.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GridModel.h"
#include "PlainBoard.h"

using namespace plainboard;

namespace {

using Check = BoardInvariants<FakeTile>;
using Rules = BoardRules<FakeTile>;

std::vector<BoardFault> faultsOf(const Board& b, bool levelEnd,
                                 const std::set<const FakeTile*>& owned = {},
                                 const std::set<const FakeTile*>& hint = {}) {
    PoppedTiles popped;
    std::vector<BoardFaultAt> found;
    Check::check(
        b.g, levelEnd, [&](const FakeTile* t) { return owned.count(t) > 0; },
        [&](const FakeTile* t) { return hint.count(t) > 0; }, popped, found);
    std::vector<BoardFault> kinds;
    for (const BoardFaultAt& f : found) kinds.push_back(f.fault);
    return kinds;
}

// Ten rows, the given bottom rows under empty ones.
std::vector<std::string> rows(std::vector<std::string> bottom) {
    std::vector<std::string> out(10 - bottom.size(), "..........");
    out.insert(out.end(), bottom.begin(), bottom.end());
    return out;
}

}  // namespace

TEST(BoardInvariants, EachBrokenRuleIsFoundAndASoundBoardPasses) {
    using F = BoardFault;
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::function<void(Board&)> change;  // what breaks the board
        bool levelEnd;
        std::vector<F> want;
    };
    const auto none = [](Board&) {};
    const Case cases[] = {
        {"a sound board with a pair", rows({"0.........", "01........"}), none, false, {}},
        {"a sound board without a pair ends", rows({"01234....."}), none, false, {}},
        {"a tile over a hole",
         rows({"0.........", ".1........"}),
         none,
         false,
         {F::FloatingTile, F::ColumnGap, F::EndMissed}},
        {"a column right of an empty one",
         rows({"0.1......."}),
         none,
         false,
         {F::ColumnGap, F::EndMissed}},
        {"holes are fine while the leftovers go",
         rows({"0.........", ".1........"}),
         none,
         true,
         {}},
        {"a tile that lost its cell",
         rows({"00........"}),
         [](Board& b) { b.g[9][1]->col = 3; },
         false,
         {F::WrongCell}},
        {"a highlight nobody owns",
         rows({"00........"}),
         [](Board& b) { b.g[9][0]->state = StarState::SELECTED; },
         false,
         {F::StrayHighlight}},
        {"a hint tile outside the hint",
         rows({"00........"}),
         [](Board& b) { b.g[9][1]->state = StarState::MESS_RUNNING; },
         false,
         {F::StrayHint}},
        {"a missing tile",
         rows({"00........"}),
         [](Board& b) { b.g[0][5] = nullptr; },
         false,
         {F::MissingTile}},
        {"a tile still moving is not a missed end",
         rows({"01........"}),
         [](Board& b) { b.g[9][0]->state = StarState::MOVING; },
         false,
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board b(k.rows);
        k.change(b);
        EXPECT_EQ(faultsOf(b, k.levelEnd), k.want) << b.text();
    }
}

TEST(BoardInvariants, OwnedHighlightsAndHintTilesAreSound) {
    Board b(rows({"0011......"}));
    b.g[9][0]->state = StarState::SELECTED;
    b.g[9][1]->state = StarState::SELECT;
    b.g[9][2]->state = StarState::MESS_RUNNING;
    b.g[9][3]->state = StarState::MESS;
    EXPECT_EQ(faultsOf(b, false, {b.g[9][0], b.g[9][1]}, {b.g[9][2], b.g[9][3]}),
              std::vector<BoardFault>{});
    EXPECT_EQ(faultsOf(b, false, {b.g[9][0]}, {b.g[9][2], b.g[9][3]}),
              std::vector<BoardFault>{BoardFault::StrayHighlight});
}

TEST(BoardInvariants, APoppedTileThatComesBackIsCaughtOnALaterCheck) {
    Board b(rows({"00........"}));
    PoppedTiles popped;
    std::vector<BoardFaultAt> found;
    auto yes = [](const FakeTile*) { return true; };
    b.g[9][1]->state = StarState::ELIMINATED;
    Check::check(b.g, false, yes, yes, popped, found);
    EXPECT_TRUE(found.empty());
    // The popped tile shows up again, highlighted, as the hint once made it.
    b.g[9][1]->state = StarState::SELECTED;
    Check::check(b.g, false, yes, yes, popped, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].fault, BoardFault::PoppedTileBack);
    EXPECT_EQ(found[0].row, 9);
    EXPECT_EQ(found[0].col, 1);
    EXPECT_EQ(Check::describe(found), "popped tile back on the board at (9,1)");
}

// A stuck board as a saved game held it: a tile floating, columns apart,
// no pair left. Mending it gives what gravity and closing would have made.
TEST(BoardInvariants, CompactingAGridMatchesTheModelOnRandomBrokenGrids) {
    std::mt19937 rng(12);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> text(10, "..........");
        for (auto& row : text)
            for (char& ch : row)
                if (rng() % 3 == 0) ch = static_cast<char>('0' + rng() % 5);
        Board b(text);
        const gridmodel::Model want = gridmodel::pop(modelOf(b), {});
        int live = Rules::leftStarNum(b.g);
        Rules::compactGrid(b.g);
        ASSERT_EQ(gridmodel::toRows(modelOf(b)), gridmodel::toRows(want)) << round;
        EXPECT_EQ(Rules::leftStarNum(b.g), live);
        std::set<const FakeTile*> distinct;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) distinct.insert(b.g[r][c]);
        EXPECT_EQ(distinct.size(), 100u) << "every tile keeps exactly one cell";
        EXPECT_EQ(faultsOf(b, false), std::vector<BoardFault>{}) << b.text();
    }
}

// The hint's clean-up puts back the player's shown selection by cell; a
// popped tile whose stale cell matches a selected tile must stay popped.
TEST(BoardRules, HintCleanUpLeavesPoppedTilesPopped) {
    Board b(rows({"1.........", "00........"}));
    FakeTile* popped = b.g[7][0];  // a popped tile, its old cell was (9,0)
    popped->row = 9;
    popped->col = 0;
    std::deque<FakeTile*> selection{b.g[9][0], b.g[9][1]};
    Rules::cancelMessMarks(b.g, selection);
    EXPECT_EQ(popped->state, StarState::ELIMINATED);
    EXPECT_EQ(b.g[9][0]->state, StarState::SELECTED);
    EXPECT_EQ(b.g[9][1]->state, StarState::SELECTED);
}
