#pragma once
// The player's records on this device: the ten best runs (score, level
// reached, date) and lifetime figures (games played, best level and score,
// largest group, tiles popped, tools used). The local leaderboard and
// statistics dialogs show them on hosts without a game service.
//
// They live in the settings store, apart from the save record: the runs as
// one string (SettingsKeys::kBestRuns), the figures as ints (the kStat* keys). The game
// notes pops and tool uses as they happen; those figures are kept in memory
// and written with flush(), which the end of a game does too, so a pop does
// not cost a write to storage. A damaged or missing entry reads as no runs
// and zero figures.
#include <string>
#include <vector>

class PlayRecords {
public:
    struct Run {
        int score = 0;
        int level = 0;     // 1-based level reached
        std::string date;  // "year-month-day" of the game's end
    };
    struct Stats {
        int gamesPlayed = 0;
        int bestLevel = 0;
        int bestScore = 0;
        int largestGroup = 0;
        int tilesPopped = 0;
        int toolsUsed = 0;
    };

    static constexpr size_t kBestRuns = 10;

    // Best first: higher score, then higher level, then the earlier run.
    static std::vector<Run> bestRuns();
    // The stored figures with what was noted since the last flush.
    static Stats stats();

    // A group of `tiles` popped.
    static void notePop(int tiles);
    // A hammer or a reshuffle was used.
    static void noteToolUsed();
    // A game ended with score at level (1-based) on date: it counts as a
    // game played, may enter the best runs, and everything noted is written.
    static void recordGameEnd(int score, int level, const std::string& date);
    // Writes what was noted since the last flush.
    static void flush();
    // Forgets what was noted and not written (a new process).
    static void discardPending();

    // The runs' stored text and its reading; exposed for tests.
    static std::string writeRuns(const std::vector<Run>& runs);
    static std::vector<Run> readRuns(const std::string& text);
};
