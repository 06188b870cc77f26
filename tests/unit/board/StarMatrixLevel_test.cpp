// Whole levels: from a fixed layout, tap groups until no move is left; the
// board must pass the level or hand over a game over with exactly the score
// an independent count of the taps gives.
#include <random>

#include "BoardFixture.h"
#include "GridModel.h"

using namespace boardtest;
using gridmodel::Model;

namespace {

struct LevelCase {
    unsigned seed;  // layout and tap choice
    int colours;    // how many colours the layout uses
    int touchMode;  // 0: a tap pops; 1: select, then pop
    bool pass;      // goal set at or just above the final score
};

class WholeLevel : public BoardTest, public ::testing::WithParamInterface<LevelCase> {};

Layout randomLayout(std::mt19937& rng, int colours) {
    Layout rows(10, std::string(10, '0'));
    for (auto& row : rows)
        for (char& ch : row) ch = static_cast<char>('0' + rng() % static_cast<unsigned>(colours));
    return rows;
}

// Plays the model alone: the taps (one cell per group) and the points.
struct Plan {
    std::vector<int> taps;
    int points = 0;
    int left = 0;
};
Plan planLevel(Model m, std::mt19937& rng) {
    Plan p;
    for (;;) {
        auto gs = gridmodel::groups(m);
        if (gs.empty()) break;
        // Alternate between the first group and a random one, tapping a
        // random cell of it.
        const auto& g = p.taps.size() % 2 ? gs[rng() % gs.size()] : gs.front();
        auto it = g.begin();
        std::advance(it, static_cast<long>(rng() % g.size()));
        p.taps.push_back(*it);
        int n = static_cast<int>(g.size());
        p.points += 5 * n * n;
        m = gridmodel::pop(m, g);
    }
    p.left = gridmodel::tilesLeft(m);
    return p;
}

}  // namespace

TEST_P(WholeLevel, PlaysToTheEndWithTheExactScore) {
    const LevelCase& k = GetParam();
    std::mt19937 rng(k.seed);
    Layout layout = randomLayout(rng, k.colours);
    int shift = expectedShift();
    Model model = gridmodel::fromRows(shifted(layout, shift));
    std::mt19937 tapRng(k.seed * 7 + 1);
    Plan plan = planLevel(model, tapRng);
    // The bonus: award entry L with L tiles left, none once the award counter
    // (table size - 1 = 9) has run down.
    int bonus = plan.left < 9 ? awards[static_cast<size_t>(plan.left)] : 0;
    int final = plan.points + bonus;
    goals = {k.pass ? final : final + 1};
    GAMEDATA::getInstance()->touch_mode = k.touchMode;

    layouts = {layout};
    loadData();
    StarMatrix* b = makeBoard();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(settle());
    ASSERT_EQ(colours(), gridmodel::toRows(model));
    std::mt19937 replay(k.seed * 7 + 1);
    for (size_t i = 0; i < plan.taps.size(); ++i) {
        int cell = plan.taps[i];
        int r = cell / 10, c = cell % 10;
        std::set<int> g = gridmodel::component(model, r, c);
        ASSERT_TRUE(b->isInRUNNING()) << "tap " << i;
        tap(r, c);
        if (k.touchMode == 1) {
            step();  // the highlight shows
            ASSERT_EQ(at(r, c)->state, StarState::SELECTED);
            tap(r, c);
        }
        model = gridmodel::pop(model, g);
        ASSERT_TRUE(settle()) << "tap " << i;
        ASSERT_EQ(colours(), gridmodel::toRows(model)) << "after tap " << i;
        // Every column is contiguous from the bottom; empty columns on the right.
        for (int x = 0; x < 10; ++x)
            for (int y = 1; y < 10; ++y) ASSERT_FALSE(!b->isValid(y, x) && b->isValid(y - 1, x));
    }
    ASSERT_TRUE(stepUntil([&] { return !host->callsStartingWith("goto").empty(); }, 60));
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, final);
    EXPECT_EQ(host->shownScore, final);
    EXPECT_EQ(host->callsStartingWith("goto"),
              std::vector<std::string>{k.pass ? "gotoNextLevel" : "gotoGameOver"});
    EXPECT_EQ(host->callsStartingWith("floatLeftStarMsg"),
              std::vector<std::string>{"floatLeftStarMsg " + gex::int2str(plan.left)});
    EXPECT_EQ(host->callsStartingWith("showLinkNum").size(), plan.taps.size());
    EXPECT_EQ(b->state, k.pass ? MatrixState::PASSED : MatrixState::RESULT);
}

INSTANTIATE_TEST_SUITE_P(Levels, WholeLevel,
                         ::testing::Values(LevelCase{1, 5, 0, true}, LevelCase{2, 5, 1, false},
                                           LevelCase{3, 4, 0, false}, LevelCase{4, 3, 1, true},
                                           LevelCase{5, 3, 0, true}, LevelCase{6, 2, 0, true},
                                           LevelCase{7, 4, 1, true}));
