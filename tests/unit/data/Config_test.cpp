#include "data/Config.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "gex/AudioMgr.h"
#include "gex/ConfigMgr.h"

namespace {

const std::string kFixtures = GLEAMDROP_SOURCE_DIR "/tests/fixtures/data/";

// Each test loads one fixture folder as the asset tree, with an empty
// settings store and a recording audio backend.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        gex::AudioMgr::purgeAudioMgr();
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::getInstance().setBackend(std::move(backend));
        auto memory = std::make_unique<eng::MemorySettingsBackend>();
        eng::SettingsStore::getInstance().open(std::move(memory));
        gex::ConfigMgr::purgeConfigMgr();
        config().reset();
        frames().removeSpriteFrames();
        eng::TextureCache::getInstance().removeAllTextures();
    }
    void TearDown() override {
        config().reset();
        gex::ConfigMgr::purgeConfigMgr();
        frames().removeSpriteFrames();
        eng::TextureCache::getInstance().removeAllTextures();
        gex::AudioMgr::purgeAudioMgr();
        eng::AudioEngine::getInstance().setBackend(nullptr);
        eng::SettingsStore::getInstance().open(std::make_unique<eng::MemorySettingsBackend>());
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    }

    static Config& config() { return *Config::getInstance(); }
    static eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
    static eng::SpriteFrameCache& frames() { return eng::SpriteFrameCache::getInstance(); }

    // Runs the start-up loading of the given fixture folder.
    bool load(const std::string& folder) {
        eng::FileUtils::getInstance().setAssetRoot(kFixtures + folder);
        config().initLoading();
        return config().initLevel();
    }

    eng::RecordingAudioBackend* audio = nullptr;
};

TEST_F(ConfigTest, ReadsEveryTableOfTheDataFiles) {
    EXPECT_TRUE(load("full"));
    Config& c = config();

    EXPECT_EQ(c.getVecGoalScore(0), 1000);
    EXPECT_EQ(c.getVecGoalScore(2), 6000);
    ASSERT_EQ(c.getSizeAwardScore(), 3);
    EXPECT_EQ(c.getVecAwardScore(0), 2000);
    EXPECT_EQ(c.getVecAwardScore(2), 1920);

    // Repeated names: the first entry stays, in both name/text tables.
    EXPECT_EQ(c.getChinese("level"), "Level");
    EXPECT_EQ(c.getChinese("goal"), "Goal");
    EXPECT_EQ(c.getChinese("nothing"), "");
    EXPECT_EQ(c.getMapOthersByKey("durX"), "120");
    EXPECT_EQ(c.getMapOthersByKey("wait_select_size"), "2");
    EXPECT_EQ(c.getMapOthersByKey("absent"), "");
    EXPECT_EQ(c.getMaxMess(), 5000);

    // The sheet listed under "images" is in the sprite-frame cache.
    EXPECT_TRUE(frames().isSpriteFramesWithFileLoaded("image/extra.plist"));
    EXPECT_NE(frames().getSpriteFrameByName("extra_tile.png"), nullptr);
    // The parsed ini.dat is released; level.dat stays cached.
    EXPECT_FALSE(gex::ConfigMgr::sharedConfigMgr()->isCached("dat/ini.dat"));
    EXPECT_TRUE(gex::ConfigMgr::sharedConfigMgr()->isCached("dat/level.dat"));
}

TEST_F(ConfigTest, GoalScoresBeyondTheTableAddFourThousandPerLevel) {
    load("full");
    const int n = 3;
    EXPECT_EQ(config().getVecGoalScore(n), 1 * 1000 + 3000 * n);
    EXPECT_EQ(config().getVecGoalScore(n + 1) - config().getVecGoalScore(n), 4000);
    EXPECT_EQ(config().getVecGoalScore(n + 10) - config().getVecGoalScore(n + 9), 4000);
    // Far out of range the formula clamps instead of overflowing.
    EXPECT_EQ(config().getVecGoalScore(2000000000), INT_MAX);
}

TEST_F(ConfigTest, LookupsOutsideTheTablesGiveZeroRecords) {
    load("full");
    for (int index : {-1, 3, 1000}) EXPECT_EQ(config().getVecAwardScore(index), 0) << index;
    const int tasks = config().getSizeTaskContent();
    for (int index : {-1, tasks, tasks + 5}) {
        const taskContent t = config().getTaskContent(index);
        EXPECT_EQ(t.main, 0);
        EXPECT_EQ(t.sub, 0);
        EXPECT_EQ(t.dec, "");
        EXPECT_EQ(t.award_type, "");
        EXPECT_EQ(t.award_num, 0);
        EXPECT_EQ(t.count, 0);
    }
    EXPECT_EQ(config().getMapConfigLevelDataByKey(-1), nullptr);
    EXPECT_EQ(config().getMapConfigLevelDataByKey(2), nullptr);
}

