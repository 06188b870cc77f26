// The save record of the player state: one compact JSON object, enciphered
// and encoded (data/SaveCipher.h), kept in the settings store under "res".
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>

#include "board/Star.h"
#include "data/GAMEDATA.h"
#include "data/SaveCipher.h"
#include "data/SaveFields.h"
#include "data/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

constexpr int kStateCount = 24;  // tile states 0-23
constexpr int kColorCount = 5;   // tile colours 0-4

using Value = rapidjson::Value;

// The writer nests three deep (the record, the "stars" or "task" array, one
// element); anything much deeper was not written by this game.
constexpr int kMaxRecordDepth = 16;

// Forwards the parser's events to the document while counting how deep the
// text nests, and stops the parse past kMaxRecordDepth. With the iterative
// parser this bounds both the stack (never used for nesting) and the work
// spent on a foreign record.
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& doc) : _doc(doc) {}
    bool Null() { return _doc.Null(); }
    bool Bool(bool b) { return _doc.Bool(b); }
    bool Int(int i) { return _doc.Int(i); }
    bool Uint(unsigned u) { return _doc.Uint(u); }
    bool Int64(int64_t i) { return _doc.Int64(i); }
    bool Uint64(uint64_t u) { return _doc.Uint64(u); }
    bool Double(double d) { return _doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return _doc.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return _doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return _doc.Key(s, n, copy); }
    bool StartObject() { return enter() && _doc.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        --_depth;
        return _doc.EndObject(n);
    }
    bool StartArray() { return enter() && _doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --_depth;
        return _doc.EndArray(n);
    }

private:
    bool enter() { return ++_depth <= kMaxRecordDepth; }
    rapidjson::Document& _doc;
    int _depth = 0;
};

// Parses a record's JSON text into doc; false when it is not JSON, nests
// deeper than any record the game writes, or has text after its root.
bool parseRecord(const std::string& text, rapidjson::Document& doc) {
    bool parsed = false;
    auto generate = [&](rapidjson::Document& into) {
        rapidjson::MemoryStream in(text.data(), text.size());
        rapidjson::Reader reader;
        DepthLimitedHandler handler(into);
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(in, handler).IsError();
        return parsed;
    };
    doc.Populate(generate);
    return parsed;
}

// The one place a record that can't be read is reported; the game then
// starts from the start state.
void reportUnreadableRecord(const char* why) {
    eng::log("save record can't be read (%s): starting afresh", why);
}

// A record that reads but whose game can't be picked up again.
void reportNotContinuable(const char* why) {
    eng::log("save record out of range (%s): no game to continue", why);
}

