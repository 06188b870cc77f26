// Selecting and popping groups: both touch modes, the wait queue, per-tile
// delays, score labels and points, settle steps and their delays, and the
// group-popped feedback.
#include "BoardFixture.h"

using namespace boardtest;

namespace {

// Columns of pairs and singles above a bottom row of one colour.
const Layout kTall = {"..........", "..........", "..........", "..........", "2.........",
                      "1.........", "34........", "34........", "21........", "0000000000"};

// A point value's labels in the pool (value carried as the tag).
int poolSize(StarMatrix* b, int v) {
    auto it = b->labelPool.find(v);
    return it == b->labelPool.end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace

TEST_F(BoardTest, TapModeZeroPopsAGroupAndALoneTileStays) {
    GAMEDATA::getInstance()->touch_mode = 0;
    StarMatrix* b = restoredBoard(kTall);
    // (5,0) is a lone 1: nothing happens.
    EXPECT_TRUE(tap(5, 0));
    EXPECT_TRUE(b->waitSelectQueue.empty());
    EXPECT_TRUE(at(5, 0)->isStop());
    // The bottom row of ten 0s pops on the next frame.
    EXPECT_TRUE(tap(9, 5));
    ASSERT_EQ(b->waitSelectQueue.size(), 1u);
    EXPECT_EQ(b->waitSelectQueue.front().id, 1);
    EXPECT_EQ(b->waitSelectQueue.front().stars.size(), 10u);
    EXPECT_EQ(b->waitSelectQueue.front().stars.front(), at(9, 5));  // flood order starts at the tap
    step();
    EXPECT_TRUE(b->waitSelectQueue.empty());
    EXPECT_EQ(b->getLeftStarNum(), 8);
    ASSERT_TRUE(settle());
    // Everything above fell one row.
    EXPECT_EQ(colours()[9], "21........");
    EXPECT_EQ(colours()[8], "34........");
    EXPECT_EQ(colours()[5], "2.........");
}

TEST_F(BoardTest, TapModeOneSelectsThenPops) {
    GAMEDATA::getInstance()->touch_mode = 1;
    StarMatrix* b = restoredBoard(kTall);
    // A lone tile is highlighted; a second tap on it drops the highlight.
    tap(5, 0);
    step();
    EXPECT_EQ(at(5, 0)->state, StarState::SELECTED);
    EXPECT_TRUE(at(5, 0)->selectOverlay->isVisible());
    tap(5, 0);
    step();
    EXPECT_TRUE(at(5, 0)->isStop());
    EXPECT_FALSE(at(5, 0)->selectOverlay->isVisible());
    EXPECT_EQ(b->selectStep, 0);
    // A second group replaces the first highlight.
    tap(6, 0);  // the 3s of column 0
    step();
    EXPECT_EQ(at(7, 0)->state, StarState::SELECTED);
    tap(6, 1);  // the 4s of column 1
    step();
    EXPECT_TRUE(at(6, 0)->isStop());
    EXPECT_TRUE(at(7, 0)->isStop());
    EXPECT_EQ(at(6, 1)->state, StarState::SELECTED);
    EXPECT_EQ(b->selectStep, 1);
    // Any tile of the highlighted group pops it; until its last tile has
    // vanished, taps on the board are refused.
    EXPECT_TRUE(tap(7, 1));
    EXPECT_EQ(b->selectStep, 2);
    EXPECT_FALSE(tap(9, 5));
    EXPECT_TRUE(b->onTouch({10, 700}));  // outside the band
    step(4);
    EXPECT_EQ(b->selectStep, 0);  // group of 2: d(1) = 0.05 s
    EXPECT_TRUE(at(6, 1)->isDeleted() || at(7, 1)->isDeleted() || !at(7, 1)->isStop());
    // Switching the touch mode drops a shown selection.
    ASSERT_TRUE(settle());
    tap(9, 0);
    step();
    host->cancelSelectWithChangePopMode();
    for (int c = 0; c < 10; ++c) EXPECT_TRUE(at(9, c)->isStop());
}

TEST_F(BoardTest, WaitQueueRefusesTapsBeyondItsLimit) {
    others["wait_select_size"] = "2";
    GAMEDATA::getInstance()->touch_mode = 0;
    Layout rows(10, "..........");
    rows[7] = "1.........";
    rows[8] = "0.........";
    rows[9] = "0211223344";
    StarMatrix* b = restoredBoard(rows);
    tap(9, 0);  // pops at once; the 1 above falls: a settle step
    step();
    ASSERT_FALSE(b->checkWaitQueue.empty());
    // Groups away from the moving tiles queue up while the step runs.
    Star* waiting = at(9, 4);
    tap(9, 8);
    ASSERT_EQ(b->waitSelectQueue.size(), 1u);
    tap(9, 9);  // part of the waiting group: selects nothing
    EXPECT_EQ(b->waitSelectQueue.size(), 1u);
    EXPECT_TRUE(b->isCanSelected(waiting));
    EXPECT_FALSE(b->isCanSelected(at(9, 8)));
    tap(9, 6);
    ASSERT_EQ(b->waitSelectQueue.size(), 2u);
    EXPECT_EQ(b->waitSelectQueue.back().id, 3);
    tap(9, 4);  // a third group: refused
    EXPECT_EQ(b->waitSelectQueue.size(), 2u);
    EXPECT_TRUE(waiting->isStop());
    // The waiting groups pop only once the settle step has finished.
    step(5);
    EXPECT_EQ(b->waitSelectQueue.size(), 2u);
    ASSERT_TRUE(settle());
    EXPECT_EQ(b->getLeftStarNum(), 12 - 6);
}

TEST_F(BoardTest, MissingQueueLimitStillAcceptsTaps) {
    others.erase("wait_select_size");
    GAMEDATA::getInstance()->touch_mode = 0;
    StarMatrix* b = restoredBoard(kTall);
    tap(9, 0);
    EXPECT_EQ(b->waitSelectQueue.size(), 1u);
}

TEST_F(BoardTest, TilesVanishOneAfterAnother) {
    GAMEDATA::getInstance()->touch_mode = 0;
    restoredBoard(Layout(10, "0000000000"));
    tap(9, 0);  // a group of 100
    std::vector<Star*> group(host->board->waitSelectQueue.front().stars.begin(),
                             host->board->waitSelectQueue.front().stars.end());
    step();
    ASSERT_EQ(group.size(), 100u);
    EXPECT_FLOAT_EQ(group[0]->eliminateDelay, 0.0f);
    EXPECT_FLOAT_EQ(group[4]->eliminateDelay, 0.2f);
    EXPECT_FLOAT_EQ(group[10]->eliminateDelay, 0.5f);
    EXPECT_FLOAT_EQ(group[99]->eliminateDelay, 0.5f);
    stepSeconds(0.1f);
    EXPECT_FALSE(group[0]->isVisible());
    EXPECT_TRUE(group[4]->isVisible());
    stepSeconds(0.15f);
    EXPECT_FALSE(group[4]->isVisible());
    EXPECT_TRUE(group[10]->isVisible());
    stepSeconds(0.3f);
    EXPECT_FALSE(group[10]->isVisible());
    EXPECT_FALSE(group[99]->isVisible());
}

TEST_F(BoardTest, PointsArriveTileByTileAsLabelsLand) {
    GAMEDATA::getInstance()->touch_mode = 0;
    StarMatrix* b = restoredBoard(kTall);
    tap(6, 1);  // two 4s: 5 then 15 points
    step();
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 0);
    // Label 0 flies after 0.2 s for 0.4 s; label 1 starts 0.05 s later.
    stepSeconds(0.55f);
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 0);
    stepSeconds(0.07f);  // 0.62 s
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 5);
    stepSeconds(0.05f);  // 0.67 s
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 20);
    EXPECT_EQ(b->tileCounter, 2);
    // The labels are back in their pool, hidden and out of the scene.
    for (int v : {5, 15})
        for (auto& l : b->labelPool[v]) {
            EXPECT_FALSE(l->isVisible());
            EXPECT_EQ(l->getParent(), nullptr);
        }
}

