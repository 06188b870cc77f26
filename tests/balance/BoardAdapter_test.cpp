// The balance tool plays on the board's own rules through one adapter; these
// tests hold it against an independent model of the puzzle, so a tool that
// plays a different game than the board cannot pass.
#include "BoardAdapter.h"

#include <gtest/gtest.h>

#include <set>

#include "GridModel.h"
#include "Rng.h"

using namespace balance;

namespace {

Board fromModel(const gridmodel::Model& m) {
    Board b;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            b.cell[static_cast<size_t>(r * 10 + c)] = static_cast<int8_t>(m[r][c]);
    return b;
}

gridmodel::Model toModel(const Board& b) {
    gridmodel::Model m;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) m[r][c] = b.cell[static_cast<size_t>(r * 10 + c)];
    return m;
}

std::set<int> cellsOf(const Group& g) {
    return std::set<int>(g.cells.begin(), g.cells.begin() + g.size);
}

Board randomBoard(Rng& rng, int colours) {
    Board b;
    for (auto& v : b.cell) v = static_cast<int8_t>(rng.below(colours));
    return b;
}

}  // namespace

// Whole boards played out with random moves: at every step the groups, the
// board after the pop and the end test must match the independent model.
// Three colours make big groups and emptied columns common.
TEST(BoardAdapter, PlaysLikeTheIndependentModel) {
    Rng rng(42);
    std::vector<Group> groups;
    for (int game = 0; game < 60; ++game) {
        Board b = randomBoard(rng, game % 2 ? 3 : 5);
        for (;;) {
            gridmodel::Model m = toModel(b);
            findGroups(b, groups);
            std::vector<std::set<int>> expected = gridmodel::groups(m);
            ASSERT_EQ(groups.size(), expected.size());
            for (size_t i = 0; i < groups.size(); ++i) {
                ASSERT_EQ(cellsOf(groups[i]), expected[i]);
                int first = *expected[i].begin();
                EXPECT_EQ(groups[i].colour, m[first / 10][first % 10]);
            }
            EXPECT_EQ(noMoveLeft(b), !gridmodel::hasMove(m));
            EXPECT_EQ(tilesLeft(b), gridmodel::tilesLeft(m));
            if (groups.empty()) break;
            const Group& g =
                groups[static_cast<size_t>(rng.below(static_cast<int>(groups.size())))];
            Board next = popGroup(b, g);
            gridmodel::Model want = gridmodel::pop(m, cellsOf(g));
            ASSERT_EQ(gridmodel::toRows(toModel(next)), gridmodel::toRows(want));
            b = next;
        }
    }
}

TEST(BoardAdapter, HammerTakesOneTileAndSettlesLikeAPop) {
    // The struck tile is the only one of its column: the column closes.
    gridmodel::Model m = gridmodel::fromRows({
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "0.........",
        "12........",
        "31420.....",
    });
    Board b = fromModel(m);
    Board struck = hammerTile(b, 9 * 10 + 3);
    EXPECT_EQ(gridmodel::toRows(toModel(struck)), gridmodel::toRows(gridmodel::pop(m, {93})));
    EXPECT_EQ(tilesLeft(struck), tilesLeft(b) - 1);
    // An empty cell or one outside the board leaves the board as it is.
    EXPECT_EQ(hammerTile(b, 0), b);
    EXPECT_EQ(hammerTile(b, 100), b);
    EXPECT_EQ(hammerTile(b, -1), b);
    // The automatic target is the first tile with no neighbour of its colour.
    EXPECT_EQ(hammerTarget(b), 70);
}

TEST(BoardAdapter, ScoresGroupsAndTheLevelEndBonus) {
    EXPECT_EQ(groupPoints(2), 20);
    EXPECT_EQ(groupPoints(10), 500);
    const std::vector<int> table = {2000, 1900, 1750, 1550, 1300, 1050, 800, 550, 300, 100};
    struct Case {
        int left;
        int bonus;
    } cases[] = {{0, 2000}, {1, 1900}, {4, 1300}, {8, 300}, {9, 0}, {10, 0}, {60, 0}};
    for (const Case& c : cases) EXPECT_EQ(levelEndBonus(c.left, table), c.bonus) << c.left;
    EXPECT_EQ(levelEndBonus(0, {}), 0);
    EXPECT_EQ(levelEndBonus(0, {500}), 0);  // a table of one entry never pays
    EXPECT_EQ(levelEndBonus(0, {500, 200}), 500);
}
