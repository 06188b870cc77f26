// The end test and the level end: the message, the blink, the one-by-one
// removal while the award counter runs down, the bonus, and the hand-over.
#include "BoardFixture.h"

using namespace boardtest;

namespace {

// No pair anywhere; `left` tiles in the bottom row, the rest empty.
Layout leftovers(int left) {
    Layout rows(10, "..........");
    for (int k = 0; k < left; ++k) {
        int r = 9 - k / 10, c = k % 10;
        rows[static_cast<size_t>(r)][static_cast<size_t>(c)] =
            kNoMoves[static_cast<size_t>(r)][static_cast<size_t>(c)];
    }
    return rows;
}

}  // namespace

TEST_F(BoardTest, EndTestWaitsUntilNothingIsHappening) {
    StarMatrix* b = restoredBoard(kNoMoves);
    host->drive = false;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case busy[] = {
        {"a settle step queued", [&] { b->checkWaitQueue.emplace_back(); }},
        {"a group waiting to pop", [&] { b->waitSelectQueue.emplace_back(); }},
        {"a tile falling", [] { at(3, 3)->state = StarState::MOVING; }},
        {"a tile being reshuffled", [] { at(3, 3)->state = StarState::REARRANGING; }},
        {"a tile waiting to be highlighted", [] { at(3, 3)->state = StarState::SELECT; }},
        {"a tile vanishing", [] { at(3, 3)->state = StarState::ELIMINATE; }},
        {"a tile still falling in", [] { at(3, 3)->state = StarState::INIT_MOVING; }},
    };
    for (const Case& k : busy) {
        SCOPED_TRACE(k.what);
        k.change();
        EXPECT_FALSE(b->isEnded());
        EXPECT_EQ(b->state, MatrixState::RUNNING);
        b->checkWaitQueue.clear();
        b->waitSelectQueue.clear();
        at(3, 3)->state = StarState::STOP;
    }
    Star::StarColor original = at(4, 4)->color;
    at(4, 4)->color = at(4, 5)->color;  // one pair is a move
    EXPECT_FALSE(b->isEnded());
    at(4, 4)->color = original;
    // Hint-visited and highlighted tiles count as at rest.
    at(0, 0)->state = StarState::MESS_SELECTED;
    at(0, 1)->state = StarState::SELECTED;
    EXPECT_TRUE(b->isEnded());
    EXPECT_EQ(b->state, MatrixState::ENDED);
}

TEST_F(BoardTest, ABoardWithoutMovesEndsOnItsFirstRunningFrame) {
    layouts = {kNoMoves};
    loadData();
    StarMatrix* b = makeBoard();
    ASSERT_TRUE(stepUntil([&] { return b->state != MatrixState::INIT; }));
    EXPECT_EQ(b->state, MatrixState::SHOW_LEFT);
    EXPECT_EQ(host->callsStartingWith("floatLeftStarMsg"),
              std::vector<std::string>{"floatLeftStarMsg 100"});
    EXPECT_EQ(b->leftCount, 100);
    EXPECT_EQ(b->awardIndex, 9);
    EXPECT_EQ(GAMEDATA::getInstance()->left_star_sum, 100);
}

