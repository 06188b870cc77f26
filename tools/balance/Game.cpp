#include "Game.h"

#include <memory>

#include "data/Config.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "gex/ConfigMgr.h"

namespace balance {
namespace {

int configGoal(int level) {
    return Config::getInstance()->getVecGoalScore(level);
}

Board randomBoard(Rng& rng) {
    Board b;
    for (auto& v : b.cell) v = static_cast<int8_t>(rng.below(kColours));
    return b;
}

// The reshuffle: every tile left takes a new colour, uniformly, in place.
void reshuffle(Board& b, Rng& rng) {
    for (auto& v : b.cell)
        if (v >= 0) v = static_cast<int8_t>(rng.below(kColours));
}

// The hammer stroke a player would make to keep a board going: the tile
// whose removal leaves the most groups, if that is more than the board has
// now (`groupsNow`). -1 when no stroke does.
int usefulHammer(const Board& b, size_t groupsNow, std::vector<Group>& scratch) {
    int best = -1;
    size_t bestCount = groupsNow;
    for (int cell = 0; cell < kCells; ++cell) {
        if (b.cell[static_cast<size_t>(cell)] < 0) continue;
        findGroups(hammerTile(b, cell), scratch);
        if (scratch.size() > bestCount) {
            bestCount = scratch.size();
            best = cell;
        }
    }
    return best;
}

}  // namespace

bool loadGameData(const std::string& assetDir, GameData& out, std::string& error) {
    eng::FileUtils::getInstance().setAssetRoot(assetDir);
    if (!eng::FileUtils::getInstance().exists("dat/ini.dat") ||
        !eng::FileUtils::getInstance().exists("dat/level.dat")) {
        error = "no dat/ini.dat and dat/level.dat under " + assetDir;
        return false;
    }
    // The configuration writes the first-launch tool counts to the settings
    // store; a store in memory keeps the player's real settings untouched.
    eng::SettingsStore::getInstance().open(std::make_unique<eng::MemorySettingsBackend>());
    Config* config = Config::getInstance();
    config->reset();
    config->initLoading();
    if (!config->initLevel()) {
        error = "dat/level.dat holds a layout the game cannot use";
        return false;
    }
    out = GameData();
    out.goalOf = configGoal;
    // The goal table's own length is not among the configuration's getters;
    // it is read from the file (cached again, released below).
    gex::ConfigMgr* docs = gex::ConfigMgr::sharedConfigMgr();
    const rapidjson::Value& ini = docs->open("dat/ini.dat");
    int tableSize = 0;
    if (ini.IsObject() && ini.HasMember("goalscore") && ini["goalscore"].IsArray())
        tableSize = static_cast<int>(ini["goalscore"].Size());
    docs->purgeAll();
    for (int i = 0; i < tableSize; ++i) out.goalTable.push_back(config->getVecGoalScore(i));
    for (int i = 0; i < config->getSizeAwardScore(); ++i)
        out.awardTable.push_back(config->getVecAwardScore(i));
    for (int k = 0; k < config->getSizeMapLevelData(); ++k) {
        const ConfigMatrix* m = config->getMapConfigLevelDataByKey(k);
        Board b;
        for (int i = 0; i < kCells; ++i)
            b.cell[static_cast<size_t>(i)] =
                static_cast<int8_t>(m->stars[static_cast<size_t>(i)].color);
        out.layouts.push_back(b);
    }
    return true;
}

Board fillLevel(const GameData& data, int level, std::vector<bool>& used, Rng& fill,
                bool* fixedLayout) {
    int n = static_cast<int>(data.layouts.size());
    if (fixedLayout) *fixedLayout = false;
    used.resize(static_cast<size_t>(n), false);
    if (level < n) {
        // The board reseeds before drawing the shift and again before
        // drawing the first candidate layout, with the same second: both
        // come from one number.
        int x = fill.below(1 << 30);
        int shift = x % kColours;
        for (int i = 0; i < n; ++i) {
            int key = (x % n + i) % n;
            if (used[static_cast<size_t>(key)]) continue;
            used[static_cast<size_t>(key)] = true;
            Board b = data.layouts[static_cast<size_t>(key)];
            for (auto& v : b.cell) v = static_cast<int8_t>((v + shift) % kColours);
            if (fixedLayout) *fixedLayout = true;
            return b;
        }
    }
    return randomBoard(fill);
}

LevelRecord playBoard(const GameData& data, Player& player, Board b, int level, int scoreBefore,
                      Toolbox& tools, Rng& moves, Rng& shuffles) {
    LevelRecord rec;
    rec.level = level;
    Situation s{&data, level, scoreBefore, data.goal(level)};
    rec.openedCleared = scoreBefore >= s.goal;
    std::vector<Group> groups, after, scratch;
    int score = scoreBefore;
    player.boardChanged();
    for (;;) {
        findGroups(b, groups);
        // The board ends the level by itself as soon as no move is left, so
        // a tool can only be used while one still is.
        if (groups.empty()) break;
        s.score = score;
        int pick = player.choose(b, groups, s, moves);
        const Group& g = groups[static_cast<size_t>(pick)];
        int pts = groupPoints(g.size);
        Board next = popGroup(b, g);
        if (tools.use) {
            findGroups(next, after);
            // A player keeps the tools for a move that would end the level
            // short of its goal, and reaches for them instead of making it.
            bool losing = after.empty() &&
                          score + pts + levelEndBonus(tilesLeft(next), data.awardTable) < s.goal;
            if (losing) {
                int left = tilesLeft(b);
                int stroke = tools.hammers > 0 ? usefulHammer(b, groups.size(), scratch) : -1;
                // Many tiles left: a reshuffle opens far more than one stroke.
                if (tools.reshuffles > 0 && (left >= 8 || stroke < 0)) {
                    reshuffle(b, shuffles);
                    --tools.reshuffles;
                    ++rec.reshuffles;
                    player.boardChanged();
                    continue;
                }
                if (stroke >= 0) {
                    b = hammerTile(b, stroke);
                    --tools.hammers;
                    ++rec.hammers;
                    player.boardChanged();
                    continue;
                }
            }
        }
        rec.points += pts;
        score += pts;
        b = next;
    }
    rec.left = tilesLeft(b);
    rec.bonus = levelEndBonus(rec.left, data.awardTable);
    rec.passed = score + rec.bonus >= s.goal;
    return rec;
}

GameRecord playGame(const GameData& data, Player& player, const GameOptions& opt, uint64_t seed,
                    uint64_t gameIndex) {
    Rng fill = Rng::stream(seed, gameIndex, 1);
    Rng shuffles = Rng::stream(seed, gameIndex, 2);
    Rng moves = Rng::stream(seed, gameIndex, 3);
    GameRecord game;
    std::vector<bool> used;
    Toolbox tools{opt.startHammers, opt.startReshuffles, opt.useTools};
    for (int level = 0; level < opt.levelCap; ++level) {
        bool fixed = false;
        Board b = fillLevel(data, level, used, fill, &fixed);
        LevelRecord rec = playBoard(data, player, b, level, game.score, tools, moves, shuffles);
        rec.fixedLayout = fixed;
        game.score += rec.points + rec.bonus;
        game.levels.push_back(rec);
        if (!rec.passed) return game;
    }
    game.cutOff = true;
    return game;
}

}  // namespace balance
