// The hammer, the reshuffle and the idle hint.
#include "BoardFixture.h"

using namespace boardtest;

namespace {

eng::Node* hammerSprite(StarMatrix* b) {
    return b->getChildByTag(StarMatrix::kHammerTag);
}

}  // namespace

TEST_F(BoardTest, HammerFindsTheIsolatedTileAndStrikesIt) {
    struct Case {
        int col;
        eng::Vec2 offset;
        bool flipped;
    };
    for (Case k : {Case{4, {18, 12}, false}, Case{5, {0, 8}, true}}) {
        SCOPED_TRACE(k.col);
        TearDown();
        SetUp();
        Layout rows(10, "..........");
        // (9, col) is the only tile without a same-coloured neighbour.
        rows[9] = k.col == 4 ? "0011022333" : "0011123344";
        StarMatrix* b = restoredBoard(rows);
        GAMEDATA::getInstance()->hammerStep = 1;  // the host arms first
        b->onClickHammer();
        EXPECT_EQ(b->state, MatrixState::HAMMER);
        Star* target = at(9, k.col);
        ASSERT_EQ(b->hammerTarget, target) << colours()[9];
        EXPECT_FLOAT_EQ(target->getScale(), 0.8f);
        EXPECT_EQ(target->state, StarState::SELECT);
        EXPECT_TRUE(target->selectOverlay->isVisible());
        EXPECT_FLOAT_EQ(target->selectOverlay->getScale(), 1.05f);
        eng::Node* h = hammerSprite(b);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->getPosition(), target->getPosition() + k.offset);
        EXPECT_EQ(h->isFlippedX(), k.flipped);
        EXPECT_EQ(h->getUserObject(), target);
        EXPECT_EQ(h->getLocalZOrder(), 20);
        int before = eng::SettingsStore::getInstance().getInt("newHammerNum", 0);
        host->calls.clear();
        EXPECT_TRUE(tap(9, k.col));  // the tile under the hammer
        EXPECT_EQ(hammerSprite(b), nullptr);
        EXPECT_EQ(b->state, MatrixState::RUNNING);
        EXPECT_EQ(target->state, StarState::ELIMINATE);
        EXPECT_EQ(GAMEDATA::getInstance()->hammerStep, 0);
        EXPECT_EQ(eng::SettingsStore::getInstance().getInt("newHammerNum", 0), before - 1);
        EXPECT_EQ(taskLog(), std::vector<std::string>{"5 1 1"});
        EXPECT_EQ(host->calls, (std::vector<std::string>{"stopHammerAction", "stopHammerAction",
                                                         "hideLinkNum", "refreshUINum 1"}));
        EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 0);  // a hammer scores nothing
    }
}

TEST_F(BoardTest, HammerWithoutATargetLetsThePlayerChoose) {
    struct Case {
        int col;
        eng::Vec2 offset;
        bool flipped;
    };
    for (Case k : {Case{2, {18, 8}, false}, Case{7, {-13, 8}, true}}) {
        SCOPED_TRACE(k.col);
        TearDown();
        SetUp();
        Layout rows(10, "..........");
        rows[8] = "0011223344";
        rows[9] = "0011223344";
        StarMatrix* b = restoredBoard(rows);
        GAMEDATA::getInstance()->hammerStep = 1;
        b->onClickHammer();
        EXPECT_EQ(b->hammerTarget, nullptr);
        EXPECT_EQ(hammerSprite(b), nullptr);
        tap(8, k.col);  // chosen
        EXPECT_EQ(GAMEDATA::getInstance()->hammerStep, 2);
        Star* chosen = at(8, k.col);
        ASSERT_NE(hammerSprite(b), nullptr);
        EXPECT_EQ(hammerSprite(b)->getPosition(), chosen->getPosition() + k.offset);
        EXPECT_EQ(hammerSprite(b)->isFlippedX(), k.flipped);
        tap(9, 0);  // another tile: the hammer moves there
        EXPECT_EQ(b->hammerTarget, at(9, 0));
        EXPECT_TRUE(chosen->isStop());
        EXPECT_FLOAT_EQ(chosen->getScale(), 0.75f);
        Star* victim = at(9, 0);
        tap(9, 0);  // and strikes; the tile above falls into its cell
        EXPECT_EQ(victim->state, StarState::ELIMINATE);
        EXPECT_NE(at(9, 0), victim);
        EXPECT_EQ(b->state, MatrixState::RUNNING);
    }
}