int clampTo(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

bool inRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

const Value* member(const Value& obj, const char* name) {
    if (!obj.IsObject()) return nullptr;
    auto it = obj.FindMember(name);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// A member that is present as a JSON integer within the int range; anything
// else counts as absent.
bool readInt(const Value& obj, const char* name, int& out) {
    const Value* v = member(obj, name);
    if (!v || !v->IsInt()) return false;
    out = v->GetInt();
    return true;
}

int intOr(const Value& obj, const char* name, int fallback) {
    int v = fallback;
    readInt(obj, name, v);
    return v;
}

// A present member is true only when it is JSON true.
bool readBool(const Value& obj, const char* name, bool& out) {
    const Value* v = member(obj, name);
    if (!v) return false;
    out = v->IsTrue();
    return true;
}

bool readString(const Value& obj, const char* name, std::string& out) {
    const Value* v = member(obj, name);
    if (!v || !v->IsString()) return false;
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

// Applies one plain member of the record as its row says: a member absent
// or of another JSON type counts as absent.
void applyField(const Value& root, const SaveField& f, GAMEDATA& gd) {
    const bool always = f.read == SaveField::Read::Always || f.read == SaveField::Read::WithGame;
    switch (f.kind) {
        case SaveField::Kind::Int: {
            int v = f.startInt;
            if (!readInt(root, f.key, v) && !always) return;
            if (f.flag) v = v != 0 ? 1 : 0;
            gd.*f.intField = clampTo(v, f.lo, f.hi);
            break;
        }
        case SaveField::Kind::Bool: {
            bool v = f.startBool;
            if (!readBool(root, f.key, v) && !always) return;
            gd.*f.boolField = v;
            break;
        }
        case SaveField::Kind::Text: {
            std::string v = f.startText;
            if (!readString(root, f.key, v) && !always) return;
            gd.*f.textField = v;
            break;
        }
    }
}

// The three tasks of a record, or false when "task" is not exactly three
// objects (the writer never produces anything else).
bool readTasks(const Value& arr, std::array<GAMEDATA::taskData, 3>& out) {
    if (!arr.IsArray() || arr.Size() != 3) return false;
    for (rapidjson::SizeType k = 0; k < 3; ++k) {
        const Value& e = arr[k];
        if (!e.IsObject()) return false;
        GAMEDATA::taskData t;
        t.main = intOr(e, "main", 0);
        t.sub = intOr(e, "sub", 0);
        t.completed = intOr(e, "completed", 0);
        readString(e, "award_type", t.award_type);
        t.award_num = intOr(e, "award_num", 0);
        readString(e, "dec", t.dec);
        t.count = intOr(e, "count", 0);
        // Progress is added to and compared with the target: both are kept
        // where no sum can overflow. -1 marks a taken award.
        t.completed = clampTo(t.completed, -1, GAMEDATA::kMaxCount);
        t.count = clampTo(t.count, 0, GAMEDATA::kMaxCount);
        t.award_num = clampTo(t.award_num, -GAMEDATA::kMaxCount, GAMEDATA::kMaxCount);
        out[k] = t;
    }
    return true;
}

using Grid = std::array<eng::RefPtr<Star>, GAMEDATA::kRows * GAMEDATA::kCols>;

// Makes the 100 tiles of a saved grid, or nothing at all: a grid that is not
// exactly 100 tiles with a colour, place and state the board knows must not
// come back half built.
bool readGrid(const Value& arr, Grid& out) {
    if (!arr.IsArray() || arr.Size() != out.size()) return false;
    for (rapidjson::SizeType i = 0; i < arr.Size(); ++i) {
        const Value& e = arr[i];
        int color = 0, row = 0, col = 0, status = 0;
        if (!readInt(e, "color", color) || !readInt(e, "indexI", row) ||
            !readInt(e, "indexJ", col) || !readInt(e, "status", status)) {
            return false;
        }
        if (color < 0 || color >= kColorCount || row < 0 || row >= GAMEDATA::kRows || col < 0 ||
            col >= GAMEDATA::kCols || status < 0 || status >= kStateCount) {
            return false;
        }
        Star* star = Star::create(static_cast<Star::StarColor>(color));
        if (!star) return false;
        bool selected = false;
        readBool(e, "selected", selected);
        star->selected = selected;
        star->row = row;
        star->col = col;
        star->state = static_cast<StarState>(status);
        out[i] = star;
    }
    return true;
}

}  // namespace

std::string GAMEDATA::toJsonText() const {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    auto str = [&](const std::string& s) {
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    };

    w.StartObject();
    for (const SaveField& f : saveFields()) {
        w.Key(f.key);
        switch (f.kind) {
            case SaveField::Kind::Int: {
                const int v = this->*f.intField;
                w.Int(f.written ? f.written(v) : v);
                break;
            }
            case SaveField::Kind::Bool:
                w.Bool(this->*f.boolField);
                break;
            case SaveField::Kind::Text:
                str(this->*f.textField);
                break;
        }
    }

    if (isHaveTask()) {
        w.Key("task");
        w.StartArray();
        for (int k = 1; k <= 3; ++k) {
            auto it = taskMap.find(k);
            const taskData t = it == taskMap.end() ? taskData{} : it->second;
            w.StartObject();
            w.Key("main");
            w.Int(t.main);
            w.Key("sub");
            w.Int(t.sub);
            w.Key("completed");
            w.Int(t.completed);
            w.Key("award_type");
            str(t.award_type);
            w.Key("award_num");
            w.Int(t.award_num);
            w.Key("dec");
            str(t.dec);
            w.Key("count");
            w.Int(t.count);
            w.EndObject();
        }
        w.EndArray();
    }

    if (!haveReadLevels.empty()) {
        w.Key("level");
        w.StartArray();
        for (int level : haveReadLevels) w.Int(level);
        w.EndArray();
    }

    if (can_continue) {
        w.Key("stars");
        w.StartArray();
        for (const auto& row : stars) {
            for (const auto& cell : row) {
                // A row ends at its first empty cell; a continuable board has none.
                if (!cell) break;
                w.StartObject();
                w.Key("color");
                w.Int(static_cast<int>(cell->color));
                w.Key("selected");
                w.Bool(cell->selected);
                w.Key("indexI");
                w.Int(cell->row);
                w.Key("indexJ");
                w.Int(cell->col);
                w.Key("status");
                w.Int(static_cast<int>(cell->state));
                w.EndObject();
            }
        }
        w.EndArray();
    }
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize());
}

const char* GAMEDATA::outOfRangeMember() const {
    if (!inRange(cur_level, 0, kMaxLevel)) return "cur_level";
    // Scores only grow within a game and the best score follows the score.
    if (!inRange(cur_start_score, 0, cur_score)) return "cur_start_score";
    if (!inRange(cur_score, cur_start_score, histroy)) return "cur_score";
    if (!inRange(matrix_state, 0, kMaxMatrixState)) return "matrix_state";
    if (!inRange(left_star_sum, 0, kRows * kCols)) return "left_star_sum";
    if (haveReadLevels.size() > static_cast<size_t>(kMaxLevelList)) return "level";
    return nullptr;
}

void GAMEDATA::applyJsonText(const std::string& text) {
    rapidjson::Document doc;
    const bool parsed = parseRecord(text, doc);
    if (!parsed) {
        reportUnreadableRecord("not JSON, or nested too deep");
    } else if (!doc.IsObject()) {
        reportUnreadableRecord("not a JSON object");
    }
    // Anything that is not a JSON object reads as an empty object.
    static const Value kEmptyObject(rapidjson::kObjectType);
    const Value& root = (parsed && doc.IsObject()) ? static_cast<const Value&>(doc) : kEmptyObject;

    bool continuable = false;
    for (const SaveField& f : saveFields()) {
        if (f.read == SaveField::Read::GameFlag) readBool(root, f.key, continuable);
    }

    // The tasks and the grid are checked before anything is applied so a
    // record outside what the writer produces cannot leave half a state.
    std::array<taskData, 3> tasks;
    const Value* taskValue = member(root, "task");
    const bool tasksOk = taskValue && readTasks(*taskValue, tasks);
    Grid grid;
    if (continuable) {
        const Value* starsValue = member(root, "stars");
        if ((taskValue && !tasksOk) || !starsValue || !readGrid(*starsValue, grid)) {
            reportNotContinuable("tasks or tiles");
            continuable = false;
        }
    }

    can_continue = continuable;
    for (const SaveField& f : saveFields()) {
        if (f.read == SaveField::Read::GameFlag) continue;  // applied above
        if (f.withGame()) continue;  // below, once the game is known to go on
        applyField(root, f, *this);
    }

    if (tasksOk) {
        for (int k = 1; k <= 3; ++k) taskMap[k] = tasks[static_cast<size_t>(k - 1)];
    }

    // One entry per level that used a fixed layout: a longer list was not
    // written by this game. It is dropped, and with it the game it belongs to.
    bool levelsTooLong = false;
    if (const Value* levels = member(root, "level"); levels && levels->IsArray()) {
        levelsTooLong = levels->Size() > static_cast<rapidjson::SizeType>(kMaxLevelList);
        for (const auto& e : levels->GetArray()) {
            if (levelsTooLong) break;
            if (e.IsInt()) haveReadLevels.push_back(e.GetInt());
        }
    }

    if (can_continue) {
        for (const SaveField& f : saveFields()) {
            if (f.withGame()) applyField(root, f, *this);
        }
        const char* bad = levelsTooLong ? "level" : outOfRangeMember();
        if (bad) {
            reportNotContinuable(bad);
            can_continue = false;
        }
    }

    if (!can_continue) {
        // Without a game to continue its members keep their start values.
        for (const SaveField& f : saveFields()) {
            if (f.withGame()) f.reset(*this);
        }
        return;
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) stars[r][c] = grid[static_cast<size_t>(r * kCols + c)];
    }
}

void GAMEDATA::writeJson() {
    eng::SettingsStore::getInstance().setString(SettingsKeys::kRecord,
                                                xxtea_encrypt(toJsonText(), xxtee_key));
}

void GAMEDATA::readJson() {
    const std::string stored =
        eng::SettingsStore::getInstance().getString(SettingsKeys::kRecord, "");
    if (stored.empty()) {
        can_continue = false;
        return;
    }
    // A record that does not decipher reads as "false_false"; it applies as
    // an empty object: the start state.
    const std::string text = xxtea_decrypt(stored, xxtee_key);
    if (text == "false_false") {
        reportUnreadableRecord("does not decipher");
        applyJsonText("{}");
        return;
    }
    applyJsonText(text);
}
