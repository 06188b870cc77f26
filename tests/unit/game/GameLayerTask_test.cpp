// Daily-task progress rules, applied to the stored tasks by kind.
#include <gtest/gtest.h>

#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "game/GameLayer.h"

namespace {

class TaskProgress : public ::testing::Test {
protected:
    // The stored tasks live in a singleton shared by the whole test program, so they are reset on
    // both sides of each test.
    void SetUp() override { GAMEDATA::getInstance()->init(); }
    void TearDown() override { GAMEDATA::getInstance()->init(); }
    // Progress is set on the stored task, after the map has taken the description, so each case
    // starts from exactly the given number.
    static void setTask(int key, int main, int sub, int completed) {
        taskContent t;
        t.main = main;
        t.sub = sub;
        t.count = 10;
        GAMEDATA::getInstance()->setMapTaskByKey(key, t);
        GAMEDATA::getInstance()->getMapTaskByKey(key)->completed = completed;
    }
    static int progress(int key) {
        return GAMEDATA::getInstance()->getMapTaskByKey(key)->completed;
    }
};

// The stored sub picks the rule within a kind. Pops add b when a equals sub: 4 + 6 = 10. Levels
// passed add one whatever level is reported, 2 to 3, while the highest level keeps the larger of
// old and new. A progress of -1 means the award was taken and must survive further reports.
TEST_F(TaskProgress, EachKindFollowsItsRule) {
    struct Case {
        const char* what;
        int main, sub, before;  // the stored task
        int type, a, b;         // the progress reported
        int after;
    };
    const Case cases[] = {
        {"pops of the task's colour", 1, 3, 4, 1, 3, 6, 10},
        {"pops of another colour", 1, 3, 4, 1, 2, 6, 4},
        {"pops after the award was taken", 1, 3, -1, 1, 3, 6, -1},
        {"levels passed", 2, 0, 2, 2, -1, 7, 3},
        {"levels passed, award taken", 2, 0, -1, 2, -1, 7, -1},
        {"highest level, reached lower", 2, 1, 3, 2, -1, 2, 3},
        {"highest level, reached higher", 2, 1, 3, 2, -1, 5, 5},
        {"highest level, award taken", 2, 1, -1, 2, -1, 5, -1},
        {"purchases", 4, 1, 0, 4, 1, 1, 1},
        {"hammer uses", 5, 1, 2, 5, 1, 1, 3},
        {"rearrangements, hammer used", 5, 2, 2, 5, 1, 1, 2},
        {"another kind's report", 1, 0, 0, 5, 0, 1, 0},
        {"kind 3 never counts", 3, 0, 0, 3, 0, 1, 0},
    };
    for (const Case& c : cases) {
        setTask(1, c.main, c.sub, c.before);
        GameLayer::updateTask(c.type, c.a, c.b, nullptr);
        EXPECT_EQ(progress(1), c.after) << c.what;
    }
}

// Tasks 1 and 2 share kind and colour, so one report of 3 raises both, 0 to 3 and 5 to 8. Task 3
// wants colour 4 and stays at 0.
TEST_F(TaskProgress, AppliesToEveryStoredTaskOfTheKind) {
    setTask(1, 1, 0, 0);
    setTask(2, 1, 0, 5);
    setTask(3, 1, 4, 0);
    GameLayer::updateTask(1, 0, 3, nullptr);
    EXPECT_EQ(progress(1), 3);
    EXPECT_EQ(progress(2), 8);
    EXPECT_EQ(progress(3), 0);
}

// A report must cope with an empty task map and must not create an entry in it.
TEST_F(TaskProgress, NoTasksNoProgress) {
    GAMEDATA::getInstance()->clearMapTask();
    GameLayer::updateTask(1, 0, 3, nullptr);
    EXPECT_FALSE(GAMEDATA::getInstance()->isHaveTask());
}

}  // namespace
