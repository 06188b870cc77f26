#pragma once
// The game's configuration: the tables and tuning values read once at
// start-up from "dat/ini.dat" and "dat/level.dat", then read-only.
//
// Every value in both files is a JSON string, numbers included; numbers are
// read with gex::str2int. Whatever is missing, of the wrong JSON kind or not
// a number reads as empty / 0, so a damaged data file leaves empty tables and
// zero tuning values instead of an error.
#include <map>
#include <string>
#include <vector>

// One configured daily task (the pool the menu draws from).
struct taskContent {
    int main = 0;            // task kind
    int sub = 0;             // kind parameter
    std::string dec;         // description shown to the player
    std::string award_type;  // "LuckyStar", "Hammer" or "Reset"
    int award_num = 0;       // amount awarded
    int count = 0;           // target
};

// One cell of a fixed board layout: a tile colour code 0-4.
struct ConfigStar {
    int color = 0;
};

// One fixed board layout, row-major: cell (row, column) is stars[row * 10 + column],
// row 0 at the top.
struct ConfigMatrix {
    std::vector<ConfigStar> stars;
};

// Tile hop (up) or fall (down): height in points, duration in seconds, ease rate.
struct StarYAction {
    float dis = 0.0f;
    float dur = 0.0f;
    float acc = 0.0f;
};

// Sideways slide of a tile: duration in seconds.
struct StarXAction {
    float dur = 0.0f;
};

// Combined move (slide, hop, fall), assembled from copies of the three above.
struct StarXYAction {
    StarXAction x;
    StarYAction up;
    StarYAction down;
};

// Tile blink: duration in seconds and number of blinks.
struct StarBlinkData {
    float dur = 0.0f;
    int num = 0;
};

class Config {
public:
    // The singleton, created on first use and never destroyed.
    static Config* getInstance();

    // Start-up: sprite sheets, first-launch settings, "dat/ini.dat", the
    // tuning values and the stored sound switches. The parsed file is
    // released from the document cache afterwards.
    void initLoading();
    // Start-up, after initLoading: the fixed layouts of "dat/level.dat".
    // Returns checkLevel(); level.dat stays in the document cache.
    bool initLevel();
    // Converts the tuning keys of the others table (milliseconds and
    // thousandths become floats; absent keys give 0).
    void initOthers();
    // True when every layout has at least 100 cells and its first 100 are 0-4.
    bool checkLevel() const;

    // Why the data files as read cannot give the game's rules, or empty
    // when they can: "dat/ini.dat" missing or damaged, or without one of the
    // sections the rules come from (goals, bonus table, texts, tuning,
    // tasks); "dat/level.dat" missing, damaged or without layouts. Each
    // fault was logged once, naming the file, when it was read.
    const std::string& getIniProblem() const { return _iniProblem; }
    const std::string& getLevelProblem() const { return _levelProblem; }

    // Goal score of the 0-based level: the table's entry, or beyond the table
    // (level - n + 1) * 1000 + 3000 * level.
    int getVecGoalScore(int level) const;
    // Entry `index` of the star award table; 0 outside the table.
    int getVecAwardScore(int index) const;
    int getSizeAwardScore() const;
    // Player-visible text for `key`; empty when absent.
    std::string getChinese(const std::string& key) const;
    // The others table's text for `key`; empty when absent.
    std::string getMapOthersByKey(const std::string& key) const;
    // "maxMess" as an integer; 4000 when absent.
    int getMaxMess() const;
    // Copy of task `index`; all zero / empty outside the pool.
    taskContent getTaskContent(int index) const;
    int getSizeTaskContent() const;
    // The layout stored under `key` (0-based), or nullptr when there is none.
    const ConfigMatrix* getMapConfigLevelDataByKey(int key) const;
    int getSizeMapLevelData() const;

    const StarYAction& getStarYUpAction() const { return _starYUp; }
    const StarYAction& getStarYDownAction() const { return _starYDown; }
    const StarXAction& getStarXAction() const { return _starX; }
    const StarXYAction& getStarXYAction() const { return _starXY; }
    const StarBlinkData& getStarBlink() const { return _starBlink; }

    // Back to the empty state of a fresh process (tests reload the data
    // files with different contents through this).
    void reset();

    // Board tuning, read directly by the board.
    float delayEliminate = 0.0f;
    int maxStarsDelayEliminate = 0;
    float clearOneByOneTime = 0.0f;
    float allBlinkDelay = 0.0f;
    float starScale = 0.0f;
    float starBlankHeight = 0.0f;

private:
    Config() = default;

    std::vector<int> _vecGoalScore;
    std::vector<int> _vecAwardScore;
    std::map<std::string, std::string> _mapChinese;
    std::map<std::string, std::string> _mapOthers;
    std::vector<taskContent> _vecTaskContent;
    std::map<int, ConfigMatrix> _mapLevelData;
    std::string _iniProblem;
    std::string _levelProblem;

    StarYAction _starYUp;
    StarYAction _starYDown;
    StarXAction _starX;
    StarXYAction _starXY;
    StarBlinkData _starBlink;
};
