// Whole simulated games: the fill rule, the running score against the goals,
// the tools, and runs that repeat exactly from their seed.
#include "Game.h"

#include <gtest/gtest.h>

#include <set>

#include "Players.h"
#include "Simulation.h"

using namespace balance;

namespace {

int flatGoals(int level) {
    return 1500 * (level + 1);
}

Board layout(int seed) {
    Rng rng(static_cast<uint64_t>(seed));
    Board b;
    for (auto& v : b.cell) v = static_cast<int8_t>(rng.below(kColours));
    return b;
}

// The shift that turns `layout` into `board`, or -1 when none does.
int shiftBetween(const Board& layout, const Board& board) {
    for (int s = 0; s < kColours; ++s) {
        bool same = true;
        for (int i = 0; i < kCells && same; ++i)
            same = board.cell[static_cast<size_t>(i)] ==
                   (layout.cell[static_cast<size_t>(i)] + s) % kColours;
        if (same) return s;
    }
    return -1;
}

GameData smallData() {
    GameData d;
    d.goalOf = flatGoals;
    d.awardTable = {2000, 1500, 1000, 500, 100};
    d.layouts = {layout(1), layout(2), layout(3)};
    return d;
}

}  // namespace

// Each layout once per game, in some order and some colour shift, then
// random boards; over many games every layout shows up first and every
// shift is used.
TEST(BalanceGame, FillsEachLayoutOnceThenRandomBoards) {
    GameData d = smallData();
    std::set<int> firstLayouts, shifts;
    for (uint64_t game = 0; game < 200; ++game) {
        Rng fill = Rng::stream(7, game, 1);
        std::vector<bool> used;
        std::set<int> seen;
        for (int level = 0; level < 3; ++level) {
            bool fixed = false;
            Board b = fillLevel(d, level, used, fill, &fixed);
            EXPECT_TRUE(fixed);
            int which = -1, shift = -1;
            for (int k = 0; k < 3 && which < 0; ++k)
                if ((shift = shiftBetween(d.layouts[static_cast<size_t>(k)], b)) >= 0) which = k;
            ASSERT_GE(which, 0) << "level " << level << " is not a shifted layout";
            EXPECT_TRUE(seen.insert(which).second) << "layout used twice in one game";
            if (level == 0) firstLayouts.insert(which);
            shifts.insert(shift);
        }
        bool fixed = true;
        Board b = fillLevel(d, 3, used, fill, &fixed);
        EXPECT_FALSE(fixed);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(shiftBetween(d.layouts[static_cast<size_t>(k)], b), -1);
    }
    EXPECT_EQ(firstLayouts.size(), 3u);
    EXPECT_EQ(shifts.size(), 5u);
}

// The running score: a level passes when the score after its bonus meets
// its goal, and the game ends on the first level that does not.
TEST(BalanceGame, KeepsTheRunningScoreAgainstTheGoals) {
    GameData d = smallData();
    std::unique_ptr<Player> p = makePlayer("largest");
    GameOptions opt;
    for (uint64_t g = 0; g < 20; ++g) {
        GameRecord rec = playGame(d, *p, opt, 3, g);
        ASSERT_FALSE(rec.levels.empty());
        int score = 0;
        for (size_t i = 0; i < rec.levels.size(); ++i) {
            const LevelRecord& l = rec.levels[i];
            EXPECT_EQ(l.level, static_cast<int>(i));
            EXPECT_EQ(l.openedCleared, score >= flatGoals(l.level));
            score += l.points + l.bonus;
            EXPECT_EQ(l.passed, score >= flatGoals(l.level));
            EXPECT_EQ(l.passed, i + 1 < rec.levels.size() || rec.cutOff);
        }
        EXPECT_EQ(rec.score, score);
    }
}

// Tools are spent only to save a level, never more than the player holds.
TEST(BalanceGame, SpendsToolsOnlyWithinTheStartingCounts) {
    GameData d = smallData();
    std::unique_ptr<Player> p = makePlayer("random");
    GameOptions opt;
    opt.startHammers = 2;
    opt.startReshuffles = 1;
    int used = 0;
    for (uint64_t g = 0; g < 50; ++g) {
        GameRecord rec = playGame(d, *p, opt, 5, g);
        int hammers = 0, reshuffles = 0;
        for (const LevelRecord& l : rec.levels) {
            hammers += l.hammers;
            reshuffles += l.reshuffles;
        }
        EXPECT_LE(hammers, 2);
        EXPECT_LE(reshuffles, 1);
        used += hammers + reshuffles;
        opt.useTools = false;
        GameRecord bare = playGame(d, *p, opt, 5, g);
        opt.useTools = true;
        for (const LevelRecord& l : bare.levels) EXPECT_EQ(l.hammers + l.reshuffles, 0);
    }
    EXPECT_GT(used, 0);
}

// A run is its seed: the same figures whatever the number of threads, and
// other figures from another seed.
TEST(BalanceGame, RunsRepeatFromTheirSeed) {
    GameData d = smallData();
    RunOptions opt;
    opt.games = 40;
    opt.seed = 11;
    opt.game.levelCap = 6;
    for (const char* model : {"random", "lookahead"}) {
        opt.threads = 1;
        ModelStats one = runModel(d, model, opt);
        opt.threads = 4;
        ModelStats four = runModel(d, model, opt);
        EXPECT_EQ(one.reached, four.reached) << model;
        EXPECT_EQ(one.totalScore, four.totalScore) << model;
    }
    opt.seed = 12;
    ModelStats other = runModel(d, "random", opt);
    opt.seed = 11;
    EXPECT_NE(other.totalScore, runModel(d, "random", opt).totalScore);
}

// The models are ordered by strength on plain random boards: looking ahead
// beats popping the largest group, and the strong search beats both.
TEST(BalanceGame, SearchPlayersOutscoreTheSimpleOnes) {
    GameData d = smallData();
    d.layouts.clear();
    auto meanScore = [&](const char* model, int games) {
        std::unique_ptr<Player> p = makePlayer(model);
        Toolbox none;
        long total = 0;
        for (int g = 0; g < games; ++g) {
            Rng fill(static_cast<uint64_t>(g) + 1000), moves(static_cast<uint64_t>(g)), shuffles(0);
            std::vector<bool> used;
            LevelRecord r =
                playBoard(d, *p, fillLevel(d, 0, used, fill), 0, 0, none, moves, shuffles);
            total += r.points + r.bonus;
        }
        return static_cast<double>(total) / games;
    };
    double largest = meanScore("largest", 40), look = meanScore("lookahead", 40),
           strong = meanScore("strong", 10);
    EXPECT_GT(look, 1.2 * largest);
    EXPECT_GT(strong, look);
}
