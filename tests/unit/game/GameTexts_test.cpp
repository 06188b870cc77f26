/*
 * Checks the strings shown to the player against the real text table and the current game data.
 * The set-up reloads the configuration before the game data is initialised, and the text functions
 * then combine table words with a number passed in, or with the level held in the shared game
 * data.
 */
#include "game/GameTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "gex/ConfigMgr.h"
#include "support/HeadlessFixture.h"

namespace {

// The real data file's texts: "level" Level, "link" " tiles", "score" " pts",
// "left" Left, "ge" " tiles", "award" Bonus, "noEnough" Not enough!
class GameTextsTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // The cached documents go first, so that initLoading parses the data file again instead of
        // reusing what an earlier test left behind.
        gex::ConfigMgr::purgeConfigMgr();
        Config::getInstance()->reset();
        Config::getInstance()->initLoading();
        GAMEDATA::getInstance()->init();
    }
    void TearDown() override {
        GAMEDATA::getInstance()->init();
        HeadlessFixture::TearDown();
    }
};

TEST_F(GameTextsTest, BuildsTheWordsFromTheTextTableAndTheNumbers) {
    struct Case {
        std::string got;
        const char* want;
    };
    // The link scores follow 5 * n * n: 2 tiles give 20, 4 give 80 and 10 give 500.
    const Case cases[] = {
        {getLinkText(2), "2 tiles:20 pts"},     {getLinkText(4), "4 tiles:80 pts"},
        {getLinkText(10), "10 tiles:500 pts"},  {getNoEnoughText(), "Not enough!"},
        {getLeftText(0), "Left:0 tiles"},       {getLeftText(7), "Left:7 tiles"},
        {getAwardText(2000), "Bonus:2000 pts"}, {getAwardText(0), "Bonus:0 pts"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(GameTextsTest, LevelCountsFromOneAndGoalFollowsTheLevel) {
    GAMEDATA* gd = GAMEDATA::getInstance();
    struct Case {
        int level;
        const char* levelText;
        int goal;
    };
    // The shipped table has twelve goals; beyond it the rule
    // (level - 12 + 1) * 1000 + 3000 * level takes over.
    const Config* config = Config::getInstance();
    // If the first two goals were equal, a lookup that is off by one level could pass unnoticed.
    ASSERT_NE(config->getVecGoalScore(0), config->getVecGoalScore(1));
    const Case cases[] = {{0, "1", config->getVecGoalScore(0)},
                          {1, "2", config->getVecGoalScore(1)},
                          {11, "12", config->getVecGoalScore(11)},
                          {12, "13", 37000},
                          {13, "14", 41000}};
    for (const Case& c : cases) {
        // cur_level counts from zero and the text from one. Past the table, level 12 gives 1 *
        // 1000 + 36000 = 37000 and level 13 gives 2 * 1000 + 39000 = 41000.
        gd->cur_level = c.level;
        EXPECT_EQ(getLevelText(), c.levelText) << c.level;
        EXPECT_EQ(getGoalText(), std::to_string(c.goal)) << c.level;
    }
}

}  // namespace
