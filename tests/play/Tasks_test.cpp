// The daily tasks as a player meets them: drawn five seconds after the
// first menu of a run, counted on the menu's badge, collected and redrawn in
// the task dialog, and kept across a relaunch.
#include <set>
#include <string>

#include "data/GAMEDATA.h"
#include "data/TimeUtil.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "game/GameScene.h"
#include "gex/ExNode.h"
#include "gex/Utils.h"
#include "meta/MenuLayer.h"
#include "meta/MenuScene.h"
#include "meta/TaskLayer.h"
#include "support/PlayFixture.h"

namespace {

// Follows the daily tasks from their timed draw through the menu's badge and the task dialog to
// the next run. The tests move time in two ways: play() runs frames, which the five-second wait
// counts, while the clock is advanced by hand to change the date or the draw's seed. The game's
// data singleton is the shared state: tests read or alter taskMap there and then check what the
// menu and dialog show. MenuLayer::isInitDate stays true while the day check is still due in this
// process and turns false once it has run. Tests that need drawn tasks first play 5.5 seconds to
// get past the wait.
class TasksPlay : public PlayFixture {
protected:
    GAMEDATA* data() const { return GAMEDATA::getInstance(); }
    // Handles both label classes used by these screens. Any other node records a failure and
    // yields an empty string, so the calling test carries on to its next check.
    std::string label(const std::map<std::string, gex::EditorWidget>& ui, const std::string& name) {
        eng::Node* node = nodeIn(ui, name);
        if (auto* bm = dynamic_cast<eng::LabelBMFont*>(node)) return bm->getString();
        if (auto* atlas = dynamic_cast<eng::LabelAtlas*>(node)) return atlas->getString();
        ADD_FAILURE() << name << " is not a label";
        return std::string();
    }
    // Builds the widget name from the task's number, so 1 gives "_btn_get01"; the fixed zero suits
    // the single-digit numbers 1 to 3.
    gex::ExNode* getButton(TaskLayer* tasks, int i) {
        return dynamic_cast<gex::ExNode*>(nodeIn(tasks->getUiMap(), "_btn_get0" + gex::int2str(i)));
    }
    // Equal kinds collapse in the set, so a size of 3 for three tasks proves that no two share a
    // kind.
    std::set<int> kinds() {
        std::set<int> out;
        for (auto& [key, task] : data()->taskMap) out.insert(task.main);
        return out;
    }
    // Whether the badge (the red dot and its number) is shown, and its text.
    bool badgeShown(std::string* text = nullptr) {
        MenuLayer* menu = find<MenuLayer>();
        if (!menu) return false;
        eng::Node* red = nodeIn(menu->getUiMap(), "_red");
        eng::Node* count = nodeIn(menu->getUiMap(), "_task_completed");
        // The dot and its number must be shown or hidden together; a mismatch is recorded here,
        // whichever test asked.
        EXPECT_EQ(red && red->isVisible(), count && count->isVisible());
        if (text) *text = label(menu->getUiMap(), "_task_completed");
        return red && red->isVisible();
    }
    // Returns null when there is no menu or no dialog opened, which callers assert on. The short
    // play lets the dialog run a few frames before its labels are read.
    TaskLayer* openTasks() {
        MenuLayer* menu = find<MenuLayer>();
        if (!menu) return nullptr;
        press(menu->getUiMap(), "_menu_quest");
        TaskLayer* tasks = find<TaskLayer>();
        if (tasks) play(0.1f);
        return tasks;
    }
};

TEST_F(TasksPlay, AreDrawnFiveSecondsAfterTheFirstMenuAndSaved) {
    EXPECT_EQ(data()->last_time, "2015-1-1 12:0:0");
    // 4.9 seconds here and 0.2 more below bracket the five-second mark: nothing is drawn at 4.9,
    // and the tasks are there at 5.1.
    play(4.9f);
    EXPECT_FALSE(data()->isHaveTask()) << "drawn before five seconds";
    EXPECT_TRUE(MenuLayer::isInitDate);
    play(0.2f);
    ASSERT_TRUE(data()->isHaveTask());
    EXPECT_FALSE(MenuLayer::isInitDate);
    EXPECT_FALSE(data()->today_task);
    EXPECT_EQ(data()->taskMap.size(), 3u);
    EXPECT_EQ(kinds().size(), 3u) << "the three tasks must be of three kinds";
    // Zero days apart means that the draw moved last_time from its 2015 starting value to the
    // current day.
    EXPECT_EQ(TimeUtil::countDays(data()->last_time, nowText()), 0);
    // The whole saved text is kept, so a redraw, a changed date or lost progress after the
    // relaunch would all show as a difference.
    const std::string drawn = data()->toJsonText();

    // The draw was saved at once: a run killed now keeps it, and the same
    // day's next run draws nothing new.
    relaunch();
    EXPECT_EQ(data()->toJsonText(), drawn);
    play(5.5f);
    EXPECT_FALSE(MenuLayer::isInitDate);
    EXPECT_EQ(data()->toJsonText(), drawn);
}

TEST_F(TasksPlay, AMenuLeftEarlyLeavesTheResetToTheNextMenu) {
    play(2.0f);
    MenuLayer* menu = find<MenuLayer>();
    ASSERT_NE(menu, nullptr);
    press(menu->getUiMap(), "_btn_start");
    ASSERT_NE(dynamic_cast<GameScene*>(scene()), nullptr);
    // With the 2 seconds on the menu this makes 8, well past the wait, yet the check stays due
    // because no menu is up to run it.
    play(6.0f);
    EXPECT_TRUE(MenuLayer::isInitDate) << "the reset ran without a menu";

    director()->replaceScene(MenuScene::create());  // back to the menu, as the pause screen does
    // The new menu waits its full five seconds again; the 2 seconds spent on the first one do not
    // count toward it.
    play(4.9f);
    EXPECT_FALSE(data()->isHaveTask());
    play(0.2f);
    EXPECT_TRUE(data()->isHaveTask());
    EXPECT_FALSE(MenuLayer::isInitDate);
}

TEST_F(TasksPlay, ADayChangeIsNoticedAtTheNextStartOnly) {
    play(5.5f);
    ASSERT_TRUE(data()->isHaveTask());
    const std::string firstDay = data()->last_time;

    // The date moves on a full day, but isInitDate is already false in this process, so even a new
    // menu played past five seconds leaves last_time alone.
    clock.advanceSeconds(24 * 3600);
    director()->replaceScene(MenuScene::create());
    play(5.5f);
    EXPECT_EQ(data()->last_time, firstDay) << "a second check ran in the same process";

    // A new process owes the day check again, so this run finds the change and draws for the new
    // day.
    relaunch();
    play(5.5f);
    EXPECT_EQ(TimeUtil::countDays(data()->last_time, firstDay), 1);
    EXPECT_FALSE(data()->today_task);
    EXPECT_EQ(data()->taskMap.size(), 3u);
}

TEST_F(TasksPlay, ACompletedTaskShowsOnTheBadgeAndIsCollectedOnce) {
    play(5.5f);
    ASSERT_EQ(data()->taskMap.size(), 3u);
    EXPECT_FALSE(badgeShown());

    // Play reached task 1's target (the game screen counts; here it is set).
    GAMEDATA::taskData& task = data()->taskMap[1];
    // A task is complete when its progress equals its target.
    task.completed = task.count;
    // The badge follows the data with a delay, so just over a second is played before it is read,
    // here and again after collecting.
    play(1.1f);
    std::string count;
    EXPECT_TRUE(badgeShown(&count));
    EXPECT_EQ(count, "1");

    TaskLayer* tasks = openTasks();
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(tasks->getLocalZOrder(), MenuLayer::kZTask);
    EXPECT_EQ(data()->curScreen, GAMEDATA::SCREEN_TASK);
    const auto& ui = tasks->getUiMap();
    EXPECT_EQ(label(ui, "_text01"), task.dec);
    EXPECT_EQ(label(ui, "_percent01"), gex::int2str(task.count) + "/" + gex::int2str(task.count));
    EXPECT_EQ(label(ui, "_xx_01"), ":" + gex::int2str(task.award_num));
    EXPECT_EQ(label(ui, "_percent02"), "0/" + gex::int2str(data()->taskMap[2].count));
    EXPECT_TRUE(getButton(tasks, 1)->touchAble);
    EXPECT_FALSE(getButton(tasks, 2)->touchAble);
    EXPECT_FALSE(getButton(tasks, 3)->touchAble);

    const std::string type = task.award_type;
    // Holds the address of the counter this award feeds, so the same one can be read before and
    // after the press. Award types other than "Hammer" and "Reset" go to the star count.
    int* counter = type == "Hammer"  ? &data()->num_hammer
                   : type == "Reset" ? &data()->num_reset
                                     : &data()->num_lucy_star;
    const int before = *counter;
    press(ui, "_btn_get01");
    EXPECT_EQ(*counter, before + task.award_num) << type;
    // -1 marks a collected task, apart from progress, which starts at 0. That keeps it from
    // counting as complete again on the badge or at the button.
    EXPECT_EQ(task.completed, -1);
    EXPECT_FALSE(getButton(tasks, 1)->touchAble);
    press(ui, "_btn_get01");
    EXPECT_EQ(*counter, before + task.award_num) << "collected twice";

    press(ui, "_btn_know");
    EXPECT_EQ(find<TaskLayer>(), nullptr);
    play(1.1f);
    EXPECT_FALSE(badgeShown());

    // Reopened, the collected task reads count/count and stays inert.
    tasks = openTasks();
    ASSERT_NE(tasks, nullptr);
    // The stored progress is -1 by now, so the label has to show the target in its place.
    EXPECT_EQ(label(tasks->getUiMap(), "_percent01"),
              gex::int2str(task.count) + "/" + gex::int2str(task.count));
    EXPECT_FALSE(getButton(tasks, 1)->touchAble);
}

TEST_F(TasksPlay, RefreshDrawsThreeNewTasksWithNoProgress) {
    play(5.5f);
    ASSERT_EQ(data()->taskMap.size(), 3u);
    // Completing task 2 before the dialog opens gives the refresh some progress and a live button
    // to clear.
    data()->taskMap[2].completed = data()->taskMap[2].count;
    TaskLayer* tasks = openTasks();
    ASSERT_NE(tasks, nullptr);
    ASSERT_TRUE(getButton(tasks, 2)->touchAble);

    clock.advanceSeconds(7);  // the draw is seeded with the time in seconds
    press(tasks->getUiMap(), "_btn_refresh");
    ASSERT_EQ(data()->taskMap.size(), 3u);
    EXPECT_EQ(kinds().size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        // Looked up again after the refresh, so the labels are compared with the newly drawn
        // tasks.
        const GAMEDATA::taskData& t = data()->taskMap[i];
        EXPECT_EQ(t.completed, 0);
        EXPECT_EQ(label(tasks->getUiMap(), "_percent0" + gex::int2str(i)),
                  "0/" + gex::int2str(t.count));
        EXPECT_EQ(label(tasks->getUiMap(), "_text0" + gex::int2str(i)), t.dec);
        // After a refresh the award label holds the bare number, while a freshly opened dialog
        // puts a colon in front of it.
        EXPECT_EQ(label(tasks->getUiMap(), "_xx_0" + gex::int2str(i)), gex::int2str(t.award_num));
        EXPECT_FALSE(getButton(tasks, i)->touchAble);
    }
}

TEST_F(TasksPlay, TheTaskButtonDrawsTasksWhenThereAreNone) {
    // One second is short of the timed draw, so the tasks found below can only come from pressing
    // the task button.
    play(1.0f);
    ASSERT_FALSE(data()->isHaveTask());
    TaskLayer* tasks = openTasks();
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(data()->taskMap.size(), 3u);
    EXPECT_FALSE(data()->today_task);
}

}  // namespace
