#include "data/Config.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "data/SettingsKeys.h"
#include "data/Tools.h"
#include "engine/base/AssetLog.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/storage/SettingsStore.h"
#include "gex/AudioMgr.h"
#include "gex/ConfigMgr.h"
#include "gex/Utils.h"

namespace {

const char* const kIniFile = "dat/ini.dat";
const char* const kLevelFile = "dat/level.dat";
const int kLayoutCells = 100;
const int kLayoutColumns = 10;

// A section counts as empty unless it is an array; a whole document whose
// root is not an object (missing file, bad JSON) has only empty sections.
const rapidjson::Value* arraySection(const rapidjson::Value& root, const char* name) {
    if (!root.IsObject()) return nullptr;
    auto it = root.FindMember(name);
    if (it == root.MemberEnd() || !it->value.IsArray()) return nullptr;
    return &it->value;
}

// Every value in the data files is text; anything else reads as empty.
std::string text(const rapidjson::Value& v) {
    return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : std::string();
}

std::string member(const rapidjson::Value& obj, const char* name) {
    if (!obj.IsObject()) return std::string();
    auto it = obj.FindMember(name);
    return it == obj.MemberEnd() ? std::string() : text(it->value);
}

// Reads a name/text table, keeping the first entry of a repeated name.
void readNameTextTable(const rapidjson::Value& root, const char* section,
                       std::map<std::string, std::string>& out) {
    const rapidjson::Value* list = arraySection(root, section);
    if (!list) return;
    for (const auto& entry : list->GetArray()) {
        if (!entry.IsObject()) continue;
        out.emplace(member(entry, "name"), member(entry, "text"));
    }
}

void readIntList(const rapidjson::Value& root, const char* section, std::vector<int>& out) {
    const rapidjson::Value* list = arraySection(root, section);
    if (!list) return;
    // A value that is not a number still takes its place (as 0), so the
    // entries after it keep their level index.
    for (const auto& v : list->GetArray()) out.push_back(gex::str2int(text(v)));
}

// The sections the rules are made of: without one of them the game would be
// played with other goals, no bonus, no texts, zero tunings or no tasks.
const char* const kRuleSections[] = {"goalscore", "staraward", "chinese", "others", "task"};
const char* const kListSections[] = {"images", "effects"};

// Why ini.dat's root cannot give the rules (empty when it can), logged once
// for the file (a file that is not JSON was logged when it was read).
std::string iniProblem(const rapidjson::Value& root) {
    if (!root.IsObject()) {
        eng::logBadAsset(kIniFile, "not a JSON object", "every table reads as empty");
        return "it is missing or damaged";
    }
    std::string unusable;
    bool ruleMissing = false;
    auto check = [&](const char* name, bool needEntries) {
        const rapidjson::Value* list = arraySection(root, name);
        if (list && (!needEntries || !list->Empty())) return;
        unusable += std::string(unusable.empty() ? "\"" : ", \"") + name + "\"";
        ruleMissing = ruleMissing || needEntries;
    };
    for (const char* name : kRuleSections) check(name, true);
    for (const char* name : kListSections) check(name, false);
    if (unusable.empty()) return std::string();
    eng::logBadAsset(kIniFile, "no usable " + unusable + " (missing, empty or not a list)",
                     "those tables are empty");
    return ruleMissing ? "it has no usable " + unusable : std::string();
}

float thousandths(const std::string& value) {
    return static_cast<float>(gex::str2int(value)) / 1000.0f;
}

}  // namespace

Config* Config::getInstance() {
    static Config* instance = new Config();
    return instance;
}

void Config::reset() {
    *this = Config();
}

