#pragma once
// Runs many seeded games of one player model on all cores and sums them up
// into the figures the balance report shows.
#include <string>
#include <vector>

#include "Game.h"

namespace balance {

struct LevelStats {
    int reached = 0;  // games that played this level
    int passed = 0;
    int openedCleared = 0;
    long points = 0;
    long bonus = 0;
    int boardsCleared = 0;  // no tile left
    int hammers = 0;
    int reshuffles = 0;
};

struct ModelStats {
    std::string model;
    bool tools = true;
    int games = 0;
    int cutOff = 0;                  // still alive at the level cap
    std::vector<int> reached;        // per game, 1-based level reached, in game order
    std::vector<LevelStats> levels;  // index = 0-based level
    long totalScore = 0;

    double medianReached() const;
    // The share of games with a reached level of at most `level`.
    double lostBy(int level) const;
    // Share of levels (from 0-based `fromLevel` on) that opened already cleared.
    double openedClearedShare(int fromLevel) const;
    double pointsPerLevel() const;
    double bonusPerLevel() const;
    double toolsPerGame(bool hammers) const;
};

struct RunOptions {
    uint64_t seed = 1;
    int games = 1000;
    int threads = 0;  // 0: every core
    GameOptions game;
};

// Plays `opt.games` games of the model (game i uses stream i of the seed),
// split over threads; the result does not depend on the thread count.
ModelStats runModel(const GameData& data, const std::string& model, const RunOptions& opt);

// Each fixed layout played alone, `repeats` times, without tools: the mean
// points plus bonus the model makes on it, one entry per layout.
std::vector<double> layoutScores(const GameData& data, const std::string& model, int repeats,
                                 uint64_t seed, int threads);

}  // namespace balance
