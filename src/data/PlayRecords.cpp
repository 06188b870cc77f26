/*
 * Keeps lifetime figures and a ranked list of runs in the settings store, with an in-memory tally
 * in front of three of the figures. Notes add to the tally, stats() merges it with the stored
 * values on each call, and flush() stores that merged result and empties the tally. The end of a
 * game flushes first, then updates the remaining figures and rewrites the whole run list through
 * readRuns() and writeRuns().
 */
#include "data/PlayRecords.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <climits>

#include "data/GAMEDATA.h"
#include "data/SettingsKeys.h"
#include "engine/storage/SettingsStore.h"

namespace {

// Noted since the last flush.
struct Pending {
    int tiles = 0;
    int largestGroup = 0;
    int tools = 0;
};
Pending g_pending;

// Compares before adding, because signed overflow is undefined: with a at INT_MAX - 3 and b at 5,
// a exceeds INT_MAX - 5, so the result is INT_MAX. The early return for b <= 0 also keeps INT_MAX
// - b from overflowing.
int addClamped(int a, int b) {
    if (b <= 0) return a;
    return a > INT_MAX - b ? INT_MAX : a + b;
}

int stored(const char* key) {
    return std::max(0, eng::SettingsStore::getInstance().getInt(key, 0));
}

// Strict ordering: two runs equal in score and level are not better than each other, which the
// sort and upper_bound below require.
bool better(const PlayRecords::Run& a, const PlayRecords::Run& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.level > b.level;
}

}  // namespace

std::string PlayRecords::writeRuns(const std::vector<Run>& runs) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartArray();
    for (const Run& r : runs) {
        w.StartArray();
        w.Int(r.score);
        w.Int(r.level);
        w.String(r.date.c_str(), static_cast<rapidjson::SizeType>(r.date.size()));
        w.EndArray();
    }
    w.EndArray();
    return out.GetString();
}

std::vector<PlayRecords::Run> PlayRecords::readRuns(const std::string& text) {
    std::vector<Run> runs;
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsArray()) return runs;
    for (const auto& e : doc.GetArray()) {
        // A run that is not [score, level, date] within the game's ranges is
        // left out; the others still show.
        if (!e.IsArray() || e.Size() != 3 || !e[0].IsInt() || !e[1].IsInt() || !e[2].IsString())
            continue;
        Run r{e[0].GetInt(), e[1].GetInt(), std::string(e[2].GetString(), e[2].GetStringLength())};
        if (r.score < 0 || r.score > GAMEDATA::kMaxScore || r.level < 1 ||
            r.level > GAMEDATA::kMaxLevel + 1 || r.date.size() > 32)
            continue;
        runs.push_back(std::move(r));
        if (runs.size() == kBestRuns) break;
    }
    // Stable, so tied runs keep their stored order, and recordGameEnd() gets the sorted list its
    // binary search needs.
    std::stable_sort(runs.begin(), runs.end(), better);
    return runs;
}

std::vector<PlayRecords::Run> PlayRecords::bestRuns() {
    return readRuns(eng::SettingsStore::getInstance().getString(SettingsKeys::kBestRuns));
}

PlayRecords::Stats PlayRecords::stats() {
    Stats s;
    s.gamesPlayed = stored(SettingsKeys::kStatGames);
    s.bestLevel = stored(SettingsKeys::kStatBestLevel);
    s.bestScore = stored(SettingsKeys::kStatBestScore);
    s.largestGroup = std::max(stored(SettingsKeys::kStatLargestGroup), g_pending.largestGroup);
    s.tilesPopped = addClamped(stored(SettingsKeys::kStatTilesPopped), g_pending.tiles);
    s.toolsUsed = addClamped(stored(SettingsKeys::kStatToolsUsed), g_pending.tools);
    return s;
}

// Pops of 5 and then 7 tiles leave tiles at 12 and largestGroup at 7.
void PlayRecords::notePop(int tiles) {
    if (tiles <= 0) return;
    g_pending.tiles = addClamped(g_pending.tiles, tiles);
    g_pending.largestGroup = std::max(g_pending.largestGroup, tiles);
}

void PlayRecords::noteToolUsed() {
    g_pending.tools = addClamped(g_pending.tools, 1);
}

void PlayRecords::flush() {
    if (g_pending.tiles == 0 && g_pending.tools == 0 && g_pending.largestGroup == 0) return;
    // These are already totals, stored plus pending, so the tally must be cleared after the writes
    // or the next stats() would count it twice.
    const Stats s = stats();
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    store.setInt(SettingsKeys::kStatLargestGroup, s.largestGroup);
    store.setInt(SettingsKeys::kStatTilesPopped, s.tilesPopped);
    store.setInt(SettingsKeys::kStatToolsUsed, s.toolsUsed);
    g_pending = Pending();
}

void PlayRecords::discardPending() {
    g_pending = Pending();
}

void PlayRecords::recordGameEnd(int score, int level, const std::string& date) {
    // Both clamps match the ranges readRuns() accepts; a run stored outside them would be dropped
    // at the next read.
    score = std::max(0, std::min(score, GAMEDATA::kMaxScore));
    level = std::max(1, std::min(level, GAMEDATA::kMaxLevel + 1));
    flush();
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    store.setInt(SettingsKeys::kStatGames, addClamped(stored(SettingsKeys::kStatGames), 1));
    store.setInt(SettingsKeys::kStatBestLevel,
                 std::max(stored(SettingsKeys::kStatBestLevel), level));
    store.setInt(SettingsKeys::kStatBestScore,
                 std::max(stored(SettingsKeys::kStatBestScore), score));

    std::vector<Run> runs = bestRuns();
    // Cut to the 32 characters readRuns() allows.
    const Run run{score, level, date.substr(0, 32)};
    // After the runs it ties with: of equal runs the earlier ranks first.
    runs.insert(std::upper_bound(runs.begin(), runs.end(), run, better), run);
    // The list is cut after the insertion, so a new run that ranks eleventh is itself the one
    // removed.
    if (runs.size() > kBestRuns) runs.resize(kBestRuns);
    store.setString(SettingsKeys::kBestRuns, writeRuns(runs));
}
