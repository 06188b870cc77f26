#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// Where the settings store keeps its bytes. The desktop and headless hosts
// use a file (atomic replace); the web host uses localStorage. The blob is
// binary (any byte may appear): a backend that can only hold text must
// encode it.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // The whole stored blob; empty when nothing was stored yet or it cannot be read.
    virtual std::string load() = 0;
    // Replaces the stored blob; returns true only once it is durable, false
    // when it could not be stored (the previous blob is then still intact).
    virtual bool save(const std::string& blob) = 0;
};

// Writes to `path` by writing `path.tmp` in the same folder, flushing it to
// disk, renaming it over `path` and flushing the folder, so a crash or power
// loss at any moment leaves either the old or the new file. Missing parent
// folders are created on the first save.
class FileSettingsBackend : public SettingsBackend {
public:
    explicit FileSettingsBackend(std::string path);
    std::string load() override;
    bool save(const std::string& blob) override;
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// Keeps the blob in memory: for tests and for hosts without storage. Writes
// can be made to fail to exercise the store's error path.
class MemorySettingsBackend : public SettingsBackend {
public:
    MemorySettingsBackend() = default;
    explicit MemorySettingsBackend(std::string blob) : _blob(std::move(blob)) {}
    std::string load() override { return _blob; }
    bool save(const std::string& blob) override;
    const std::string& blob() const { return _blob; }
    // While set, save() fails and leaves the stored blob unchanged.
    void setFailWrites(bool fail) { _failWrites = fail; }
    int saveCount() const { return _saves; }

private:
    std::string _blob;
    bool _failWrites = false;
    int _saves = 0;
};

// The desktop's settings file: $XDG_DATA_HOME/gleamdrop/settings, or
// ~/.local/share/gleamdrop/settings when XDG_DATA_HOME is unset, empty or
// not absolute. Empty when neither gives an absolute folder. The folders are
// created by the backend's first save, not here.
std::string desktopSettingsPath();
// The same rule with the two variables given (null = unset), for hosts that
// read them elsewhere and for tests.
std::string desktopSettingsPath(const char* xdgDataHome, const char* home);

// A persistent key-value store (bool, int, string). Every setter writes the
// whole store through the backend before it returns, and says whether that
// write is durable. A damaged or missing blob reads as an empty store; the
// next write replaces it.
//
// Each key holds one typed value: reading it with another type's getter
// gives that getter's default, as for a missing key. A failed write keeps
// the new value in memory (so the running game stays consistent) and the
// next successful write stores it along with everything else.
class SettingsStore {
public:
    static SettingsStore& getInstance();

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Replaces the backend and loads what it holds (the host calls this at
    // start-up). Returns false when the stored blob was damaged and was read
    // as an empty store. A null backend leaves an empty, memory-only store.
    bool open(std::unique_ptr<SettingsBackend> backend);
    // Drops every key in memory and in storage.
    bool clear();

    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);
    bool setString(const std::string& key, const std::string& value);
    bool has(const std::string& key) const;
    size_t size() const { return _values.size(); }

    enum class Type : uint8_t { Bool = 'b', Int = 'i', String = 's' };
    struct Value {
        Type type;
        int number;        // bool (0/1) and int
        std::string text;  // string
        bool operator==(const Value& o) const {
            return type == o.type && number == o.number && text == o.text;
        }
    };
    using Values = std::map<std::string, Value>;
    static Value boolValue(bool v) { return {Type::Bool, v ? 1 : 0, {}}; }
    static Value intValue(int v) { return {Type::Int, v, {}}; }
    static Value stringValue(std::string v) { return {Type::String, 0, std::move(v)}; }
    // Sets several keys with one write (a write costs two flushes to disk):
    // when it returns true all of them are stored, when false none is (and
    // all are kept in memory, as one setter's key would be).
    bool setMany(const std::vector<std::pair<std::string, Value>>& entries);

    // The on-disk form: magic "GDS1", u32 entry count, then per entry a type
    // byte, u32 key length, key, and the value (bool: one byte 0/1; int: i32;
    // string: u32 length and bytes), all little-endian, closed by the CRC-32
    // of everything before it. Keys are stored in sorted order.
    static std::string encode(const Values& values);
    // Strict inverse of encode: false (and `out` empty) for anything that is
    // not exactly such a blob — bad magic, bad checksum, truncation, trailing
    // bytes, unknown type, duplicate or unsorted keys.
    static bool decode(const std::string& blob, Values& out);
    const Values& values() const { return _values; }

private:
    bool set(const std::string& key, Value value);
    bool persist();
    std::unique_ptr<SettingsBackend> _backend;
    Values _values;
    bool _failing = false;  // the last write failed (and was logged)
};

}  // namespace eng