TEST_F(BoardTest, LevelEndSequenceRemovesLeftoversOneByOne) {
    GAMEDATA::getInstance()->cur_score = 1500;  // above the goal of 1000
    StarMatrix* b = restoredBoard(leftovers(3));
    step();
    ASSERT_EQ(b->state, MatrixState::SHOW_LEFT);
    EXPECT_EQ(host->calls.back(), "floatLeftStarMsg 3");
    EXPECT_EQ(b->clearPhase, 0);
    // The blink starts after "allBlinkDelay" (0.6 s); clearing 0.6 s later.
    stepSeconds(0.55f);
    EXPECT_TRUE(at(9, 0)->isStop());
    stepSeconds(0.1f);
    EXPECT_EQ(at(9, 0)->state, StarState::BLINKING);
    stepSeconds(0.5f);
    EXPECT_EQ(b->state, MatrixState::SHOW_LEFT);
    stepSeconds(0.1f);
    EXPECT_EQ(b->state, MatrixState::CLEAR_LEFT);
    // One tile per 0.18 s, top-left first; counters drop one period later.
    std::vector<int> order;
    ASSERT_TRUE(stepUntil([&] {
        for (int c = 0; c < 3; ++c)
            if (at(9, c)->isDeleted() && std::find(order.begin(), order.end(), c) == order.end())
                order.push_back(c);
        return b->state == MatrixState::RESULT || b->state == MatrixState::PASSED;
    }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(host->callsStartingWith("refresh"),
              (std::vector<std::string>{"refreshLeftNum 2", "refreshAwardScore 8",
                                        "refreshLeftNum 1", "refreshAwardScore 7",
                                        "refreshLeftNum 0", "refreshAwardScore 6"}));
    // Bonus for 3 tiles left: award entry 3.
    ASSERT_TRUE(stepUntil([&] { return b->state == MatrixState::PASSED; }, 10));
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 1500 + 1550);
    EXPECT_EQ(host->shownScore, 1500 + 1550);  // the display caught up first
    EXPECT_EQ(host->calls.back(), "gotoNextLevel");
    EXPECT_EQ(GAMEDATA::getInstance()->matrix_state, 10);
    for (auto& row : GAMEDATA::getInstance()->stars)
        for (auto& t : row) EXPECT_EQ(t->getParent(), nullptr);
}

TEST_F(BoardTest, LevelEndBonusCases) {
    struct Case {
        int left;
        bool resetted;
        int bonus;
    };
    const Case cases[] = {
        {0, false, 2000},                 // nothing left: entry 0
        {0, true, 2500},                  // nothing left after a continue
        {1, true, 1900},                  // a continue only counts with nothing left
        {8, false, 300},  {9, false, 0},  // the award counter runs down first
        {20, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.left);
        TearDown();
        SetUp();
        GAMEDATA* gd = GAMEDATA::getInstance();
        gd->cur_score = 5000;
        gd->has_Resetted = k.resetted;
        StarMatrix* b = restoredBoard(leftovers(k.left));
        if (k.left == 0) {
            // An empty board ends as soon as it runs.
            EXPECT_TRUE(b->isAllEmlinated());
        }
        ASSERT_TRUE(stepUntil([&] { return b->state == MatrixState::PASSED; }, 20));
        EXPECT_EQ(gd->cur_score, 5000 + k.bonus);
        EXPECT_EQ(gd->histroy, 5000 + k.bonus);
        if (k.bonus == 2500 || k.bonus == 0) {
            EXPECT_FALSE(gd->has_Resetted);
        }
        if (k.left >= 9) {
            // The rest vanished together once the counter reached 0.
            int removedOneByOne =
                static_cast<int>(host->callsStartingWith("refreshLeftNum").size());
            EXPECT_EQ(removedOneByOne, 9);
        }
    }
}

TEST_F(BoardTest, ABonusThatReachesTheGoalPassesAfterTheFireworks) {
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->cur_score = 900;  // goal 1000; nothing left gives 2000
    StarMatrix* b = restoredBoard(leftovers(0));
    ASSERT_TRUE(stepUntil([&] { return b->state == MatrixState::RESULT && b->clearPhase == -1; }));
    EXPECT_EQ(gd->cur_score, 2900);
    EXPECT_FALSE(b->passSprite->isVisible());
    stepSeconds(1.02f);
    EXPECT_TRUE(b->passSprite->isVisible());  // the stage clear, fireworks at y 500
    stepSeconds(2.4f);
    EXPECT_TRUE(host->callsStartingWith("goto").empty());
    stepSeconds(0.15f);
    EXPECT_EQ(host->callsStartingWith("goto"), std::vector<std::string>{"gotoNextLevel"});
    EXPECT_FALSE(b->passSprite->isVisible());
}

TEST_F(BoardTest, APlayerAboveTheGoalPassesRightAfterTheCatchUp) {
    GAMEDATA::getInstance()->cur_score = 1200;
    StarMatrix* b = restoredBoard(leftovers(0));
    ASSERT_TRUE(stepUntil([&] { return b->state == MatrixState::RESULT && b->clearPhase == -1; }));
    stepSeconds(1.0f);
    EXPECT_TRUE(host->callsStartingWith("goto").empty());
    stepSeconds(0.15f);
    EXPECT_EQ(host->callsStartingWith("goto"), std::vector<std::string>{"gotoNextLevel"});
}

TEST_F(BoardTest, MissingTheGoalHandsOverAGameOver) {
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->cur_score = 0;
    gd->cur_level = 2;  // goal 5500
    StarMatrix* b = restoredBoard(leftovers(12));
    ASSERT_TRUE(stepUntil([&] { return !host->callsStartingWith("goto").empty(); }, 20));
    EXPECT_EQ(host->callsStartingWith("goto"), std::vector<std::string>{"gotoGameOver"});
    EXPECT_EQ(b->state, MatrixState::RESULT);
    EXPECT_EQ(gd->cur_score, 0);
    for (auto& row : gd->stars)
        for (auto& t : row) EXPECT_EQ(t->getParent(), nullptr);
}

TEST_F(BoardTest, ARestoreDuringTheLevelEndFinishesTheLevel) {
    GAMEDATA* gd = GAMEDATA::getInstance();
    gd->cur_score = 1500;
    gd->left_star_sum = 3;
    StarMatrix* b = restoredBoard(leftovers(3), static_cast<int>(MatrixState::CLEAR_LEFT));
    EXPECT_EQ(b->state, MatrixState::RESULT);
    EXPECT_TRUE(b->isAllEmlinated());
    EXPECT_EQ(b->awardIndex, 6);
    ASSERT_TRUE(stepUntil([&] { return b->state == MatrixState::PASSED; }, 10));
    EXPECT_EQ(gd->cur_score, 1500 + 1550);  // entry 3 of the table, as played through
    EXPECT_EQ(host->calls.back(), "gotoNextLevel");
}

// A display whose count-up never moves must not hang the frame.
TEST_F(BoardTest, AStuckScoreDisplayDoesNotHangTheResult) {
    struct StuckHost : RecordingHost {
        void refreshScore() override {}
    };
    GAMEDATA::getInstance()->cur_score = 1200;
    StarMatrix* b = restoredBoard(leftovers(0));
    host->drive = true;
    // Swap in a host whose display is stuck at 0 for the result step.
    auto* stuck = new StuckHost();
    stuck->init();
    stuck->autorelease();
    stuck->board = b;
    b->delegate = stuck;
    eng::Director::getInstance()->getRunningScene()->addChild(stuck);
    ASSERT_TRUE(stepUntil([&] { return b->state == MatrixState::PASSED; }, 10));
    EXPECT_EQ(stuck->calls.back(), "gotoNextLevel");
}

// A game saved at any moment of its level end and restored scores exactly
// what the same level scores played straight through.
TEST_F(BoardTest, ASavedAndRestoredLevelEndScoresAsPlayedThrough) {
    struct Case {
        int left;
        bool resetted;
    };
    const Case cases[] = {{0, false}, {0, true},  {1, false}, {3, false},
                          {8, false}, {9, false}, {12, false}};
    const MatrixState saves[] = {MatrixState::SHOW_LEFT, MatrixState::CLEAR_LEFT,
                                 MatrixState::RESULT};
    GAMEDATA* gd = GAMEDATA::getInstance();
    auto finish = [&](StarMatrix* b) {
        EXPECT_TRUE(stepUntil([&] { return !host->callsStartingWith("goto").empty(); }, 20));
        b->removeFromParent();
        host->board = nullptr;
        host->calls.clear();
        return gd->cur_score;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.left << " left, resetted " << k.resetted);
        gd->cur_score = 1500;
        gd->has_Resetted = k.resetted;
        const int straight = finish(restoredBoard(leftovers(k.left)));
        for (MatrixState save : saves) {
            SCOPED_TRACE(static_cast<int>(save));
            gd->cur_score = 1500;
            gd->has_Resetted = k.resetted;
            StarMatrix* b = restoredBoard(leftovers(k.left));
            ASSERT_TRUE(stepUntil([&] { return b->state >= save; }, 20));
            // Saved in the RESULT state only once the bonus has been paid,
            // the moment a second payment would show.
            if (save == MatrixState::RESULT) {
                ASSERT_TRUE(stepUntil([&] { return b->clearPhase == -1; }, 20));
            }
            step();  // the state reaches the player state at the next frame
            const std::string record = gd->toJsonText();
            b->removeFromParent();
            host->board = nullptr;
            host->calls.clear();
            gd->init();
            gd->applyJsonText(record);  // a new process reads the record
            ASSERT_TRUE(gd->can_continue);
            StarMatrix* again = makeBoard();
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(finish(again), straight);
        }
    }
}