TEST_F(BoardTest, AHammerThatHitsNothingUsableOnlyCancels) {
    Layout rows(10, "..........");
    rows[8] = "0011223344";
    rows[9] = "0011223344";
    StarMatrix* b = restoredBoard(rows);
    int before = eng::SettingsStore::getInstance().getInt("newHammerNum", 0);
    // A tap beside the tiles (an empty cell) with a tile chosen.
    GAMEDATA::getInstance()->hammerStep = 1;
    b->onClickHammer();
    tap(8, 3);
    ASSERT_EQ(GAMEDATA::getInstance()->hammerStep, 2);
    tap(2, 3);  // an empty cell: no tile
    EXPECT_EQ(b->state, MatrixState::RUNNING);
    EXPECT_EQ(hammerSprite(b), nullptr);
    EXPECT_TRUE(at(8, 3)->isStop());
    // A strike on a tile that is moving.
    GAMEDATA::getInstance()->hammerStep = 1;
    b->onClickHammer();
    tap(8, 5);
    at(9, 9)->state = StarState::MOVING;
    b->useHammer(at(9, 9));
    EXPECT_EQ(at(9, 9)->state, StarState::MOVING);
    EXPECT_EQ(eng::SettingsStore::getInstance().getInt("newHammerNum", 0), before);
    EXPECT_TRUE(taskLog().empty());
    // The host's second press disarms it.
    GAMEDATA::getInstance()->hammerStep = 1;
    b->onClickHammer();
    GAMEDATA::getInstance()->hammerStep = 0;
    b->cancleHammer(true);
    EXPECT_EQ(b->state, MatrixState::RUNNING);
    // Not armed outside RUNNING and MESS.
    b->state = MatrixState::REARRANGE;
    b->onClickHammer();
    EXPECT_EQ(b->state, MatrixState::REARRANGE);
}

