#pragma once
// Whole games as the game plays them: a running score against each level's
// goal, the level's board filled the way the board fills it (each fixed
// layout once per game in a colour shift, then random boards), the
// level-end bonus, and the hammer and reshuffle counts of a first launch.
#include <memory>
#include <string>
#include <vector>

#include "BoardAdapter.h"
#include "Rng.h"

namespace balance {

// What a game is played against: the goal of each level, the bonus table
// and the fixed layouts, as the game's configuration reads them.
struct GameData {
    std::vector<int> goalTable;  // for the report; goal() asks the game's rule
    std::vector<int> awardTable;
    std::vector<Board> layouts;
    int (*goalOf)(int level) = nullptr;
    int goal(int level) const { return goalOf(level); }
};

// Reads the game's data files from an asset folder through the game's own
// configuration. False (with a reason) when they are missing or unusable.
bool loadGameData(const std::string& assetDir, GameData& out, std::string& error);

// What a player sees when choosing a move.
struct Situation {
    const GameData* data = nullptr;
    int level = 0;
    int score = 0;  // running score before this move
    int goal = 0;
};

class Player {
public:
    virtual ~Player() = default;
    virtual const char* name() const = 0;
    // The index of the group to pop; `groups` is never empty.
    virtual int choose(const Board& b, const std::vector<Group>& groups, const Situation& s,
                       Rng& rng) = 0;
    // Told when the board changed other than by its own move (a new level,
    // a hammer, a reshuffle), for players that plan whole boards.
    virtual void boardChanged() {}
};

struct LevelRecord {
    int level = 0;               // 0-based
    bool openedCleared = false;  // the running score already met the goal at the start
    bool fixedLayout = false;
    int points = 0;  // from popped groups
    int bonus = 0;
    int left = 0;  // tiles left at the end
    int hammers = 0;
    int reshuffles = 0;
    bool passed = false;
};

struct GameRecord {
    std::vector<LevelRecord> levels;  // the last one is the level lost (or cut off)
    int score = 0;
    bool cutOff = false;  // stopped at the level cap while still alive
    int reached() const { return static_cast<int>(levels.size()); }  // 1-based level reached
};

struct GameOptions {
    int startHammers = 5;
    int startReshuffles = 5;
    bool useTools = true;
    int levelCap = 60;  // a game still alive here is stopped
};

// The tools a player holds, and whether the player uses them at all.
struct Toolbox {
    int hammers = 0;
    int reshuffles = 0;
    bool use = false;
};

// Plays board `b` of 0-based `level` to its end from the running score
// `scoreBefore`, spending tools from `tools` when the level would be lost.
LevelRecord playBoard(const GameData& data, Player& player, Board b, int level, int scoreBefore,
                      Toolbox& tools, Rng& moves, Rng& shuffles);

// Plays one seeded game. The fill and the reshuffles draw from streams of
// their own, so every player meets the same fixed boards in the same order.
GameRecord playGame(const GameData& data, Player& player, const GameOptions& opt, uint64_t seed,
                    uint64_t gameIndex);

// The board of a level: the game's fill rule with `used` the layouts taken
// so far in this game.
Board fillLevel(const GameData& data, int level, std::vector<bool>& used, Rng& fill,
                bool* fixedLayout = nullptr);

}  // namespace balance
