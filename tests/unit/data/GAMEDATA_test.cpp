/*
 * Checks the game's shared state object: its starting values, the score, level and touch-mode
 * setters, the task map and the list of used layouts. The tests work on the one instance from
 * getInstance(), so the fixture calls init() around each of them to keep values from leaking into
 * the next. The task tests follow an entry from a taskContent given to setMapTaskByKey, through
 * progress written straight into the stored taskData, to the -1 that marks it as collected.
 */
#include "data/GAMEDATA.h"

#include <gtest/gtest.h>

#include "board/Star.h"
#include "data/Config.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

class GamedataTest : public ::testing::Test {
protected:
    void SetUp() override { gd->init(); }
    // Resets on the way out as well: the instance outlives the fixture, and a later test in the
    // same process could otherwise meet a filled taskMap or a grid still holding tiles.
    void TearDown() override { gd->init(); }
    GAMEDATA* gd = GAMEDATA::getInstance();
};

// Builds a task to offer. The default award and the fixed description are what the progress test
// expects back for key 1, so changing them here breaks its checks.
taskContent candidate(int main, int sub, int count, const char* type = "Hammer", int num = 2) {
    taskContent c;
    c.main = main;
    c.sub = sub;
    c.dec = "pop tiles";
    c.award_type = type;
    c.award_num = num;
    c.count = count;
    return c;
}

}  // namespace

TEST_F(GamedataTest, StartValues) {
    EXPECT_EQ(GAMEDATA::getInstance(), gd);
    EXPECT_EQ(gd->cur_level, 0);
    EXPECT_EQ(gd->histroy, 0);
    EXPECT_EQ(gd->cur_score, 0);
    EXPECT_EQ(gd->cur_start_score, 0);
    EXPECT_FALSE(gd->can_continue);
    EXPECT_EQ(gd->touch_mode, 1);
    // The same text form without leading zeros that TimeUtil writes and countDays reads.
    EXPECT_EQ(gd->last_time, "2015-1-1 12:0:0");
    EXPECT_TRUE(gd->today_load_award);
    EXPECT_TRUE(gd->today_task);
    EXPECT_EQ(gd->get_loadawrad, 0);
    EXPECT_EQ(gd->num_lucy_star, 0);
    EXPECT_EQ(gd->num_reset, 0);
    EXPECT_EQ(gd->num_hammer, 0);
    EXPECT_FALSE(gd->has_Resetted);
    EXPECT_EQ(gd->hammerStep, 0);
    EXPECT_EQ(gd->matrix_state, 0);
    EXPECT_EQ(gd->left_star_sum, 0);
    EXPECT_EQ(gd->cur_new_step, -1);
    EXPECT_FALSE(gd->new_gift);
    EXPECT_TRUE(gd->haveReadLevels.empty());
    EXPECT_TRUE(gd->taskMap.empty());
    EXPECT_EQ(gd->curScreen, GAMEDATA::SCREEN_NONE);
    EXPECT_EQ(gd->lastScreen, GAMEDATA::SCREEN_NONE);
    for (const auto& row : gd->stars) {
        for (const auto& cell : row) EXPECT_EQ(cell.get(), nullptr);
    }
}

TEST_F(GamedataTest, ScreenIdsHaveTheirFixedNumbers) {
    // Pinning the numbers catches an enumerator that is inserted or moved, which would shift those
    // after it that have no value of their own.
    EXPECT_EQ(GAMEDATA::SCREEN_NONE, 0);
    EXPECT_EQ(GAMEDATA::SCREEN_MENU, 4);
    EXPECT_EQ(GAMEDATA::SCREEN_HELP, 6);
    EXPECT_EQ(GAMEDATA::SCREEN_TASK, 7);
    EXPECT_EQ(GAMEDATA::SCREEN_PAUSE, 9);
    EXPECT_EQ(GAMEDATA::SCREEN_GAME_OVER, 11);
    EXPECT_EQ(GAMEDATA::SCREEN_GAME, 12);
}