TEST_F(BoardTest, StrikingALoneBottomTileClosesItsColumn) {
    Layout rows(10, "..........");
    rows[9] = "0110220330";
    StarMatrix* b = restoredBoard(rows);
    GAMEDATA::getInstance()->hammerStep = 1;
    b->onClickHammer();
    ASSERT_EQ(b->hammerTarget, at(9, 0));
    tap(9, 0);
    ASSERT_EQ(b->checkWaitQueue.size(), 1u);
    for (const auto& a : b->checkWaitQueue.front().actions) {
        EXPECT_EQ(a.state, static_cast<int>(StarState::MOVE_X));
        EXPECT_FLOAT_EQ(a.startDelay, 0.1f);
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(colours()[9], "110220330.");
}

TEST_F(BoardTest, AHammerDuringASettleStepFallsStraight) {
    GAMEDATA::getInstance()->touch_mode = 0;
    Layout rows(10, "..........");
    rows[7] = "1...4.....";
    rows[8] = "0...3.....";
    rows[9] = "0212121212";
    StarMatrix* b = restoredBoard(rows);
    tap(9, 0);  // pops the 0s; the 1 falls
    step();
    ASSERT_EQ(b->checkWaitQueue.size(), 1u);
    GAMEDATA::getInstance()->hammerStep = 1;
    b->onClickHammer();
    tap(9, 4);  // choose the 1 under the 3
    tap(9, 4);  // strike
    ASSERT_EQ(b->checkWaitQueue.size(), 2u);
    const auto& actions = b->checkWaitQueue.back().actions;
    ASSERT_EQ(actions.size(), 2u);  // the 3 and the 4 fall one row
    for (const auto& a : actions) {
        EXPECT_EQ(a.state, static_cast<int>(StarState::DIRECT_MOVE_Y));
        EXPECT_FLOAT_EQ(a.startDelay, 0.0f);
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(colours()[8], "....4.....");
    EXPECT_EQ(colours()[9], "1212321212");
}

TEST_F(BoardTest, ReshuffleRecoloursEveryTileInPlace) {
    StarMatrix* b = restoredBoard(Layout(10, "0011223344"));
    std::vector<eng::Vec2> places;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) places.push_back(at(r, c)->getPosition());
    host->calls.clear();
    b->ReArrangement();
    EXPECT_EQ(b->state, MatrixState::REARRANGE);
    EXPECT_EQ(host->calls, std::vector<std::string>{"hideLinkNum"});
    EXPECT_EQ(taskLog(), std::vector<std::string>{"5 2 1"});
    // The colours come from the shared generator, tile by tile in row-major
    // order (each tile draws when its gathering move ends).
    srand48(4242);
    Layout expected;
    for (int r = 0; r < 10; ++r) {
        std::string row;
        for (int c = 0; c < 10; ++c) row += static_cast<char>('0' + lrand48() % 5);
        expected.push_back(row);
    }
    srand48(4242);
    stepSeconds(1.0f);
    EXPECT_EQ(b->state, MatrixState::REARRANGE);
    stepSeconds(0.55f);
    ASSERT_TRUE(stepUntil([&] { return b->state != MatrixState::REARRANGE; }, 2));
    EXPECT_EQ(b->state, MatrixState::RUNNING);
    EXPECT_EQ(colours(), expected);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(at(r, c)->getPosition(), places[static_cast<size_t>(r * 10 + c)]);
            EXPECT_EQ(at(r, c)->row, r);
            EXPECT_TRUE(at(r, c)->isStop());
        }
    // Not while the level end runs.
    b->state = MatrixState::CLEAR_LEFT;
    b->ReArrangement();
    EXPECT_EQ(b->state, MatrixState::CLEAR_LEFT);
}

TEST_F(BoardTest, ReshuffleDisarmsAHammerWaitingForItsTile) {
    StarMatrix* b = restoredBoard(Layout(10, "0011223344"));
    GAMEDATA::getInstance()->hammerStep = 1;
    b->onClickHammer();
    b->ReArrangement();
    EXPECT_EQ(GAMEDATA::getInstance()->hammerStep, 0);
    EXPECT_EQ(b->state, MatrixState::REARRANGE);
}

