// The two tool buttons and the counts they spend, and daily-task progress
// from pops, passed levels and tools.
#include <string>

#include "GamePlay.h"
#include "data/Config.h"
#include "engine/storage/SettingsStore.h"

namespace {

class Tools : public GamePlay {
protected:
    static eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
    bool notEnoughShown() const {
        return isShown(game()->getLinkLabel()) &&
               game()->getLinkLabel()->getString() == "Not enough!";
    }
};

TEST_F(Tools, TheRearrangementSpendsOneAndIsRefusedWhenNoneAreLeft) {
    startNewGame();
    if (HasFatalFailure()) return;
    store().setInt("newResetNum", 1);
    stepFrame();
    EXPECT_EQ(hud("_resetNum"), "1");

    pressHud("_item_reset");
    EXPECT_EQ(store().getInt("newResetNum", -1), 0);
    EXPECT_EQ(hud("_resetNum"), "0");
    EXPECT_EQ(board()->state, MatrixState::REARRANGE);
    // Pressed again during the reshuffle: nothing, not even the message.
    pressHud("_item_reset");
    EXPECT_FALSE(notEnoughShown());
    EXPECT_EQ(store().getInt("newResetNum", -1), 0);

    waitForPlay();
    const std::string tiles = boardText();
    pressHud("_item_reset");
    play(0.25f);
    EXPECT_TRUE(notEnoughShown());
    EXPECT_EQ(store().getInt("newResetNum", -1), 0);
    EXPECT_EQ(board()->state, MatrixState::RUNNING);
    EXPECT_EQ(boardText(), tiles);
    play(0.6f);
    EXPECT_FALSE(isShown(game()->getLinkLabel()));
}

TEST_F(Tools, TheHammerPressedTwiceIsDisarmedAndCostsNothing) {
    startNewGame();
    if (HasFatalFailure()) return;
    ASSERT_EQ(store().getInt("newHammerNum", 0), 5);
    pressHud("_item_hammer");
    EXPECT_EQ(data()->hammerStep, 1);
    EXPECT_EQ(board()->state, MatrixState::HAMMER);
    pressHud("_item_hammer");
    EXPECT_EQ(data()->hammerStep, 0);
    EXPECT_EQ(board()->state, MatrixState::RUNNING);
    EXPECT_EQ(store().getInt("newHammerNum", 0), 5);
    EXPECT_EQ(hud("_hammerNum"), "5");
}

TEST_F(Tools, TheHammerWithNoneLeftShowsTheMessage) {
    startNewGame();
    if (HasFatalFailure()) return;
    store().setInt("newHammerNum", 0);
    pressHud("_item_hammer");
    play(0.25f);
    EXPECT_TRUE(notEnoughShown());
    EXPECT_EQ(data()->hammerStep, 0);
    EXPECT_EQ(board()->state, MatrixState::RUNNING);
    EXPECT_EQ(hud("_hammerNum"), "0");
}

TEST_F(Tools, TasksAdvanceWithPopsToolsAndLevels) {
    startNewGame();
    if (HasFatalFailure()) return;
    const Group g = groups()[0];
    auto task = [](int main, int sub) {
        taskContent t;
        t.main = main;
        t.sub = sub;
        t.dec = "test";
        t.award_type = "LuckyStar";
        t.award_num = 1;
        t.count = 1000;
        return t;
    };
    data()->setMapTaskByKey(1, task(1, g.color));  // pop tiles of the group's colour
    data()->setMapTaskByKey(2, task(5, 2));        // rearrangements
    data()->setMapTaskByKey(3, task(2, 0));        // levels passed

    pop(g);
    if (HasFatalFailure()) return;
    play(1.0f);  // the group counts once its last tile has vanished
    EXPECT_EQ(data()->getMapTaskByKey(1)->completed, g.size);
    EXPECT_EQ(data()->getMapTaskByKey(2)->completed, 0);

    pressHud("_item_reset");
    EXPECT_EQ(data()->getMapTaskByKey(2)->completed, 1);
    waitForPlay();

    // A task whose award was taken counts no more.
    data()->getMapTaskByKey(2)->completed = -1;
    pressHud("_item_reset");
    EXPECT_EQ(data()->getMapTaskByKey(2)->completed, -1);
    waitForPlay();

    // The reshuffled board decides nothing here: the running score already
    // meets the goal, as after a strong earlier level, so the level passes
    // whatever is left to pop.
    data()->setCurScore(Config::getInstance()->getVecGoalScore(data()->cur_level));
    ASSERT_EQ(playLevel(Policy::Careful), Outcome::Passed);
    EXPECT_EQ(data()->getMapTaskByKey(3)->completed, 1);
    EXPECT_GE(data()->getMapTaskByKey(1)->completed, g.size);
}

TEST_F(Tools, TheHammerOnATileSpendsOneAndCountsTheToolTask) {
    startNewGame();
    if (HasFatalFailure()) return;
    taskContent t;
    t.main = 5;
    t.sub = 1;
    t.count = 10;
    data()->setMapTaskByKey(1, t);
    pressHud("_item_hammer");
    const std::string tiles = boardText();
    // The first tap picks the tile (unless it is the suggested one), the
    // second one on it strikes.
    tapCell(9, 0);
    play(0.2f);
    if (store().getInt("newHammerNum", 0) == 5) tapCell(9, 0);
    ASSERT_TRUE(playUntil([&] { return store().getInt("newHammerNum", 0) == 4; }, 5))
        << "the hammer was not used";
    ASSERT_TRUE(playUntil([this] { return inPlay(); }, 10));
    EXPECT_EQ(hud("_hammerNum"), "4");
    EXPECT_NE(boardText(), tiles);
    EXPECT_EQ(data()->getMapTaskByKey(1)->completed, 1);
}

}  // namespace