TEST_F(GamedataTest, InitLetsGoOfTheGridsTiles) {
    // The pool stays open until the test ends, so its releases cannot fall between the two count
    // readings, and the drop of one is init()'s alone.
    eng::AutoreleasePool pool;
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("image/newPic.plist");
    Star* star = Star::create(Star::StarColor(2));
    ASSERT_NE(star, nullptr);
    star->retain();  // watch it
    gd->stars[3][4] = star;
    // Read after the grid took its reference, so init() must lower it by exactly one. The test's
    // own retain() keeps the tile alive for the second reading, and the release() at the end pairs
    // with it.
    const unsigned held = star->getReferenceCount();
    gd->init();
    EXPECT_EQ(gd->stars[3][4].get(), nullptr);
    EXPECT_EQ(star->getReferenceCount(), held - 1);
    star->release();
}

TEST_F(GamedataTest, ScoreLevelAndTouchMode) {
    // histroy holds the highest score seen: 100 leaves 250 alone, 300 raises it, and going back to
    // 0 keeps 300.
    gd->histroy = 250;
    gd->setCurScore(100);
    EXPECT_EQ(gd->cur_score, 100);
    EXPECT_EQ(gd->histroy, 250);
    gd->setCurScore(300);
    EXPECT_EQ(gd->histroy, 300);
    gd->setCurScore(0);
    EXPECT_EQ(gd->histroy, 300);

    // A negative level is ignored, so -1 leaves 7 in place, while 0 is accepted.
    gd->setCurLevel(7);
    gd->setCurLevel(-1);
    EXPECT_EQ(gd->cur_level, 7);
    gd->setCurLevel(0);
    EXPECT_EQ(gd->cur_level, 0);

    // Of the numbers tried only 0 gives mode 0; the others, the negative one too, become 1.
    const std::pair<int, int> modes[] = {{0, 0}, {1, 1}, {2, 1}, {-3, 1}};
    for (auto [mode, expected] : modes) {
        gd->setPopMode(mode);
        EXPECT_EQ(gd->touch_mode, expected) << mode;
    }
}

TEST_F(GamedataTest, TaskProgressCompletionAndCollection) {
    // Lookups on an empty map must not create an entry, as std::map's operator[] would; the
    // isHaveTask() closing this block would then turn true.
    EXPECT_FALSE(gd->isHaveTask());
    EXPECT_EQ(gd->getMapTaskByKey(1), nullptr);
    EXPECT_FALSE(gd->getMapTaskIsCompletedByKey(1));
    EXPECT_FALSE(gd->getMapTaskIsGettedByKey(1));
    EXPECT_FALSE(gd->getMapTaskAward(1).has_value());
    gd->setMapTaskCompletedbyKey(1);  // absent: nothing happens
    EXPECT_FALSE(gd->isHaveTask());

    gd->setMapTaskByKey(1, candidate(3, 2, 5));
    gd->setMapTaskByKey(2, candidate(4, 0, 1, "Reset", 1));
    gd->setMapTaskByKey(3, candidate(5, 9, 10, "LuckyStar", 30));
    ASSERT_TRUE(gd->isHaveTask());
    // t points at the stored entry itself, so writing t->completed changes what the key methods
    // answer, and their changes show through t.
    GAMEDATA::taskData* t = gd->getMapTaskByKey(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->main, 3);
    EXPECT_EQ(t->sub, 2);
    EXPECT_EQ(t->dec, "pop tiles");
    EXPECT_EQ(t->award_type, "Hammer");
    EXPECT_EQ(t->award_num, 2);
    EXPECT_EQ(t->count, 5);
    EXPECT_EQ(t->completed, 0);
    EXPECT_EQ(gd->getMapTaskByKey(4), nullptr);  // never grows the map
    EXPECT_EQ(gd->taskMap.size(), 3u);

    t->completed = 4;
    EXPECT_FALSE(gd->getMapTaskIsCompletedByKey(1));
    t->completed = 5;
    EXPECT_TRUE(gd->getMapTaskIsCompletedByKey(1));
    EXPECT_FALSE(gd->getMapTaskIsGettedByKey(1));
    auto award = gd->getMapTaskAward(1);
    ASSERT_TRUE(award.has_value());
    EXPECT_EQ(award->award_type, "Hammer");
    EXPECT_EQ(award->award_num, 2);

    // -1 marks the award as collected. The task then no longer reads as completed, so the two
    // states exclude each other.
    gd->setMapTaskCompletedbyKey(1);
    EXPECT_EQ(t->completed, -1);
    EXPECT_TRUE(gd->getMapTaskIsGettedByKey(1));
    EXPECT_FALSE(gd->getMapTaskIsCompletedByKey(1));

    // Overwriting a task starts its progress again.
    gd->setMapTaskByKey(1, candidate(6, 1, 2));
    EXPECT_EQ(gd->getMapTaskByKey(1)->completed, 0);
    EXPECT_EQ(gd->getMapTaskByKey(1)->main, 6);

    gd->clearMapTask();
    EXPECT_FALSE(gd->isHaveTask());
}