TEST_F(BoardTest, IdleHintShowsTheLargestGroupAfterMaxMess) {
    Layout rows = kNoMoves;
    rows[0] = "0001010101";  // three 0s at the top left
    rows[9] = "4343422222";  // five 2s at the bottom right: larger, so chosen
    StarMatrix* b = restoredBoard(rows);
    stepSeconds(4.9f);
    EXPECT_EQ(b->state, MatrixState::RUNNING);
    stepSeconds(0.2f);
    ASSERT_EQ(b->state, MatrixState::MESS);
    EXPECT_EQ(b->messSet.size(), 5u);
    for (int c = 5; c < 10; ++c) {
        EXPECT_EQ(at(9, c)->state, StarState::MESS_RUNNING);
        EXPECT_EQ(at(9, c)->getNumberOfRunningActions(), 1u);  // the hint animation
    }
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(at(0, c)->isStop());
    // A touch on the board stops the hint.
    tap(4, 4);
    EXPECT_EQ(b->state, MatrixState::RUNNING);
    EXPECT_TRUE(b->messSet.empty());
    for (int c = 5; c < 10; ++c) {
        EXPECT_EQ(at(9, c)->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(at(9, c)->state == StarState::STOP || at(9, c)->state == StarState::SELECT ||
                    at(9, c)->state == StarState::SELECTED);
        EXPECT_FLOAT_EQ(at(9, c)->getScale(), 0.75f);
    }
}

TEST_F(BoardTest, IdleHintPicksTheFirstGroupOnTies) {
    Layout rows = kNoMoves;
    rows[9] = "4343434300";
    rows[0] = "0101010133";
    StarMatrix* b = restoredBoard(rows);
    b->mess(5.0f);
    ASSERT_EQ(b->state, MatrixState::MESS);
    EXPECT_EQ(b->messSet, (std::set<Star*>{at(0, 8), at(0, 9)}));
}

TEST_F(BoardTest, IdleTimeOnlyCountsWhileTheBoardIsIdle) {
    StarMatrix* b = restoredBoard(Layout(10, "0011223344"));
    stepSeconds(3.0f);
    b->ReArrangement();  // 1.5 s in another state restarts the count
    ASSERT_TRUE(stepUntil([&] { return b->state == MatrixState::RUNNING; }));
    stepSeconds(4.8f);
    EXPECT_EQ(b->state, MatrixState::RUNNING);
    stepSeconds(0.3f);
    EXPECT_EQ(b->state, MatrixState::MESS);
}

// The hammer can strike a tile of a group that is waiting to pop; the group
// then pops without it, and the board stays whole.
TEST_F(BoardTest, AHammeredTileLeavesItsWaitingGroup) {
    GAMEDATA::getInstance()->touch_mode = 0;
    Layout rows(10, "..........");
    rows[7] = "1.........";
    rows[8] = "0.....2...";
    rows[9] = "0212133321";
    StarMatrix* b = restoredBoard(rows);
    tap(9, 0);  // the 0s pop; the 1 falls: a settle step runs
    step();
    tap(9, 5);  // the three 3s wait
    ASSERT_EQ(b->waitSelectQueue.size(), 1u);
    step();
    Star* struck = at(9, 6);
    GAMEDATA::getInstance()->hammerStep = 1;
    b->onClickHammer();
    tap(9, 6);  // chosen
    tap(9, 6);  // struck: the 2 above falls into its cell
    EXPECT_TRUE(struck->isDeleted());
    ASSERT_TRUE(settle());
    // The pair that was left popped as a pair (5 + 15 points, not 45), and
    // the board stayed whole.
    EXPECT_EQ(colours()[9], "12121221..");
    for (int x = 0; x < 10; ++x)
        for (int y = 1; y < 10; ++y) EXPECT_FALSE(!b->isValid(y, x) && b->isValid(y - 1, x));
    tap(9, 5);
    ASSERT_TRUE(settle());
    tap(9, 4);
    ASSERT_TRUE(stepUntil([&] { return !host->callsStartingWith("goto").empty(); }));
    EXPECT_EQ(host->callsStartingWith("floatLeftStarMsg"),
              std::vector<std::string>{"floatLeftStarMsg 4"});
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 4 * 20 + awards[4]);
}

// A touch beside the board during the hint returns the board to RUNNING but
// touches no tile; the hint then resumes without piling up animations.
TEST_F(BoardTest, ATouchBesideTheBoardDoesNotPileUpHintAnimations) {
    Layout rows = kNoMoves;
    rows[9] = "4343422222";
    StarMatrix* b = restoredBoard(rows);
    b->mess(5.0f);
    step();
    ASSERT_EQ(at(9, 9)->state, StarState::MESS_RUNNING);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(b->onTouch({240, 700}));  // above the board's band
        EXPECT_EQ(b->state, MatrixState::RUNNING);
        stepSeconds(5.1f);  // idle again: the hint comes round again
        EXPECT_EQ(b->state, MatrixState::MESS);
    }
    for (int c = 5; c < 10; ++c) EXPECT_EQ(at(9, c)->getNumberOfRunningActions(), 1u);
    tap(0, 0);
    for (int c = 5; c < 10; ++c) {
        EXPECT_EQ(at(9, c)->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(at(9, c)->getScale(), 0.75f);
    }
}
