#pragma once
// The player state's plain members of the save record, in the record's
// order, with how each is reset, written and read back. The writer, the
// reader and GAMEDATA::init() all walk this one table, so adding a saved
// member is one field in GAMEDATA and one row here. The record's "task",
// "level" and "stars" arrays follow these members and are written by hand.
#include <climits>
#include <string>
#include <vector>

#include "data/GAMEDATA.h"

struct SaveField {
    enum class Kind { Int, Bool, Text };
    // When a record's member is applied.
    enum class Read {
        Always,               // absent (or of another JSON type) reads as the start value
        WhenPresent,          // absent keeps what the state holds
        GameFlag,             // the game-in-progress flag: true only for a game that can go on
        WithGame,             // only with a game to continue; absent reads as the start value
        WithGameWhenPresent,  // only with a game to continue, and when present
    };

    const char* key;
    Kind kind;
    Read read;
    int GAMEDATA::*intField;
    bool GAMEDATA::*boolField;
    std::string GAMEDATA::*textField;
    int startInt;
    bool startBool;
    const char* startText;
    // Int members: a value read back is clamped into [lo, hi].
    int lo;
    int hi;
    // Int members: any value but 0 reads back as 1.
    bool flag;
    // Int members: the value written for the state's value (null: as it is).
    int (*written)(int);

    static SaveField integer(const char* key, int GAMEDATA::*field, Read read, int start,
                             int lo = INT_MIN, int hi = INT_MAX) {
        return {key,   Kind::Int, read, field, nullptr, nullptr, start,
                false, "",        lo,   hi,    false,   nullptr};
    }
    static SaveField boolean(const char* key, bool GAMEDATA::*field, Read read, bool start) {
        return {key, Kind::Bool, read, nullptr, field, nullptr, 0, start, "", 0, 0, false, nullptr};
    }
    static SaveField text(const char* key, std::string GAMEDATA::*field, Read read,
                          const char* start) {
        return {key,   Kind::Text, read, nullptr, nullptr, field,  0,
                false, start,      0,    0,       false,   nullptr};
    }
    SaveField asFlag() const {
        SaveField f = *this;
        f.flag = true;
        return f;
    }
    SaveField writtenAs(int (*w)(int)) const {
        SaveField f = *this;
        f.written = w;
        return f;
    }

    // Read only when the record's game can go on.
    bool withGame() const { return read == Read::WithGame || read == Read::WithGameWhenPresent; }
    // Puts the member of gd back to its start value.
    void reset(GAMEDATA& gd) const;
};

// Every plain member of the record, in the order it is written.
const std::vector<SaveField>& saveFields();
