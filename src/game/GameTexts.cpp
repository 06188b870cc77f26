/*
 * Builds the game screen's short texts from the current level in GAMEDATA, words and goals in
 * Config, and numbers passed in by the caller. Nothing is cached, so each call reflects the level
 * at that moment.
 */
#include "game/GameTexts.h"

#include "data/Config.h"
#include "data/GAMEDATA.h"
#include "gex/Utils.h"

namespace {

std::string text(const char* key) {
    return Config::getInstance()->getChinese(key);
}

}  // namespace

std::string getLevelText() {
    return gex::int2str(GAMEDATA::getInstance()->cur_level + 1);
}

std::string getGoalText() {
    // The goal is looked up with the zero-based level, without the +1 used for display.
    return gex::int2str(Config::getInstance()->getVecGoalScore(GAMEDATA::getInstance()->cur_level));
}

// For n = 4 the points are 5 * 4 * 4 = 80.
std::string getLinkText(int n) {
    // The group's worth is 5 n²; computed wide so an absurd n cannot overflow.
    const long long points = 5LL * n * n;
    return gex::int2str(n) + text("link") + ":" + std::to_string(points) + text("score");
}

std::string getNoEnoughText() {
    return text("noEnough");
}

std::string getLeftText(int n) {
    return text("left") + ":" + gex::int2str(n) + text("ge");
}

std::string getAwardText(int n) {
    return text("award") + ":" + gex::int2str(n) + text("score");
}