TEST_F(BoardTest, ScoreLabelsComeFromThePoolWhichGrowsToFit) {
    GAMEDATA::getInstance()->touch_mode = 0;
    Layout rows(10, "..........");
    rows[8] = "11........";
    rows[9] = "0000000000";
    rows[7] = "00........";
    StarMatrix* b = restoredBoard(rows);
    for (int v = 5; v <= 95; v += 10) EXPECT_EQ(poolSize(b, v), 3);
    EXPECT_EQ(poolSize(b, 105), 0);
    // Twelve tiles: labels 5 ... 115; the last two are made on first use.
    rows[9] = "0000000000";
    rows[8] = "00........";
    rows[7] = "1.........";
    TearDown();
    SetUp();
    GAMEDATA::getInstance()->touch_mode = 0;
    b = restoredBoard(rows);
    tap(9, 0);
    step();
    EXPECT_EQ(poolSize(b, 105), 1);
    EXPECT_EQ(poolSize(b, 115), 1);
    std::vector<int> flying;
    for (eng::Node* child : b->getChildren())
        if (child->getLocalZOrder() == 10) flying.push_back(child->getTag());
    std::sort(flying.begin(), flying.end());
    std::vector<int> expected;
    for (int k = 0; k < 12; ++k) expected.push_back(10 * k + 5);
    EXPECT_EQ(flying, expected);
    stepSeconds(1.5f);  // the last label lands after 0.5 + 0.6 s
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 5 * 12 * 12);
}

