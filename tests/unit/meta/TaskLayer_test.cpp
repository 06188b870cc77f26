// The daily tasks' draw, badge count and awards on small task pools.
#include "meta/TaskLayer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "engine/base/Clock.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "gex/AudioMgr.h"
#include "gex/ConfigMgr.h"

namespace {

// Ends in a slash because loadPool() appends the pool's name directly.
const std::string kPools = GLEAMDROP_SOURCE_DIR "/tests/fixtures/meta/";

// The draw works on process-wide singletons, so the fixture gives each test a fresh in-memory
// store and fresh game data, and puts the shared state back afterwards.
class TaskDraw : public ::testing::Test {
protected:
    void SetUp() override {
        eng::SettingsStore::getInstance().open(std::make_unique<eng::MemorySettingsBackend>());
        GAMEDATA::getInstance()->init();
    }
    // These objects outlive the test: without this, a later one would go on with the small pool
    // and the fixture folder as asset root.
    void TearDown() override {
        Config::getInstance()->reset();
        gex::ConfigMgr::purgeConfigMgr();
        gex::AudioMgr::purgeAudioMgr();
        GAMEDATA::getInstance()->init();
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    }
    // The order matters: what was read from the previous root is dropped first, then the root
    // changes, and initLoading() comes last so that it reads the new pool.
    void loadPool(const std::string& name) {
        Config::getInstance()->reset();
        gex::ConfigMgr::purgeConfigMgr();
        eng::FileUtils::getInstance().setAssetRoot(kPools + name);
        Config::getInstance()->initLoading();
    }
    GAMEDATA* data() const { return GAMEDATA::getInstance(); }
    // A multiset keeps duplicates, so a kind drawn twice makes the comparison fail.
    std::multiset<int> kinds() const {
        std::multiset<int> out;
        for (auto& [key, task] : data()->taskMap) out.insert(task.main);
        return out;
    }
};

TEST_F(TaskDraw, EveryDrawTakesOneTaskOfEachKind) {
    loadPool("kinds1125");
    eng::ManualClock clock(1457000000000);
    eng::ScopedClock guard(clock);
    std::set<std::string> firsts;
    for (int run = 0; run < 40; ++run) {
        // Draws within one second are equal, so without this step all 40 runs would repeat the
        // first one.
        clock.advanceSeconds(1);
        data()->taskMap[1].completed = 9;  // stale progress must not survive
        TaskLayer::getRandom3Task();
        ASSERT_EQ(kinds(), (std::multiset<int>{1, 2, 5})) << "run " << run;
        for (int key = 1; key <= 3; ++key) {
            ASSERT_EQ(data()->taskMap.count(key), 1u);
            EXPECT_EQ(data()->taskMap[key].completed, 0);
        }
        EXPECT_FALSE(data()->today_task);
        firsts.insert(data()->taskMap[1].dec);
    }
    EXPECT_GT(firsts.size(), 1u) << "the order of the kinds never changed";
}

TEST_F(TaskDraw, TheSameSecondGivesTheSameDraw) {
    loadPool("kinds1125");
    eng::ManualClock clock(1457000000000);
    eng::ScopedClock guard(clock);
    TaskLayer::getRandom3Task();
    const auto first = data()->taskMap;
    // The start time is a whole second, so 400 ms later is still the same second. The first draw
    // was copied because the second one writes to the same map.
    clock.advanceMillis(400);
    TaskLayer::getRandom3Task();
    for (int key = 1; key <= 3; ++key) EXPECT_EQ(data()->taskMap[key].dec, first.at(key).dec);
}

// With fewer than three kinds in the pool, a draw that insisted on three different ones would
// never finish. It has to stop with what there is: one task or none.
TEST_F(TaskDraw, APoolShortOfKindsEndsTheDrawInsteadOfSpinning) {
    const struct {
        const char* pool;
        size_t tasks;
    } cases[] = {{"kinds11", 1u}, {"empty", 0u}};
    for (const auto& c : cases) {
        loadPool(c.pool);
        // Set beforehand so that the check below proves that even an empty draw clears it.
        data()->today_task = true;
        TaskLayer::getRandom3Task();
        EXPECT_EQ(data()->taskMap.size(), c.tasks) << c.pool;
        EXPECT_FALSE(data()->today_task) << c.pool;
        EXPECT_EQ(TaskLayer::updateCompletedTaskNum(), 0) << c.pool;
    }
}

TEST_F(TaskDraw, BadgeCountsCompletedTasksNotYetCollected) {
    loadPool("kinds1125");
    EXPECT_EQ(TaskLayer::updateCompletedTaskNum(), 0) << "no tasks yet";
    TaskLayer::getRandom3Task();
    EXPECT_EQ(TaskLayer::updateCompletedTaskNum(), 0);
    // A reference into the map, so the changes below are seen by the count. No new draw may come
    // between.
    GAMEDATA::taskData& one = data()->taskMap[1];
    // One short of the goal does not count. Reaching it does, and so does going past it, as task 3
    // shows with 4 too many.
    one.completed = one.count - 1;
    EXPECT_EQ(TaskLayer::updateCompletedTaskNum(), 0);
    one.completed = one.count;
    EXPECT_EQ(TaskLayer::updateCompletedTaskNum(), 1);
    data()->taskMap[3].completed = data()->taskMap[3].count + 4;
    EXPECT_EQ(TaskLayer::updateCompletedTaskNum(), 2);
    data()->today_task = true;
    EXPECT_EQ(TaskLayer::updateCompletedTaskNum(), 0) << "a draw is pending";
    data()->today_task = false;
    // Marks task 1 as collected, so the badge falls from 2 to 1 and only task 3 is left in it.
    data()->setMapTaskCompletedbyKey(1);
    EXPECT_EQ(TaskLayer::updateCompletedTaskNum(), 1) << "a collected task is not counted";
}

TEST(TaskAward, GoesToTheCounterOfItsType) {
    struct Case {
        const char* type;
        int start;
        int num;
        int lucky, hammer, reset;  // after
    } cases[] = {
        {"LuckyStar", 4, 3, 7, 4, 4},  {"Hammer", 4, 1, 4, 5, 4}, {"Reset", 4, 2, 4, 4, 6},
        {"Gem", 4, 2, 6, 4, 4},         // an unknown type counts as lucky stars
        {"LuckyStar", 4, -4, 0, 4, 4},  // down to zero is allowed
        {"Reset", 4, -5, 4, 4, 4},      // below zero is skipped
    };
    GAMEDATA* data = GAMEDATA::getInstance();
    for (const Case& c : cases) {
        // All three counters start equal, so an award that lands in the wrong one shows: "Reset"
        // with 2 must give 4, 4 and 6.
        data->num_lucy_star = data->num_hammer = data->num_reset = c.start;
        TaskLayer::getAward(taskAward{c.type, c.num});
        EXPECT_EQ(data->num_lucy_star, c.lucky) << c.type << " " << c.num;
        EXPECT_EQ(data->num_hammer, c.hammer) << c.type << " " << c.num;
        EXPECT_EQ(data->num_reset, c.reset) << c.type << " " << c.num;
    }
    data->num_lucy_star = 1;
    // No award at all must leave the counter as it was.
    TaskLayer::getAward(std::nullopt);
    EXPECT_EQ(data->num_lucy_star, 1);
    // This test has no fixture to tidy up after it, so it resets the shared game data itself.
    data->init();
}

}  // namespace