TEST_F(ConfigTest, TasksSplitTheirAwardAndSkipAnAwardWithoutStar) {
    load("full");
    // The middle task's "item4" has no "*": it is left out of the pool.
    ASSERT_EQ(config().getSizeTaskContent(), 2);
    const taskContent first = config().getTaskContent(0);
    EXPECT_EQ(first.main, 1);
    EXPECT_EQ(first.sub, 3);
    EXPECT_EQ(first.dec, "Pop 30 red tiles");
    EXPECT_EQ(first.award_num, 3);
    EXPECT_EQ(first.award_type, "LuckyStar");
    EXPECT_EQ(first.count, 30);
    const taskContent second = config().getTaskContent(1);
    EXPECT_EQ(second.main, 3);
    EXPECT_EQ(second.award_num, 2);
    EXPECT_EQ(second.award_type, "Hammer");
}

TEST_F(ConfigTest, TuningKeysBecomeSecondsPointsAndRates) {
    load("full");
    const Config& c = config();
    EXPECT_FLOAT_EQ(c.delayEliminate, 0.05f);
    EXPECT_EQ(c.maxStarsDelayEliminate, 8);
    EXPECT_FLOAT_EQ(c.clearOneByOneTime, 0.08f);
    EXPECT_FLOAT_EQ(c.allBlinkDelay, 1.2f);
    EXPECT_FLOAT_EQ(c.starScale, 0.94f);
    EXPECT_FLOAT_EQ(c.starBlankHeight, 96.5f);

    EXPECT_FLOAT_EQ(c.getStarYUpAction().dis, 30.0f);  // whole points, not divided
    EXPECT_FLOAT_EQ(c.getStarYUpAction().dur, 0.15f);
    EXPECT_FLOAT_EQ(c.getStarYUpAction().acc, 2.5f);
    EXPECT_FLOAT_EQ(c.getStarYDownAction().dis, 0.0f);
    EXPECT_FLOAT_EQ(c.getStarYDownAction().dur, 0.2f);
    EXPECT_FLOAT_EQ(c.getStarYDownAction().acc, 1.5f);
    EXPECT_FLOAT_EQ(c.getStarXAction().dur, 0.12f);  // the first "durX" wins
    EXPECT_FLOAT_EQ(c.getStarBlink().dur, 0.3f);
    EXPECT_EQ(c.getStarBlink().num, 3);

    const StarXYAction& xy = c.getStarXYAction();
    EXPECT_FLOAT_EQ(xy.x.dur, 0.12f);
    EXPECT_FLOAT_EQ(xy.up.dis, 30.0f);
    EXPECT_FLOAT_EQ(xy.up.dur, 0.15f);
    EXPECT_FLOAT_EQ(xy.down.dur, 0.2f);
    // Copies, not references into the single records.
    EXPECT_NE(&xy.up, &c.getStarYUpAction());
    EXPECT_NE(&xy.x, &c.getStarXAction());
}

TEST_F(ConfigTest, LayoutsAreRowMajorAndKeyedFromZero) {
    EXPECT_TRUE(load("full"));
    ASSERT_EQ(config().getSizeMapLevelData(), 2);
    const ConfigMatrix* first = config().getMapConfigLevelDataByKey(0);
    const ConfigMatrix* second = config().getMapConfigLevelDataByKey(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->stars.size(), 100u);
    // The fixture's layout 1 holds (row * 10 + column) % 5, layout 2 holds
    // 4 - (row + column) % 5.
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            ASSERT_EQ(first->stars[row * 10 + column].color, (row * 10 + column) % 5)
                << row << "," << column;
            ASSERT_EQ(second->stars[row * 10 + column].color, 4 - (row + column) % 5)
                << row << "," << column;
        }
    }
}

TEST_F(ConfigTest, EffectsArePreloadedAndTheEffectVolumeSet) {
    load("full");
    EXPECT_EQ(audio->callsOf("preloadEffect"),
              (std::vector<std::string>{"preloadEffect music/glimmerfall.mp3",
                                        "preloadEffect music/logo.mp3"}));
    EXPECT_EQ(audio->callsOf("setEffectsVolume"), (std::vector<std::string>{"setEffectsVolume 1"}));
}