// A label waiting for its delay is hidden but already carries its tile's
// points; a pop in that moment must take a fresh label, not steal it.
TEST_F(BoardTest, BackToBackPopsKeepEveryTilesPoints) {
    GAMEDATA::getInstance()->touch_mode = 0;
    Layout rows(10, "..........");
    rows[9] = "0011223344";
    StarMatrix* b = restoredBoard(rows);
    // Pairs with nothing above them and no column to close: each waiting
    // pair pops on the frame after the one before.
    tap(9, 8);
    tap(9, 6);
    tap(9, 4);
    step(3);
    EXPECT_TRUE(b->checkWaitQueue.empty());
    EXPECT_TRUE(b->waitSelectQueue.empty());
    stepSeconds(0.9f);
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 3 * 20);
    EXPECT_EQ(poolSize(b, 15), 3);
    // Five pairs in flight at once need five labels of each value.
    tap(9, 2);
    step();
    tap(9, 0);
    step();
    tap(9, 8);  // nothing left there
    step();
    EXPECT_EQ(b->getLeftStarNum(), 0);
    stepSeconds(0.2f);
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 3 * 20);
    stepSeconds(0.7f);
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 5 * 20);
}

TEST_F(BoardTest, SettleStartsAfterTheBaseDelayOfTheGroupSize) {
    GAMEDATA::getInstance()->touch_mode = 0;
    struct Case {
        Layout rows;
        float base;
    };
    Layout three(10, "..........");
    three[9] = "0001111111";
    three[8] = "2.........";
    Layout nine(10, "..........");
    nine[9] = "0000000002";
    nine[8] = "3.........";
    for (const Case& k : {Case{three, 0.3f}, Case{nine, 0.5f}}) {
        SCOPED_TRACE(k.base);
        TearDown();
        SetUp();
        GAMEDATA::getInstance()->touch_mode = 0;
        StarMatrix* b = restoredBoard(k.rows);
        Star* above = at(8, 0);
        eng::Vec2 start = above->getPosition();
        tap(9, 0);
        step(2);  // popped, then the settle step's moves requested and started
        ASSERT_EQ(b->checkWaitQueue.size(), 1u);
        EXPECT_EQ(b->checkWaitQueue.front().status, 1);
        for (auto& a : b->checkWaitQueue.front().actions) EXPECT_FLOAT_EQ(a.startDelay, k.base);
        stepSeconds(k.base - 0.05f);
        EXPECT_EQ(above->getPosition(), start);
        stepSeconds(0.1f);
        EXPECT_GT(above->getPositionY(), start.y);  // hopping up
        ASSERT_TRUE(settle());
        EXPECT_EQ(at(9, 0), above);
        EXPECT_EQ(above->getPosition(), b->getPositionByIndex(9, 0));
    }
}

