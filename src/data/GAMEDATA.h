#pragma once
// The player state: everything about the player that outlives a screen.
//
// Screens, dialogs and the board read and write the fields directly; the
// operations cover what needs more than a field access. Fields that go into
// the save record bear the names of their save keys.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

class Star;
struct taskContent;

// What a daily task awards: "LuckyStar", "Hammer" or "Reset", and how many.
struct taskAward {
    std::string award_type;
    int award_num = 0;
};

class GAMEDATA {
public:
    // One daily task (the names are the task's save keys).
    struct taskData {
        int main = 0;            // task kind
        int sub = 0;             // kind parameter
        std::string dec;         // description shown to the player
        std::string award_type;  // "LuckyStar", "Hammer" or "Reset"
        int award_num = 0;       // amount
        int count = 0;           // target
        int completed = 0;       // progress so far; -1 once the award was taken
    };

    // Which screen is shown; the numbers are fixed.
    enum ScreenID {
        SCREEN_NONE = 0,
        SCREEN_MENU = 4,
        SCREEN_HELP = 6,
        SCREEN_TASK = 7,
        SCREEN_PAUSE = 9,
        SCREEN_GAME_OVER = 11,
        SCREEN_GAME = 12,
    };

    static constexpr int kRows = 10;
    static constexpr int kCols = 10;

    // What a restored record may hold. A level passes at about 4000 points
    // per level and a board is worth at most ~60,000, so these leave room
    // for every sum the game makes without any int overflowing.
    static constexpr int kMaxLevel = 99999;       // 0-based cur_level
    static constexpr int kMaxScore = 1000000000;  // histroy, cur_score
    static constexpr int kMaxCount = 1000000;     // item counters, task numbers
    static constexpr int kMaxLevelList = 1000;    // haveReadLevels entries
    static constexpr int kMaxMatrixState = 10;    // the board's last state

    // The singleton; the first call builds it (start values). Never destroyed.
    static GAMEDATA* getInstance();

    // Puts every field back to its start value (and lets go of the grid's tiles).
    void init();

    // cur_level = level; a negative level is ignored.
    void setCurLevel(int level);
    // cur_score = score, raising histroy when it is beaten (never lowering it).
    void setCurScore(int score);
    // touch_mode = 1 for any non-zero mode, else 0.
    void setPopMode(int mode);

    // Builds, enciphers, encodes and stores the save record under "res".
    void writeJson();
    // Same as writeJson().
    void save() { writeJson(); }
    // Reads the stored record and applies it; a missing or damaged record
    // leaves the start values (can_continue false).
    void readJson();

    // The record's JSON text as writeJson() would store it, before enciphering.
    std::string toJsonText() const;
    // Applies a record's JSON text as readJson() does after deciphering. Text
    // that is not a JSON object (or nests deeper than any record the game
    // writes) counts as an empty object, with one log line. A game to
    // continue whose numbers are out of range (outOfRangeMember) is dropped
    // with one log line; the item and task counters are clamped.
    void applyJsonText(const std::string& text);
    // The first member of a game in progress that no play can reach, or
    // null: level 0..kMaxLevel; 0 <= cur_start_score <= cur_score <=
    // histroy; the board state 0..kMaxMatrixState; left_star_sum 0..100;
    // at most kMaxLevelList used layouts.
    const char* outOfRangeMember() const;

    // --- daily tasks (keys 1, 2, 3) --------------------------------------
    // True when there are tasks.
    bool isHaveTask() const { return !taskMap.empty(); }
    // True when no stored task has the candidate's kind (main).
    bool checkMapTaskByKey(const taskContent& candidate) const;
    // Creates or overwrites task `key` from the candidate, progress 0.
    void setMapTaskByKey(int key, const taskContent& candidate);
    // The task stored under `key`, or nullptr when there is none.
    taskData* getMapTaskByKey(int key);
    // False when absent; else completed >= count (a taken award, -1, is not).
    bool getMapTaskIsCompletedByKey(int key) const;
    // False when absent; else true once the award was taken (completed -1).
    bool getMapTaskIsGettedByKey(int key) const;
    // The award of task `key`, or none when absent.
    std::optional<taskAward> getMapTaskAward(int key) const;
    // Marks the award of task `key` as taken (completed -1), when present.
    void setMapTaskCompletedbyKey(int key);
    void clearMapTask() { taskMap.clear(); }
    // Tasks 1, 2, 3 become placeholders: kind 0, "LuckyStar" 0, target 0.
    void initTaskData();

    // --- fixed layouts used in this game, in order of use ----------------
    void addToHaveReadLevel(int key) { haveReadLevels.push_back(key); }
    bool isInHaveReadLevel(int key) const;
    bool isHaveReadLevel() const { return !haveReadLevels.empty(); }
    // Entry i; the caller passes only i below the list's length (-1 otherwise).
    int getLevelFromHaveReadList(int i) const;
    void clearHaveReadLevelList() { haveReadLevels.clear(); }

    // --- fields, in declaration order ------------------------------------
    // The start values that count are those init() applies: for the save
    // record's plain members, their rows in saveFields() (data/SaveFields.h).
    // The board grid, [row][col], row 0 at the top. Each cell holds a
    // counted reference, so tiles outlive the board node and the screen.
    eng::RefPtr<Star> stars[kRows][kCols];
    std::map<int, taskData> taskMap;  // none, or exactly keys 1, 2, 3
    int cur_level = 0;                // 0-based current level
    int histroy = 0;                  // highest score reached
    int cur_score = 0;
    int cur_start_score = 0;    // cur_score when the current level began
    bool can_continue = false;  // a game is in progress that can be picked up
    int touch_mode = 1;         // 0: tap pops; 1: tap selects, second tap pops
    std::string last_time;      // date text of the last daily reset
    bool today_load_award = true;
    bool today_task = true;           // new daily tasks are due
    int get_loadawrad = 0;            // carried in the record only
    int num_lucy_star = 0;            // lucky stars
    int num_reset = 0;                // rearrangements from task awards
    int num_hammer = 0;               // hammers from task awards
    bool has_Resetted = false;        // continued after a game over in this level
    int hammerStep = 0;               // hammer tool step 0-2, not saved
    int matrix_state = 0;             // the board's state, written every frame
    int left_star_sum = 0;            // tiles left at the level end
    int cur_new_step = -1;            // guide step
    bool new_gift = false;            // carried in the record only
    std::vector<int> haveReadLevels;  // fixed layouts used in this game
    ScreenID curScreen = SCREEN_NONE;
    ScreenID lastScreen = SCREEN_NONE;

private:
    GAMEDATA();
    ~GAMEDATA();
    GAMEDATA(const GAMEDATA&) = delete;
    GAMEDATA& operator=(const GAMEDATA&) = delete;
};