TEST_F(ConfigTest, FirstLaunchGivesFiveOfEachToolOnce) {
    load("full");
    EXPECT_TRUE(store().getBool("ISSAVE"));
    EXPECT_EQ(store().getInt("newHammerNum"), 5);
    EXPECT_EQ(store().getInt("newResetNum"), 5);

    // A later launch keeps what the player has.
    store().setInt("newHammerNum", 1);
    store().setInt("newResetNum", 0);
    config().reset();
    gex::ConfigMgr::purgeConfigMgr();
    load("full");
    EXPECT_EQ(store().getInt("newHammerNum"), 1);
    EXPECT_EQ(store().getInt("newResetNum"), 0);
}

TEST_F(ConfigTest, StoredSoundSwitchesReachTheSwitchboard) {
    const struct {
        const char* what;
        int music;  // -1: not stored
        int effect;
    } cases[] = {
        {"absent", -1, -1}, {"both off", 0, 0}, {"music off", 0, 1}, {"effects off", 1, 0}};
    for (const auto& c : cases) {
        SetUp();
        if (c.music >= 0) store().setBool("isMusic", c.music == 1);
        if (c.effect >= 0) store().setBool("isEffect", c.effect == 1);
        load("full");
        EXPECT_EQ(gex::AudioMgr::sharedAudioMgr()->getIsPlayMusic(), c.music != 0) << c.what;
        EXPECT_EQ(gex::AudioMgr::sharedAudioMgr()->getIsPlayEffect(), c.effect != 0) << c.what;
        EXPECT_TRUE(audio->callsOf("playBackgroundMusic").empty()) << c.what;
    }
}

// A missing folder and files that are not JSON (or whose root is not an
// object) load as if every section were empty.
TEST_F(ConfigTest, MissingOrDamagedFilesLeaveEmptyTablesAndDefaults) {
    for (const char* folder : {"nowhere", "broken"}) {
        SetUp();
        EXPECT_TRUE(load(folder)) << folder;
        const Config& c = config();
        EXPECT_EQ(c.getSizeAwardScore(), 0) << folder;
        EXPECT_EQ(c.getSizeTaskContent(), 0) << folder;
        EXPECT_EQ(c.getSizeMapLevelData(), 0) << folder;
        EXPECT_EQ(c.getChinese("level"), "") << folder;
        EXPECT_EQ(c.getMaxMess(), 4000) << folder;
        EXPECT_EQ(c.getVecGoalScore(0), 1000) << folder;  // (0 - 0 + 1) * 1000
        EXPECT_EQ(c.getVecGoalScore(2), 3000 + 6000) << folder;
        EXPECT_FLOAT_EQ(c.starScale, 0.0f) << folder;
        EXPECT_FLOAT_EQ(c.getStarYUpAction().dur, 0.0f) << folder;
        EXPECT_EQ(c.getStarBlink().num, 0) << folder;
        EXPECT_EQ(frames().size(), 0u) << folder;  // the fixed sheets are missing here too
        // Still the first launch and still the volume, with nothing to preload.
        EXPECT_EQ(store().getInt("newHammerNum"), 5) << folder;
        EXPECT_EQ(audio->callsOf("setEffectsVolume").size(), 1u) << folder;
        EXPECT_TRUE(audio->callsOf("preloadEffect").empty()) << folder;
        EXPECT_TRUE(gex::ConfigMgr::sharedConfigMgr()->isCached("dat/level.dat")) << folder;
    }
}

