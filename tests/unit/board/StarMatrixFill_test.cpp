// Filling the board: configured layouts with the palette shift, random
// fills, the fall-in, and restoring a saved board in every saved state.
#include "BoardFixture.h"

using namespace boardtest;

namespace {
// Each row holds two runs of five, and neighbouring rows differ in both halves, so every group is
// exactly one run of five. The pattern repeats after five rows.
const Layout kStripes = {"0000011111", "2222233333", "4444400000", "1111122222", "3333344444",
                         "0000011111", "2222233333", "4444400000", "1111122222", "3333344444"};
}

TEST_F(BoardTest, FreshFillUsesTheLayoutWithThePaletteShift) {
    layouts = {kStripes};
    loadData();
    int shift = expectedShift();
    StarMatrix* b = makeBoard();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->state, MatrixState::INIT);
    EXPECT_TRUE(GAMEDATA::getInstance()->can_continue);
    EXPECT_EQ(GAMEDATA::getInstance()->haveReadLevels, std::vector<int>{0});
    EXPECT_EQ(colours(), shifted(kStripes, shift));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            Star* t = at(r, c);
            EXPECT_EQ(t->row, r);
            EXPECT_EQ(t->col, c);
            EXPECT_EQ(t->state, StarState::INIT);
            // desPosition is the cell itself while the tile starts 800 above it, so the fall-in
            // only has to close that gap.
            EXPECT_EQ(t->desPosition, b->getPositionByIndex(r, c));
            EXPECT_EQ(t->getPosition(), b->getPositionByIndex(r, c) + eng::Vec2(0, 800));
            EXPECT_FLOAT_EQ(t->getScale(), 0.75f);
            EXPECT_EQ(t->getParent(), b);
            EXPECT_EQ(t->getLocalZOrder(), 1);
        }
}

TEST_F(BoardTest, FallInEndsInRunningWhenTheLastTileLands) {
    layouts = {kStripes};
    loadData();
    StarMatrix* b = makeBoard();
    // The top row's odd columns land last, 1.65 s after the fill.
    stepSeconds(1.6f);
    // The steps bracket the last landing at 1.65 s: at 1.6 s the top right tile is still falling
    // and holds the whole board in INIT, at 1.7 s it has landed.
    EXPECT_EQ(b->state, MatrixState::INIT);
    EXPECT_TRUE(at(9, 0)->isStop());
    EXPECT_FALSE(at(0, 9)->isStop());
    stepSeconds(0.1f);
    EXPECT_EQ(b->state, MatrixState::RUNNING);
    EXPECT_EQ(GAMEDATA::getInstance()->matrix_state, static_cast<int>(MatrixState::RUNNING));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(at(r, c)->getPosition(), b->getPositionByIndex(r, c));
}

TEST_F(BoardTest, LevelsTakeUnusedLayoutsThenFillAtRandom) {
    Layout other = kStripes;
    // Reversing the rows gives a layout that no palette shift can turn into the first: a shift of
    // 2 matches row 0, but row 1 then reads 3 and 4 instead of 2 and 3.
    std::reverse(other.begin(), other.end());
    layouts = {kStripes, other};
    loadData();
    GAMEDATA* gd = GAMEDATA::getInstance();
    std::vector<Layout> seen;
    for (int level = 0; level < 3; ++level) {
        gd->cur_level = level;
        // Making a board sets can_continue, so it is cleared here; otherwise the next board would
        // restore the last one instead of filling afresh.
        gd->can_continue = false;
        clock.advanceSeconds(7);
        int shift = expectedShift();
        StarMatrix* b = makeBoard();
        ASSERT_NE(b, nullptr);
        if (level < 2) {
            EXPECT_EQ(gd->haveReadLevels.size(), static_cast<size_t>(level + 1));
            const Layout& used = layouts[static_cast<size_t>(gd->haveReadLevels.back())];
            EXPECT_EQ(colours(), shifted(used, shift));
        } else {
            EXPECT_EQ(gd->haveReadLevels.size(), 2u);  // level 2 is random
        }
        seen.push_back(colours());
        b->clearStarMatrix(true);
        b->removeFromParent();
    }
    EXPECT_NE(gd->haveReadLevels[0], gd->haveReadLevels[1]);
    // Every layout used and a level left: the board fills at random.
    gd->cur_level = 1;
    gd->can_continue = false;
    StarMatrix* b = makeBoard();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gd->haveReadLevels.size(), 2u);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) ASSERT_NE(at(r, c), nullptr);
}