void Config::initLoading() {
    // First launch: the starting tool counts go in with the flag, in one
    // write, so a process killed before it retries the whole step next time
    // instead of leaving the player with no tools (one write, not three:
    // each costs two flushes to disk before the first frame). Written
    // before the sheets are taken: the write then overlaps their decoding
    // on the host's worker instead of adding to it.
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    if (!store.getBool(SettingsKeys::kFirstLaunch, false)) {
        using S = eng::SettingsStore;
        std::vector<std::pair<std::string, S::Value>> first;
        for (const ToolRow& tool : kToolTable)
            first.emplace_back(tool.counterKey, S::intValue(tool.startingCount));
        first.emplace_back(SettingsKeys::kFirstLaunch, S::boolValue(true));
        store.setMany(first);
    }

    // A sheet that cannot be loaded leaves its frames missing; lookups then
    // fall back to the error picture (gex::safeSpriteFrame).
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("image/newPic.plist");
    frames.addSpriteFramesWithFile("image/hammer.plist");

    gex::ConfigMgr* docs = gex::ConfigMgr::sharedConfigMgr();
    const rapidjson::Value& root = docs->open(kIniFile, "every table reads as empty");
    _iniProblem = iniProblem(root);
    gex::AudioMgr* audio = gex::AudioMgr::sharedAudioMgr();

    if (const rapidjson::Value* images = arraySection(root, "images")) {
        for (const auto& v : images->GetArray()) {
            const std::string path = text(v);
            if (!path.empty()) frames.addSpriteFramesWithFile(path);
        }
    }

    if (const rapidjson::Value* effects = arraySection(root, "effects")) {
        for (const auto& v : effects->GetArray()) {
            const std::string path = text(v);
            if (!path.empty()) audio->preloadEffect(path);
        }
    }
    audio->setEffectsVolume(1.0f);

    readIntList(root, "goalscore", _vecGoalScore);
    readIntList(root, "staraward", _vecAwardScore);
    readNameTextTable(root, "chinese", _mapChinese);
    readNameTextTable(root, "others", _mapOthers);

    if (const rapidjson::Value* tasks = arraySection(root, "task")) {
        for (const auto& entry : tasks->GetArray()) {
            if (!entry.IsObject()) continue;
            // "item4" is "<number>*<type>". Without the "*" the award is
            // undefined, so the task is left out of the pool rather than
            // offered with a reward nobody can be given.
            const std::string award = member(entry, "item4");
            const size_t star = award.find('*');
            if (star == std::string::npos) continue;
            taskContent task;
            task.main = gex::str2int(member(entry, "item1"));
            task.sub = gex::str2int(member(entry, "item2"));
            task.dec = member(entry, "item3");
            task.award_num = gex::str2int(award.substr(0, star));
            task.award_type = award.substr(star + 1);
            task.count = gex::str2int(member(entry, "item5"));
            _vecTaskContent.push_back(task);
        }
    }

    initOthers();

    audio->setIsPlayMusic(store.getBool(SettingsKeys::kMusic, true));
    audio->setIsPlayEffect(store.getBool(SettingsKeys::kEffects, true));

    // Config keeps its own copies; the parsed file is not needed any more.
    docs->purgeAll();
}

void Config::initOthers() {
    auto value = [this](const char* key) { return getMapOthersByKey(key); };

    delayEliminate = thousandths(value("delayEliminate"));
    maxStarsDelayEliminate = gex::str2int(value("maxStarsDelayEliminate"));
    clearOneByOneTime = thousandths(value("clearOneByOneTime"));
    allBlinkDelay = thousandths(value("allBlinkDelay"));
    starScale = thousandths(value("star_scale"));
    starBlankHeight = thousandths(value("star_blank_height"));

    // The hop height is whole points; everything else is thousandths.
    _starYUp.dis = static_cast<float>(gex::str2int(value("disUpY")));
    _starYUp.dur = thousandths(value("durUpY"));
    _starYUp.acc = thousandths(value("accUpY"));

    _starYDown.dis = 0.0f;
    _starYDown.dur = thousandths(value("durDownY"));
    _starYDown.acc = thousandths(value("accDownY"));

    _starX.dur = thousandths(value("durX"));

    // Copies: a later change to one record must not reach the other.
    _starXY.x = _starX;
    _starXY.up = _starYUp;
    _starXY.down = _starYDown;

    _starBlink.dur = thousandths(value("starBlinkDur"));
    _starBlink.num = gex::str2int(value("starBlinkNum"));
}