TEST_F(ConfigTest, WrongKindsCountAsEmptyAndNonTextValuesAsZero) {
    EXPECT_TRUE(load("wrongtypes"));  // level.dat's root is an array: no layouts
    const Config& c = config();
    EXPECT_EQ(c.getSizeMapLevelData(), 0);

    // "goalscore" is a string, not an array: the formula applies from level 0.
    EXPECT_EQ(c.getVecGoalScore(0), 1000);
    // Entries that are not numeric text keep their place as 0.
    ASSERT_EQ(c.getSizeAwardScore(), 5);
    EXPECT_EQ(c.getVecAwardScore(0), 10);
    EXPECT_EQ(c.getVecAwardScore(1), 0);
    EXPECT_EQ(c.getVecAwardScore(2), 0);
    EXPECT_EQ(c.getVecAwardScore(3), -5);
    EXPECT_EQ(c.getVecAwardScore(4), 0);

    // "chinese" is an object, not an array.
    EXPECT_EQ(c.getChinese("level"), "");
    // others: a number value reads as empty (0), "0.94" as 0 (leading digits only).
    EXPECT_FLOAT_EQ(c.getStarYUpAction().dur, 0.0f);
    EXPECT_FLOAT_EQ(c.getStarYDownAction().dur, 0.2f);
    EXPECT_FLOAT_EQ(c.starScale, 0.0f);
    EXPECT_EQ(c.getMapOthersByKey(""), "orphan");

    // Non-string image entries are skipped (the one real sheet is not in
    // this folder); "effects" is not an array.
    EXPECT_EQ(frames().size(), 0u);
    EXPECT_TRUE(audio->callsOf("preloadEffect").empty());

    // A task entry that is not an object is skipped; non-text items read as
    // 0 / empty; the award type is everything after the first "*".
    ASSERT_EQ(c.getSizeTaskContent(), 2);
    const taskContent first = c.getTaskContent(0);
    EXPECT_EQ(first.main, 0);
    EXPECT_EQ(first.sub, 2);
    EXPECT_EQ(first.dec, "");
    EXPECT_EQ(first.award_num, 4);
    EXPECT_EQ(first.award_type, "Reset");
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(c.getTaskContent(1).award_type, "Hammer*Gold");
}

TEST_F(ConfigTest, CheckLevelRefusesShortOrOutOfRangeLayouts) {
    const struct {
        const char* folder;
        bool valid;
        int layouts;
        size_t firstCells;
    } cases[] = {
        {"levels/short", false, 1, 90},
        {"levels/colour5", false, 1, 100},
        {"levels/negative", false, 1, 100},
        {"levels/notobjectrow", false, 1, 90},
        // Layout 2 is absent: it is stored empty and refused.
        {"levels/gap", false, 3, 100},
        // The size is capped by the keys present: layout 2 cannot exist.
        {"levels/hugesize", false, 2, 100},
        // An eleventh row past the first 100 cells is not looked at.
        {"levels/extrarow", true, 1, 110},
    };
    for (const auto& c : cases) {
        SetUp();
        EXPECT_EQ(load(c.folder), c.valid) << c.folder;
        EXPECT_EQ(config().checkLevel(), c.valid) << c.folder;
        ASSERT_EQ(config().getSizeMapLevelData(), c.layouts) << c.folder;
        ASSERT_NE(config().getMapConfigLevelDataByKey(0), nullptr) << c.folder;
        EXPECT_EQ(config().getMapConfigLevelDataByKey(0)->stars.size(), c.firstCells) << c.folder;
    }
    SetUp();
    load("levels/gap");
    EXPECT_TRUE(config().getMapConfigLevelDataByKey(1)->stars.empty());
    EXPECT_EQ(config().getMapConfigLevelDataByKey(2)->stars.size(), 100u);
}

}  // namespace

namespace {

// The data files that ship with the app load cleanly and hold everything the
// game looks up.
TEST_F(ConfigTest, ShippedDataFilesAreComplete) {
    eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    config().initLoading();
    EXPECT_TRUE(config().initLevel());
    EXPECT_TRUE(frames().isSpriteFramesWithFileLoaded("image/newPic.plist"));
    EXPECT_TRUE(frames().isSpriteFramesWithFileLoaded("image/hammer.plist"));
    EXPECT_GT(config().getSizeMapLevelData(), 0);
    EXPECT_GT(config().getSizeAwardScore(), 0);
    ASSERT_GT(config().getSizeTaskContent(), 2);  // the menu draws three a day
    for (int i = 0; i < config().getSizeTaskContent(); ++i) {
        const taskContent t = config().getTaskContent(i);
        EXPECT_GT(t.award_num, 0) << i;
        EXPECT_TRUE(t.award_type == "LuckyStar" || t.award_type == "Hammer" ||
                    t.award_type == "Reset")
            << i;
        EXPECT_GT(t.count, 0) << i;
        EXPECT_FALSE(t.dec.empty()) << i;
    }
    for (const char* key : {"level", "goal", "link", "score", "left", "ge", "award", "noEnough"}) {
        EXPECT_FALSE(config().getChinese(key).empty()) << key;
    }
    EXPECT_GT(config().starScale, 0.0f);
    EXPECT_GT(config().getStarYDownAction().dur, 0.0f);
    EXPECT_GT(config().getStarXAction().dur, 0.0f);
    EXPECT_GT(config().clearOneByOneTime, 0.0f);
    EXPECT_FALSE(config().getMapOthersByKey("wait_select_size").empty());
}

}  // namespace
