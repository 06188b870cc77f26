#pragma once
#include <map>
#include <memory>
#include <string>

namespace eng {

// Where the settings store keeps its bytes. The desktop and headless hosts
// use a file (atomic replace); the web host uses localStorage.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // The whole stored blob; empty when nothing was stored yet.
    virtual std::string load() = 0;
    // Replaces the stored blob; returns only once it is durable.
    virtual bool save(const std::string& blob) = 0;
};

// Writes to `path` by writing `path.tmp`, flushing it to disk and renaming
// it over `path`, so a crash at any moment leaves the old or the new file.
class FileSettingsBackend : public SettingsBackend {
public:
    explicit FileSettingsBackend(std::string path);
    std::string load() override;
    bool save(const std::string& blob) override;
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// A persistent key-value store (bool, int, string). Every setter writes the
// whole store through the backend before it returns. A damaged or missing
// blob reads as an empty store; the next write replaces it.
class SettingsStore {
public:
    static SettingsStore& getInstance();

    // Replaces the backend and loads what it holds (the host calls this at start-up).
    void open(std::unique_ptr<SettingsBackend> backend);
    // Drops every key in memory and in storage.
    void clear();

    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    bool has(const std::string& key) const;

private:
    struct Value {
        char type;  // 'b', 'i' or 's'
        std::string text;
    };
    void persist();
    std::unique_ptr<SettingsBackend> _backend;
    std::map<std::string, Value> _values;
};

}  // namespace eng
