#pragma once
// XML property lists: a small value tree and a forgiving parser for it.
//
// Sprite sheets and particle files arrive as XML property lists. The parser
// accepts what the common tools write (XML declaration, DOCTYPE, comments,
// CDATA, entities) and turns anything malformed or truncated into a null
// value: callers test `isNull()` once and otherwise read with defaults.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class Plist {
public:
    enum class Type { Null, Dict, Array, String, Integer, Real, Bool, Data, Date };
    using DictItems = std::vector<std::pair<std::string, Plist>>;
    using ArrayItems = std::vector<Plist>;

    // Nesting deeper than this is treated as malformed, so hostile files
    // cannot exhaust the stack.
    static constexpr int kMaxDepth = 128;

    // Parses a whole document (`<plist>` root, or a bare value element).
    // Malformed, truncated or empty input gives a null value.
    static Plist parse(std::string_view xml);
    // Reads an asset and parses it; a missing file gives a null value.
    static Plist parseFile(const std::string& assetPath);

    Plist() = default;  // null
    static Plist makeDict() { return Plist(Type::Dict); }
    static Plist makeArray() { return Plist(Type::Array); }
    static Plist makeString(std::string s) {
        Plist v(Type::String);
        v._str = std::move(s);
        return v;
    }
    static Plist makeDate(std::string s) {
        Plist v(Type::Date);
        v._str = std::move(s);
        return v;
    }
    static Plist makeData(std::string bytes) {
        Plist v(Type::Data);
        v._str = std::move(bytes);
        return v;
    }
    static Plist makeInteger(int64_t i) {
        Plist v(Type::Integer);
        v._int = i;
        return v;
    }
    static Plist makeReal(double d) {
        Plist v(Type::Real);
        v._real = d;
        return v;
    }
    static Plist makeBool(bool b) {
        Plist v(Type::Bool);
        v._int = b ? 1 : 0;
        return v;
    }

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool isDict() const { return _type == Type::Dict; }
    bool isArray() const { return _type == Type::Array; }
    bool isString() const { return _type == Type::String; }
    bool isNumber() const { return _type == Type::Integer || _type == Type::Real; }

    // --- scalar reads; the default is returned when the value cannot be read
    // as the asked type. Numbers convert between each other; a string whose
    // whole text is a number reads as that number (some tools write numbers
    // as strings); booleans read as 0/1.
    std::string asString(const std::string& def = std::string()) const;  // String or Date
    int asInt(int def = 0) const;  // clamped to int, reals truncated
    int64_t asInt64(int64_t def = 0) const;
    double asDouble(double def = 0) const;
    float asFloat(float def = 0) const { return static_cast<float>(asDouble(def)); }
    // Bool; numbers (non-zero); strings "true"/"yes"/"1" and "false"/"no"/"0".
    bool asBool(bool def = false) const;
    // Decoded bytes of a <data> value; empty otherwise.
    const std::string& data() const;

    // --- containers
    // Element count of an array or dict, 0 for anything else.
    size_t size() const;
    // Dict entry by key (the last one when a key repeats); a shared null
    // value when missing or when this is not a dict.
    const Plist& get(std::string_view key) const;
    const Plist& operator[](std::string_view key) const { return get(key); }
    bool has(std::string_view key) const { return !get(key).isNull(); }
    // Array element; the shared null value when out of range.
    const Plist& at(size_t index) const;
    // Entries in file order (empty unless a dict) / elements (empty unless an array).
    const DictItems& items() const;
    const ArrayItems& elements() const;

    // Shortcuts for dict members.
    std::string getString(std::string_view key, const std::string& def = std::string()) const {
        return get(key).asString(def);
    }
    int getInt(std::string_view key, int def = 0) const { return get(key).asInt(def); }
    float getFloat(std::string_view key, float def = 0) const { return get(key).asFloat(def); }
    double getDouble(std::string_view key, double def = 0) const { return get(key).asDouble(def); }
    bool getBool(std::string_view key, bool def = false) const { return get(key).asBool(def); }

    // --- building (used by the parser and by tests)
    // Appends to a dict / array; ignored for other types.
    void set(std::string key, Plist value);
    void push(Plist value);

private:
    explicit Plist(Type t) : _type(t) {}
    // True and the number when this value reads as a number.
    bool number(double& out) const;

    Type _type = Type::Null;
    int64_t _int = 0;
    double _real = 0;
    std::string _str;
    ArrayItems _array;
    DictItems _dict;
};

}  // namespace eng
