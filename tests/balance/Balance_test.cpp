// The shipped data's balance, measured as `make balance` measures it but on
// a few hundred fixed-seed games: a change to the layouts, the goals, the
// bonus table or the rules that breaks the bands fails here.
#include <gtest/gtest.h>

#include "Game.h"
#include "Simulation.h"

using namespace balance;

namespace {

ModelStats play(const GameData& data, const char* model, bool tools, int games = 300) {
    RunOptions opt;
    opt.seed = 20261224;
    opt.games = games;
    opt.game.useTools = tools;
    return runModel(data, model, opt);
}

}  // namespace

TEST(ShippedBalance, HoldsItsBands) {
    GameData data;
    std::string error;
    ASSERT_TRUE(loadGameData(GLEAMDROP_ASSET_DIR, data, error)) << error;
    ASSERT_FALSE(data.layouts.empty());

    // A careless player (any group) usually loses within the first three
    // levels, but can win the first one.
    ModelStats careless = play(data, "random", true);
    EXPECT_GT(careless.lostBy(3), 0.5);
    EXPECT_GT(1.0 - careless.lostBy(1), 0.2);

    // Popping the largest group reaches level 6 to 10 at the median, and
    // past level 2 its levels rarely open already won.
    ModelStats largest = play(data, "largest", true);
    EXPECT_GE(largest.medianReached(), 6.0);
    EXPECT_LE(largest.medianReached(), 10.0);
    EXPECT_LT(largest.openedClearedShare(2), 0.10);

    // The tools carry the same player further.
    ModelStats bare = play(data, "largest", false);
    EXPECT_GE(largest.medianReached(), bare.medianReached() + 1.0);
}