TEST_F(BoardTest, DamagedLayoutsFillTheAffectedCellsAtRandom) {
    Layout shortLayout = {"0000011111", "2222233333", "4444400000"};  // 30 cells
    Layout badCodes = kStripes;
    // Code 9 is outside the palette 0 to 4, so only the cell in row 0, column 4 is left to chance.
    badCodes[0] = "0000911111";
    for (const Layout& l : {shortLayout, badCodes}) {
        layouts = {l};
        loadData();
        // Starts each case from a fresh player state; otherwise layout 0 would count as used and
        // the second case would be filled at random throughout.
        GAMEDATA::getInstance()->init();
        int shift = expectedShift();
        StarMatrix* b = makeBoard();
        ASSERT_NE(b, nullptr);
        Layout got = colours();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                ASSERT_NE(at(r, c), nullptr);
                bool given = r < static_cast<int>(l.size()) && l[r][c] <= '4';
                if (given) {
                    // For example, code 4 with a shift of 3 becomes 7 % 5 = 2.
                    EXPECT_EQ(got[r][c] - '0', (l[r][c] - '0' + shift) % 5);
                }
                EXPECT_LE(got[r][c], '4');
            }
        b->clearStarMatrix(true);
        b->removeFromParent();
    }
}

TEST_F(BoardTest, RandomFillSeedsWithTheClock) {
    loadData();  // no layouts at all
    // Repeats the fill's own draws: one seed from the test clock, then one lrand48() % 5 per cell,
    // row by row from the top left. An extra draw or another cell order in the fill would break
    // the match.
    srand48(static_cast<long>(clock.now()));
    Layout expected;
    for (int r = 0; r < 10; ++r) {
        std::string row;
        for (int c = 0; c < 10; ++c) row += static_cast<char>('0' + lrand48() % 5);
        expected.push_back(row);
    }
    ASSERT_NE(makeBoard(), nullptr);
    EXPECT_EQ(colours(), expected);
}

TEST_F(BoardTest, TouchMapsToCellsAndTheBand) {
    StarMatrix* b = restingBoard(kStripes);
    // pitch 48, x0 0, y0 48
    EXPECT_EQ(b->getPositionByIndex(9, 0), eng::Vec2(24, 72));
    EXPECT_EQ(b->getStarByTouch({24, 72}), at(9, 0));
    EXPECT_EQ(b->getStarByTouch({470, 520}), at(0, 9));
    EXPECT_EQ(b->getStarByTouch({10, 48}), at(9, 0));  // bottom edge: row 9
    // (528 - 48) / 48 = 10 gives row 9 - 10 = -1, so no tile is hit, although the touch band still
    // includes y 528.
    EXPECT_EQ(b->getStarByTouch({10, 528}), nullptr);  // top edge: row -1
    EXPECT_TRUE(b->isTouchStar({10, 528}));
    EXPECT_FALSE(b->isTouchStar({10, 529}));
    EXPECT_FALSE(b->isTouchStar({10, 47}));
    // A hidden tile cannot be touched, but its cell stays valid, because isValid() does not depend
    // on visibility.
    at(5, 5)->setVisible(false);
    EXPECT_EQ(b->getStarByTouch(b->getPositionByIndex(5, 5)), nullptr);
    EXPECT_TRUE(b->isValid(5, 5));
    EXPECT_FALSE(b->isValid(10, 5));
    // The tolerance is half a pitch, 24, and excludes the limit itself: 23.9 matches, 24 does not.
    EXPECT_TRUE(b->compareStarPos(100, 123.9f));
    EXPECT_FALSE(b->compareStarPos(100, 124));
}

