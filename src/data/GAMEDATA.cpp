/*
 * Holds the single in-memory player state and the operations on its scores, daily tasks and used
 * layouts. The constructor runs init(), so the first getInstance() call already yields start
 * values. A task's progress and its taken award share one number, completed: it begins at 0, is
 * compared with count, and becomes -1 when the award is taken.
 */
#include "data/GAMEDATA.h"

#include <algorithm>

#include "board/Star.h"
#include "data/Config.h"
#include "data/SaveFields.h"

GAMEDATA* GAMEDATA::getInstance() {
    // Built on first use and deliberately never destroyed: tiles in the grid
    // must not be released after the engine has gone at process exit.
    static GAMEDATA* instance = new GAMEDATA();
    return instance;
}

GAMEDATA::GAMEDATA() {
    init();
}

GAMEDATA::~GAMEDATA() = default;

void GAMEDATA::init() {
    for (auto& row : stars) {
        for (auto& cell : row) cell.reset();
    }
    taskMap.clear();
    // The table resets the plain saved members; the fields below have no row there, so each must
    // be reset by hand.
    for (const SaveField& f : saveFields()) f.reset(*this);
    hammerStep = 0;
    haveReadLevels.clear();
    curScreen = SCREEN_NONE;
    lastScreen = SCREEN_NONE;
}

void GAMEDATA::setCurLevel(int level) {
    if (level < 0) return;
    cur_level = level;
}

void GAMEDATA::setCurScore(int score) {
    cur_score = score;
    // Keeps cur_score <= histroy, which outOfRangeMember() demands before a saved game may
    // continue.
    if (histroy < score) histroy = score;
}

void GAMEDATA::setPopMode(int mode) {
    touch_mode = mode != 0 ? 1 : 0;
}

bool GAMEDATA::checkMapTaskByKey(const taskContent& candidate) const {
    // Only main is compared, so a candidate differing just in sub is still refused.
    return std::none_of(taskMap.begin(), taskMap.end(),
                        [&](const auto& entry) { return entry.second.main == candidate.main; });
}

void GAMEDATA::setMapTaskByKey(int key, const taskContent& candidate) {
    taskData& t = taskMap[key];
    t.main = candidate.main;
    t.sub = candidate.sub;
    t.dec = candidate.dec;
    t.award_type = candidate.award_type;
    t.award_num = candidate.award_num;
    t.count = candidate.count;
    t.completed = 0;
}

GAMEDATA::taskData* GAMEDATA::getMapTaskByKey(int key) {
    // Callers ask only for 1, 2, 3; any other key answers none rather than
    // growing the map beyond its three tasks.
    auto it = taskMap.find(key);
    // The pointer aims into taskMap and dangles once init() or clearMapTask() empties it.
    return it == taskMap.end() ? nullptr : &it->second;
}

bool GAMEDATA::getMapTaskIsCompletedByKey(int key) const {
    auto it = taskMap.find(key);
    // A placeholder counts as completed, since 0 >= 0; once taken, -1 >= 0 fails.
    return it != taskMap.end() && it->second.completed >= it->second.count;
}

bool GAMEDATA::getMapTaskIsGettedByKey(int key) const {
    auto it = taskMap.find(key);
    return it != taskMap.end() && it->second.completed == -1;
}

std::optional<taskAward> GAMEDATA::getMapTaskAward(int key) const {
    auto it = taskMap.find(key);
    if (it == taskMap.end()) return std::nullopt;
    return taskAward{it->second.award_type, it->second.award_num};
}

void GAMEDATA::setMapTaskCompletedbyKey(int key) {
    auto it = taskMap.find(key);
    // Overwrites the progress without comparing it with count, so callers check completion first.
    if (it != taskMap.end()) it->second.completed = -1;
}

void GAMEDATA::initTaskData() {
    for (int key = 1; key <= 3; ++key) {
        taskData placeholder;
        placeholder.award_type = "LuckyStar";
        taskMap[key] = placeholder;
    }
}

bool GAMEDATA::isInHaveReadLevel(int key) const {
    return std::find(haveReadLevels.begin(), haveReadLevels.end(), key) != haveReadLevels.end();
}

int GAMEDATA::getLevelFromHaveReadList(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= haveReadLevels.size()) return -1;
    return haveReadLevels[static_cast<size_t>(i)];
}