bool Config::initLevel() {
    const rapidjson::Value& root = gex::ConfigMgr::sharedConfigMgr()->open(
        kLevelFile, "no fixed layouts; every board fills at random");
    int size = 0;
    if (root.IsObject()) {
        auto config = root.FindMember("config");
        if (config != root.MemberEnd()) size = gex::str2int(member(config->value, "size"));
        // Each layout needs a key of its own, so a size beyond the number of
        // keys in the file can only name missing layouts; capping it keeps a
        // damaged "size" from making millions of empty ones.
        const int keys = static_cast<int>(root.MemberCount());
        if (size > keys) size = keys;
    }

    for (int k = 1; k <= size; ++k) {
        ConfigMatrix layout;
        const std::string key = "level-" + gex::int2str(k);
        auto rows = root.FindMember(key.c_str());
        if (rows != root.MemberEnd() && rows->value.IsArray()) {
            for (const auto& row : rows->value.GetArray()) {
                // A row that is not an object has no cells; the layout comes
                // up short and checkLevel reports it.
                if (!row.IsObject()) continue;
                for (int column = 1; column <= kLayoutColumns; ++column) {
                    const std::string item = "item" + gex::int2str(column);
                    layout.stars.push_back(ConfigStar{gex::str2int(member(row, item.c_str()))});
                }
            }
        }
        _mapLevelData[k - 1] = std::move(layout);
    }

    if (!root.IsObject()) {
        _levelProblem = "it is missing or damaged";
        eng::logBadAsset(kLevelFile, "not a JSON object", "every board fills at random");
    } else if (_mapLevelData.empty()) {
        _levelProblem = "it holds no layouts";
        eng::logBadAsset(kLevelFile, "holds no layouts (no \"config\" size, or 0)",
                         "every board fills at random");
    }
    const bool valid = checkLevel();
    if (!valid) {
        eng::logBadAsset(kLevelFile, "a layout is not 100 tiles of colours 0-4",
                         "the cells it lacks fill at random");
    }
    return valid;
}

bool Config::checkLevel() const {
    for (const auto& entry : _mapLevelData) {
        const std::vector<ConfigStar>& stars = entry.second.stars;
        if (stars.size() < static_cast<size_t>(kLayoutCells)) return false;
        for (int i = 0; i < kLayoutCells; ++i) {
            if (stars[i].color < 0 || stars[i].color > 4) return false;
        }
    }
    return true;
}

int Config::getVecGoalScore(int level) const {
    const int n = static_cast<int>(_vecGoalScore.size());
    if (level >= 0 && level < n) return _vecGoalScore[level];
    // Beyond the table each level adds 4000. Worked in 64 bits so an absurd
    // level clamps instead of overflowing.
    const long long goal = (static_cast<long long>(level) - n + 1) * 1000 + 3000LL * level;
    if (goal > INT_MAX) return INT_MAX;
    if (goal < INT_MIN) return INT_MIN;
    return static_cast<int>(goal);
}

int Config::getVecAwardScore(int index) const {
    if (index < 0 || index >= static_cast<int>(_vecAwardScore.size())) return 0;
    return _vecAwardScore[index];
}

int Config::getSizeAwardScore() const {
    return static_cast<int>(_vecAwardScore.size());
}

std::string Config::getChinese(const std::string& key) const {
    auto it = _mapChinese.find(key);
    return it == _mapChinese.end() ? std::string() : it->second;
}

std::string Config::getMapOthersByKey(const std::string& key) const {
    auto it = _mapOthers.find(key);
    return it == _mapOthers.end() ? std::string() : it->second;
}

int Config::getMaxMess() const {
    auto it = _mapOthers.find("maxMess");
    return it == _mapOthers.end() ? 4000 : gex::str2int(it->second);
}

taskContent Config::getTaskContent(int index) const {
    if (index < 0 || index >= static_cast<int>(_vecTaskContent.size())) return taskContent();
    return _vecTaskContent[index];
}

int Config::getSizeTaskContent() const {
    return static_cast<int>(_vecTaskContent.size());
}

const ConfigMatrix* Config::getMapConfigLevelDataByKey(int key) const {
    auto it = _mapLevelData.find(key);
    return it == _mapLevelData.end() ? nullptr : &it->second;
}

int Config::getSizeMapLevelData() const {
    return static_cast<int>(_mapLevelData.size());
}