TEST_F(GamedataTest, CheckMapTaskComparesTheKindOnly) {
    gd->setMapTaskByKey(1, candidate(3, 2, 5));
    gd->setMapTaskByKey(2, candidate(4, 0, 5));
    // The answer is true when no stored task has the same main. Here main 3 is taken although sub
    // and count differ, while main 5 passes although it shares sub 2 and count 5 with task 1.
    EXPECT_FALSE(gd->checkMapTaskByKey(candidate(3, 7, 1)));
    EXPECT_FALSE(gd->checkMapTaskByKey(candidate(4, 0, 5)));
    EXPECT_TRUE(gd->checkMapTaskByKey(candidate(5, 2, 5)));
    gd->clearMapTask();
    EXPECT_TRUE(gd->checkMapTaskByKey(candidate(3, 2, 5)));
}

TEST_F(GamedataTest, PlaceholderTasksCountAsCompleted) {
    gd->initTaskData();
    ASSERT_EQ(gd->taskMap.size(), 3u);
    for (int key = 1; key <= 3; ++key) {
        const GAMEDATA::taskData* t = gd->getMapTaskByKey(key);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->main, 0);
        EXPECT_EQ(t->sub, 0);
        EXPECT_EQ(t->dec, "");
        EXPECT_EQ(t->award_type, "LuckyStar");
        EXPECT_EQ(t->award_num, 0);
        EXPECT_EQ(t->count, 0);
        EXPECT_EQ(t->completed, 0);
        // With count 0 and completed 0 the goal is already met, so a placeholder reads as
        // completed without progress.
        EXPECT_TRUE(gd->getMapTaskIsCompletedByKey(key));
    }
}

TEST_F(GamedataTest, UsedLayoutsKeepTheirOrder) {
    EXPECT_FALSE(gd->isHaveReadLevel());
    EXPECT_FALSE(gd->isInHaveReadLevel(0));
    gd->addToHaveReadLevel(4);
    gd->addToHaveReadLevel(0);
    gd->addToHaveReadLevel(9);
    EXPECT_TRUE(gd->isHaveReadLevel());
    EXPECT_TRUE(gd->isInHaveReadLevel(0));
    EXPECT_FALSE(gd->isInHaveReadLevel(5));
    // Reading goes by position in the order of adding: 4, 0, 9. Positions outside the list, here 3
    // and -1, give -1.
    EXPECT_EQ(gd->getLevelFromHaveReadList(0), 4);
    EXPECT_EQ(gd->getLevelFromHaveReadList(2), 9);
    EXPECT_EQ(gd->getLevelFromHaveReadList(3), -1);
    EXPECT_EQ(gd->getLevelFromHaveReadList(-1), -1);
    gd->clearHaveReadLevelList();
    EXPECT_FALSE(gd->isHaveReadLevel());
}
