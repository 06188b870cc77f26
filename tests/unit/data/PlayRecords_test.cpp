// The best runs and lifetime figures kept in the settings store.
#include "data/PlayRecords.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "data/SettingsKeys.h"
#include "engine/storage/SettingsStore.h"

namespace {

// Gives each test an empty in-memory settings store. PlayRecords is used through static calls and
// keeps noted pops and tool uses pending between them, so these are dropped before and after each
// test.
class PlayRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto memory = std::make_unique<eng::MemorySettingsBackend>();
        // Taken before the move hands ownership to the store. It only observes, for blob() and
        // saveCount(), and must not be used once the store is opened with another backend.
        backend = memory.get();
        store().open(std::move(memory));
        PlayRecords::discardPending();
    }
    void TearDown() override {
        // Pending notes go first, so that they cannot end up in the store opened next.
        PlayRecords::discardPending();
        store().open(std::make_unique<eng::MemorySettingsBackend>());
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
    static std::vector<int> scores() {
        std::vector<int> out;
        for (const PlayRecords::Run& r : PlayRecords::bestRuns()) out.push_back(r.score);
        return out;
    }

    eng::MemorySettingsBackend* backend = nullptr;
};

TEST_F(PlayRecordsTest, KeepsTheTenBestRunsBestFirst) {
    // Thirteen games at levels 1 to 13. The three lowest scores, 50, 10 and 0, fall outside the
    // ten, and the 4000 belongs to level 13.
    const int played[] = {500, 2000, 100, 2000, 0, 900, 3000, 50, 700, 800, 600, 10, 4000};
    int level = 1;
    for (int s : played) PlayRecords::recordGameEnd(s, level++, "2026-12-24");
    EXPECT_EQ(scores(), (std::vector<int>{4000, 3000, 2000, 2000, 900, 800, 700, 600, 500, 100}));
    // Equal scores: the higher level first, then the earlier run.
    PlayRecords::recordGameEnd(2000, 4, "2026-12-25");
    // Three runs now share 2000: level 4 on the 24th, level 4 on the 25th and level 2. They take
    // places 2, 3 and 4 in that order, and the list stays at ten.
    const std::vector<PlayRecords::Run> runs = PlayRecords::bestRuns();
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_EQ(runs[2].level, 4);
    EXPECT_EQ(runs[2].date, "2026-12-24");
    EXPECT_EQ(runs[3].date, "2026-12-25");
    EXPECT_EQ(runs[4].level, 2);

    // What a new process reads back.
    eng::SettingsStore::getInstance().open(
        std::make_unique<eng::MemorySettingsBackend>(backend->blob()));
    EXPECT_EQ(PlayRecords::bestRuns().size(), 10u);
    EXPECT_EQ(PlayRecords::bestRuns()[0].level, 13);
}

TEST_F(PlayRecordsTest, FiguresAddUpAcrossGamesAndPendingNotesCountBeforeTheyAreWritten) {
    // stats() adds the pending notes to the stored figures: 3 + 12 gives 15 tiles, with 12 as the
    // largest group, while the store still lacks the key.
    PlayRecords::notePop(3);
    PlayRecords::notePop(12);
    PlayRecords::notePop(0);  // nothing
    PlayRecords::noteToolUsed();
    PlayRecords::Stats s = PlayRecords::stats();
    EXPECT_EQ(s.tilesPopped, 15);
    EXPECT_EQ(s.largestGroup, 12);
    EXPECT_EQ(s.toolsUsed, 1);
    EXPECT_FALSE(store().has(SettingsKeys::kStatTilesPopped));  // not written per pop

    // Each game end writes what is pending, first 15 tiles and then 5, which makes the stored 20.
    // Best score and best level are kept apart: 1500 comes from the first game, level 5 from the
    // second.
    PlayRecords::recordGameEnd(1500, 3, "2026-12-24");
    PlayRecords::notePop(5);
    PlayRecords::recordGameEnd(900, 5, "2026-12-24");
    s = PlayRecords::stats();
    EXPECT_EQ(s.gamesPlayed, 2);
    EXPECT_EQ(s.bestScore, 1500);
    EXPECT_EQ(s.bestLevel, 5);
    EXPECT_EQ(s.tilesPopped, 20);
    EXPECT_EQ(s.largestGroup, 12);
    EXPECT_EQ(store().getInt(SettingsKeys::kStatTilesPopped), 20);

    // A flush writes what was noted; nothing noted, nothing written.
    PlayRecords::noteToolUsed();
    PlayRecords::flush();
    EXPECT_EQ(store().getInt(SettingsKeys::kStatToolsUsed), 2);
    const int writes = backend->saveCount();
    PlayRecords::flush();
    EXPECT_EQ(backend->saveCount(), writes);
}

TEST_F(PlayRecordsTest, DamagedEntriesReadAsNothingAndCountersSaturate) {
    struct Case {
        const char* text;
        size_t runs;
    };
    // Text that is not an array gives no runs, but inside an array bad rows are dropped singly. In
    // the fourth case only the first row survives; the others are too short, not a row, or have a
    // fractional score, a negative score, level 0 or a date that is not text. The last case has
    // eleven good rows and is cut to ten.
    const Case cases[] = {
        {"", 0},
        {"not json", 0},
        {"{}", 0},
        {R"([[100, 2, "d"], [5], "x", [1.5, 1, "d"], [-1, 1, "d"], [7, 0, "d"], [9, 1, 3]])", 1},
        {R"([[1, 1, "d"], [2, 1, "d"], [3, 1, "d"], [4, 1, "d"], [5, 1, "d"], [6, 1, "d"],
             [7, 1, "d"], [8, 1, "d"], [9, 1, "d"], [10, 1, "d"], [11, 1, "d"]])",
         10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayRecords::readRuns(c.text).size(), c.runs) << c.text;
    }
    // Unsorted text comes back sorted; what was written reads back the same.
    const std::vector<PlayRecords::Run> runs = PlayRecords::readRuns(R"([[1,1,"a"],[9,2,"b"]])");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].score, 9);
    EXPECT_EQ(PlayRecords::writeRuns(runs), R"([[9,2,"b"],[1,1,"a"]])");

    store().setString(SettingsKeys::kBestRuns, "garbage");
    // Adding 10 would overflow, so the total stops at INT_MAX. The stored -40 reads as 0, which
    // makes the next game number 1 instead of -39.
    store().setInt(SettingsKeys::kStatTilesPopped, INT_MAX - 1);
    store().setInt(SettingsKeys::kStatGames, -40);
    PlayRecords::notePop(10);
    EXPECT_EQ(PlayRecords::stats().tilesPopped, INT_MAX);
    EXPECT_EQ(PlayRecords::stats().gamesPlayed, 0);
    // Score and level are raised to 0 and 1, the lowest values readRuns accepts; stored as given,
    // the row would be dropped on reading.
    PlayRecords::recordGameEnd(-5, 0, "2026-12-24");
    ASSERT_EQ(PlayRecords::bestRuns().size(), 1u);  // the garbage is replaced, not kept
    EXPECT_EQ(PlayRecords::bestRuns()[0].score, 0);
    EXPECT_EQ(PlayRecords::bestRuns()[0].level, 1);
    EXPECT_EQ(PlayRecords::stats().gamesPlayed, 1);
}

}  // namespace