// Restoring the saved grid: every saved board state.
TEST_F(BoardTest, RestoreInEachSavedState) {
    struct Case {
        int saved;
        MatrixState after;
        bool allEliminated;
    };
    // Saves 7 to 9 fall in the level end, so they resume at RESULT with every tile gone. No frame
    // is stepped after makeBoard(), so the state checked is the one the restore itself chose.
    const Case cases[] = {
        {0, MatrixState::RUNNING, false},   {1, MatrixState::RUNNING, false},
        {2, MatrixState::RUNNING, false},   {3, MatrixState::MESS, false},
        {4, MatrixState::REARRANGE, false}, {5, MatrixState::RUNNING, false},
        {6, MatrixState::ENDED, false},     {7, MatrixState::RESULT, true},
        {8, MatrixState::RESULT, true},     {9, MatrixState::RESULT, true},
    };
    layouts = {kStripes};
    loadData();
    GAMEDATA* gd = GAMEDATA::getInstance();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.saved);
        // The tiles as a save record would restore them: created, not placed.
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                Star* t = Star::create(static_cast<Star::StarColor>((r + c) % 5));
                t->row = r;
                t->col = c;
                t->state = k.saved == 1 ? StarState::INIT_MOVING : StarState::STOP;
                gd->stars[r][c] = t;
            }
        // These three overwrite the state set above, so that save 1 also holds tiles that are not
        // falling.
        gd->stars[0][0]->state = StarState::ELIMINATED;
        gd->stars[1][0]->state = StarState::MOVING;  // saved mid-move
        gd->stars[2][0]->state = StarState::SELECTED;
        gd->can_continue = true;
        gd->matrix_state = k.saved;
        gd->left_star_sum = 3;
        gd->cur_score = 200;
        StarMatrix* b = makeBoard();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->state, k.after);
        EXPECT_TRUE(gd->can_continue);
        EXPECT_EQ(b->isAllEmlinated(), k.allEliminated);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                Star* t = at(r, c);
                EXPECT_EQ(t->getPosition(), b->getPositionByIndex(r, c));
                EXPECT_EQ(t->getParent(), b);
                EXPECT_EQ(t->isVisible(), !t->isDeleted());
            }
        if (k.saved == 1) {
            // Tiles saved while falling in all come back at rest.
            EXPECT_TRUE(at(0, 0)->isStop());
            EXPECT_TRUE(at(2, 0)->isStop());
        } else if (!k.allEliminated) {
            EXPECT_TRUE(at(0, 0)->isEliminated());
            EXPECT_TRUE(at(1, 0)->isStop());  // nothing would ever end a lost move
            // Nothing owns a saved highlight any more (no selection survives
            // a restart), and a highlighted tile is never collected into a
            // group: it comes back at rest.
            EXPECT_TRUE(at(2, 0)->isStop());
            EXPECT_EQ(b->clearPhase, -1);
        } else {
            // Phase 2 at RESULT means the removal is done and the bonus is still owed; -1 means no
            // such work is left.
            EXPECT_EQ(b->clearPhase, 2);
            EXPECT_EQ(b->awardIndex, 10 - 1 - 3);  // where 3 removals leave it
        }
        b->clearStarMatrix(true);
        b->removeFromParent();
    }
}

TEST_F(BoardTest, APassedBoardIsNeverRestored) {
    layouts = {kStripes};
    loadData();
    GAMEDATA* gd = GAMEDATA::getInstance();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            // Eliminated tiles make the two outcomes differ: a restore would keep them, while a
            // fresh fill leaves new tiles in INIT.
            gd->stars[r][c] = Star::create(Star::RED);
            gd->stars[r][c]->state = StarState::ELIMINATED;
        }
    gd->can_continue = true;
    gd->matrix_state = 10;
    StarMatrix* b = makeBoard();
    EXPECT_EQ(b->state, MatrixState::INIT);
    EXPECT_EQ(at(4, 4)->state, StarState::INIT);
}

// The pause screen's way back to the menu detaches the tiles without
// cleaning them up; a later game screen picks the same tiles up again.
TEST_F(BoardTest, ABoardLeftForTheMenuIsPickedUpAgain) {
    GAMEDATA::getInstance()->touch_mode = 0;
    StarMatrix* b = restingBoard(kStripes);
    // Pops the run of five at the bottom left. Every column keeps nine or ten tiles, so none
    // closes up and (9, 9) keeps its tile.
    tap(9, 0);
    ASSERT_TRUE(settle());
    Layout before = colours();
    // Kept as a pointer to show that the later board takes over the same tile objects, not copies
    // with equal colours.
    Star* corner = at(9, 9);
    b->clearStarMatrix(false);
    for (auto& row : GAMEDATA::getInstance()->stars)
        for (auto& t : row) EXPECT_EQ(t->getParent(), nullptr);
    b->removeFromParent();
    // The host must let go of the removed board before the next step.
    host->board = nullptr;
    step();
    EXPECT_TRUE(GAMEDATA::getInstance()->can_continue);
    StarMatrix* again = makeBoard();
    EXPECT_EQ(again->state, MatrixState::RUNNING);
    EXPECT_EQ(colours(), before);
    EXPECT_EQ(at(9, 9), corner);
    EXPECT_EQ(corner->getParent(), again);
}