// Popping the two bottom tiles of a column holding nothing else closes it:
// the columns to its right slide left after the falls of the same step.
TEST_F(BoardTest, ClosingAColumnSlidesTheRestAfterTheFalls) {
    GAMEDATA::getInstance()->touch_mode = 0;
    Layout rows(10, "..........");
    rows[8] = "0124030303";
    rows[9] = "1234101010";  // the only pair: the two 4s of column 3
    StarMatrix* b = restoredBoard(rows);
    tap(9, 3);
    step();
    ASSERT_EQ(b->checkWaitQueue.size(), 1u);
    const auto& actions = b->checkWaitQueue.front().actions;
    EXPECT_EQ(actions.size(), 12u);  // columns 4-9, two tiles each
    for (const auto& a : actions) {
        EXPECT_EQ(a.state, static_cast<int>(StarState::MOVE_X));
        EXPECT_FLOAT_EQ(a.startDelay, 0.2f);
        EXPECT_FLOAT_EQ(a.slideDelay, 0.1f + 0.26f);
        EXPECT_GE(a.star->col, 3);
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(colours()[8], "012030303.");
    EXPECT_EQ(colours()[9], "123101010.");
}

TEST_F(BoardTest, APopThatMovesNothingLetsTheNextGroupPopAtOnce) {
    GAMEDATA::getInstance()->touch_mode = 0;
    Layout rows(10, "..........");
    rows[9] = "1100223344";
    StarMatrix* b = restoredBoard(rows);
    tap(9, 8);  // the rightmost pair: no tile above, no column to close
    tap(9, 0);
    step();
    EXPECT_TRUE(b->checkWaitQueue.empty());
    EXPECT_EQ(b->waitSelectQueue.size(), 1u);
    step();
    EXPECT_TRUE(b->waitSelectQueue.empty());
    EXPECT_FALSE(b->checkWaitQueue.empty());  // columns 0-1 closed: a slide
}

TEST_F(BoardTest, AGroupConfirmedWhileSettlingWaitsAndThenHops) {
    GAMEDATA::getInstance()->touch_mode = 0;
    Layout rows(10, "..........");
    rows[8] = "12...4....";
    rows[9] = "0012133414";
    StarMatrix* b = restoredBoard(rows);
    tap(9, 0);  // the 0s: the 1 and 2 above fall
    step();
    ASSERT_EQ(b->checkWaitQueue.size(), 1u);
    tap(9, 5);  // the 3s, at rest elsewhere: they wait
    ASSERT_EQ(b->waitSelectQueue.size(), 1u);
    step(10);
    EXPECT_EQ(b->waitSelectQueue.size(), 1u);  // the first step is still running
    EXPECT_TRUE(at(9, 5)->isCanSelect());
    ASSERT_TRUE(stepUntil([&] { return b->waitSelectQueue.empty(); }));
    ASSERT_EQ(b->checkWaitQueue.size(), 1u);
    // The 4 above them hops down; column 6 emptied, so columns 7-9 slide.
    const auto& actions = b->checkWaitQueue.front().actions;
    ASSERT_EQ(actions.size(), 4u);
    for (const auto& a : actions) {
        EXPECT_FLOAT_EQ(a.startDelay, 0.2f);
        if (a.star->col == 5) {
            EXPECT_EQ(a.state, static_cast<int>(StarState::MOVE_Y));
        } else {
            EXPECT_EQ(a.state, static_cast<int>(StarState::MOVE_X));
            EXPECT_FLOAT_EQ(a.slideDelay, 0.36f);
        }
    }
}

TEST_F(BoardTest, GroupPoppedFeedback) {
    GAMEDATA::getInstance()->touch_mode = 0;
    struct Case {
        int n;
        const char* sound;  // combo sound, or null
    };
    for (Case k : {Case{2, nullptr}, Case{4, nullptr}, Case{5, "music/combo_1.ogg"},
                   Case{6, "music/combo_1.ogg"}, Case{7, "music/combo_2.ogg"},
                   Case{9, "music/combo_2.ogg"}, Case{10, "music/combo_3.ogg"}}) {
        SCOPED_TRACE(k.n);
        TearDown();
        SetUp();
        GAMEDATA::getInstance()->touch_mode = 0;
        Layout rows(10, "..........");
        rows[9] = std::string(static_cast<size_t>(k.n), '3') +
                  std::string(static_cast<size_t>(10 - k.n), '.');
        if (k.n < 10) rows[9][static_cast<size_t>(k.n)] = '1';
        StarMatrix* b = restoredBoard(rows);
        tap(9, 0);
        step();
        audio->clearCalls();
        float last = 0.05f * static_cast<float>(std::min(k.n - 1, 10));
        stepSeconds(last - 0.03f);
        EXPECT_TRUE(host->callsStartingWith("showLinkNum").empty());
        EXPECT_EQ(b->selectStep, 1);
        stepSeconds(0.06f);
        EXPECT_EQ(host->callsStartingWith("showLinkNum"),
                  std::vector<std::string>{"showLinkNum " + gex::int2str(k.n)});
        EXPECT_EQ(b->selectStep, 0);
        EXPECT_EQ(taskLog(), std::vector<std::string>{"1 3 " + gex::int2str(k.n)});
        auto effects = audio->callsOf("playEffect");
        bool pop = false, combo = false;
        for (auto& e : effects) {
            pop |= e.find("music/glimmerfall.mp3") != std::string::npos;
            combo |= k.sound && e.find(k.sound) != std::string::npos;
            if (!k.sound) {
                EXPECT_EQ(e.find("combo"), std::string::npos) << e;
            }
        }
        EXPECT_TRUE(pop);
        EXPECT_EQ(combo, k.sound != nullptr);
        // A big group plays the combo action on one of the four banners.
        int playing = 0;
        for (auto& banner : b->comboSprites) playing += banner->getNumberOfRunningActions() > 0;
        EXPECT_EQ(playing, k.sound ? 1 : 0);
    }
}

TEST_F(BoardTest, CrossingTheGoalShowsTheStageClearWithFireworks) {
    GAMEDATA::getInstance()->touch_mode = 0;
    GAMEDATA::getInstance()->cur_score = 990;  // goal 1000
    StarMatrix* b = restoredBoard(kTall);
    EXPECT_FALSE(b->passSprite->isVisible());
    tap(6, 1);  // 5 + 15 points: the second label crosses
    step();
    stepSeconds(0.62f);
    EXPECT_FALSE(b->passSprite->isVisible());
    audio->clearCalls();
    // The stage-clear layout's banner joins the marker on the board.
    auto atMarkerLevel = [&] {
        int n = 0;
        for (eng::Node* child : b->getChildren()) n += child->getLocalZOrder() == 11;
        return n;
    };
    EXPECT_EQ(atMarkerLevel(), 1);
    stepSeconds(0.05f);
    EXPECT_TRUE(b->passSprite->isVisible());
    EXPECT_EQ(atMarkerLevel(), 2);
    EXPECT_EQ(GAMEDATA::getInstance()->cur_score, 1010);
    stepSeconds(1.52f);
    std::vector<eng::Vec2> fireworks;
    for (eng::Node* child : b->getChildren())
        if (child->getLocalZOrder() == -1) fireworks.push_back(child->getPosition());
    EXPECT_EQ(fireworks, std::vector<eng::Vec2>{eng::Vec2(200, 600)});
    auto count = [&](const char* s) {
        int n = 0;
        for (auto& e : audio->callsOf("playEffect")) n += e.find(s) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("fireworks_01"), 1);
    EXPECT_EQ(count("fireworks_02"), 0);
    stepSeconds(0.5f);
    EXPECT_EQ(count("fireworks_02"), 1);
    stepSeconds(0.5f);
    EXPECT_EQ(count("fireworks_03"), 1);
}
