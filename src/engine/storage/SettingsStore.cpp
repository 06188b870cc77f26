/*
 * Keeps typed settings in a sorted map and stores the full map as one checksummed blob through a
 * replaceable backend. open takes the backend and decodes its blob into the map; after that the
 * getters read the map alone, while the setters change it and go through persist, which encodes
 * everything and saves it. Until open has supplied a backend, setters still change memory but
 * report false. The file backend replaces its file by way of a temporary one, and decode rejects a
 * blob that encode could not have produced.
 */
#include "engine/storage/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/base/Crc32.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

const char kMagic[4] = {'G', 'D', 'S', '1'};

// Shifting makes the byte order independent of the host: 258 (0x0102) is written as 02 01 00 00.
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A cursor over bytes it does not own, so the blob must outlive it. Each read checks the remaining
// length first and returns false when too little is left. After a failed bytes() the length prefix
// may already be consumed, so a caller has to give up rather than retry.
class Reader {
public:
    Reader(const char* p, size_t n) : _p(p), _left(n) {}
    bool u8(uint8_t& v) {
        if (_left < 1) return false;
        v = static_cast<uint8_t>(*_p);
        ++_p;
        --_left;
        return true;
    }
    bool u32(uint32_t& v) {
        if (_left < 4) return false;
        v = 0;
        // The inner cast to uint8_t matters where char is signed: a byte 0xFF would otherwise
        // widen to 0xFFFFFFFF and overwrite the higher bytes of the result.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(_p[i])) << (8 * i);
        _p += 4;
        _left -= 4;
        return true;
    }
    // Length-prefixed bytes; the length is checked against what is left
    // before anything is allocated, so a forged length cannot make us
    // reserve gigabytes.
    bool bytes(std::string& out) {
        uint32_t n;
        if (!u32(n) || n > _left) return false;
        out.assign(_p, n);
        _p += n;
        _left -= n;
        return true;
    }
    size_t left() const { return _left; }

private:
    const char* _p;
    size_t _left;
};

// "a/b/settings" gives "a/b", "/settings" gives "/", and a bare "settings" gives ".", so the
// result can always be opened as a folder name and is never empty for these forms.
std::string parentFolder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// mkdir -p; the folders are private to the user like the file itself.
bool makeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    // Starting at 1 skips a leading slash, which would give an empty first part. For "/a/b" the
    // loop stops at 2 and at 4 (the end), making "/a" and then "/a/b".
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/') continue;
        std::string part = folder.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported when a plain file has the name, so the final check makes sure that
    // the path really is a folder.
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// write may take fewer bytes than it was offered, so the loop goes on from where it stopped; a
// call interrupted by a signal before writing anything is repeated.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool isAbsoluteFolder(const char* s) {
    return s && s[0] == '/';
}

}  // namespace

// --- file backend -----------------------------------------------------------

FileSettingsBackend::FileSettingsBackend(std::string path) : _path(std::move(path)) {}

// A file that cannot be opened and one that fails while being read both come back empty, which
// open treats as a store with nothing in it, not as a damaged one.
std::string FileSettingsBackend::load() {
    std::string out;
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // A half-read file would only fail its checksum; say "nothing".
            out.clear();
            break;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool FileSettingsBackend::save(const std::string& blob) {
    if (_path.empty()) return false;
    const std::string folder = parentFolder(_path);
    const std::string tmp = _path + ".tmp";

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Folders are made only after the first attempt reports a missing path, so an ordinary save
    // spends no calls on them.
    if (fd < 0 && errno == ENOENT && makeFolders(folder))
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        eng::log("settings: cannot create %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // The new bytes must be on disk before the rename makes them the file:
    // otherwise a power loss could leave the new name pointing at nothing.
    bool ok = writeAll(fd, blob) && ::fsync(fd) == 0;
    // Kept at once because the close and unlink below may change errno before the message is
    // logged.
    int err = errno;
    // close can report a late write error, so it counts as a failed save; if something failed
    // earlier, that first cause stays in err.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // Rename replaces the target in one step only within one file system, which is why the
    // temporary file sits beside it.
    if (ok && ::rename(tmp.c_str(), _path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        eng::log("settings: cannot write %s: %s", _path.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself lives in the folder; flush it so it survives a power
    // loss too. Some file systems cannot fsync a folder (EINVAL): the rename
    // is then as durable as they make it.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        eng::log("settings: cannot open folder %s: %s", folder.c_str(), std::strerror(errno));
        return false;
    }
    bool dirOk = ::fsync(dfd) == 0 || errno == EINVAL;
    err = errno;
    ::close(dfd);
    if (!dirOk) {
        eng::log("settings: cannot flush folder %s: %s", folder.c_str(), std::strerror(err));
        return false;
    }
    return true;
}

// A refused write changes neither the blob nor the save count.
bool MemorySettingsBackend::save(const std::string& blob) {
    if (_failWrites) return false;
    _blob = blob;
    ++_saves;
    return true;
}

std::string desktopSettingsPath(const char* xdgDataHome, const char* home) {
    // The XDG rule: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (isAbsoluteFolder(xdgDataHome)) return std::string(xdgDataHome) + "/gleamdrop/settings";
    if (isAbsoluteFolder(home)) return std::string(home) + "/.local/share/gleamdrop/settings";
    return std::string();
}

std::string desktopSettingsPath() {
    return desktopSettingsPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// --- the store ----------------------------------------------------------------

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

std::string SettingsStore::encode(const Values& values) {
    // Magic, count and checksum take 12 bytes. Each entry is counted with 4 bytes for its value or
    // text length, so a bool is overestimated by 3: one bool under "snd" reserves 24 bytes and
    // uses 21.
    size_t size = sizeof kMagic + 8;
    for (const auto& [key, v] : values) size += 1 + 4 + key.size() + 4 + v.text.size();
    std::string out;
    out.reserve(size);
    out.append(kMagic, sizeof kMagic);
    putU32(out, static_cast<uint32_t>(values.size()));
    for (const auto& [key, v] : values) {
        out.push_back(static_cast<char>(v.type));
        putU32(out, static_cast<uint32_t>(key.size()));
        out += key;
        switch (v.type) {
            case Type::Bool:
                out.push_back(v.number ? 1 : 0);
                break;
            case Type::Int:
                // Negative numbers travel as their two's complement bits: -1 is stored as FF FF FF
                // FF and decode casts it back.
                putU32(out, static_cast<uint32_t>(v.number));
                break;
            case Type::String:
                putU32(out, static_cast<uint32_t>(v.text.size()));
                out += v.text;
                break;
        }
    }
    // The common CRC-32 (the one zip and PNG use), so a stored file can be
    // checked with everyday tools when debugging.
    putU32(out, crc32Of(out));
    return out;
}

// Entries are built in a local map and moved to the output only at the end, so a failure halfway
// leaves the output empty.
bool SettingsStore::decode(const std::string& blob, Values& out) {
    out.clear();
    // 12 bytes is the size of an encoded empty store. Checking it first keeps the subtraction
    // below from wrapping and guarantees the checksum reader its 4 bytes.
    if (blob.size() < sizeof kMagic + 8 || std::memcmp(blob.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const size_t body = blob.size() - 4;
    Reader crcReader(blob.data() + body, 4);
    uint32_t stored;
    crcReader.u32(stored);
    if (stored != crc32Of(std::string_view(blob).substr(0, body))) return false;

    // This reader ends where the checksum begins, so no entry can run into it.
    Reader r(blob.data() + sizeof kMagic, body - sizeof kMagic);
    uint32_t count;
    if (!r.u32(count)) return false;
    Values values;
    // The count is not used to reserve memory; one that is too high simply runs out of bytes and
    // fails.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type;
        std::string key;
        if (!r.u8(type) || !r.bytes(key)) return false;
        // The cast is valid even for an unknown byte because Type has a fixed underlying type; the
        // default case then rejects it.
        Value v{static_cast<Type>(type), 0, std::string()};
        switch (static_cast<Type>(type)) {
            case Type::Bool: {
                uint8_t b;
                if (!r.u8(b) || b > 1) return false;
                v.number = b;
                break;
            }
            case Type::Int: {
                uint32_t n;
                if (!r.u32(n)) return false;
                v.number = static_cast<int>(n);
                break;
            }
            case Type::String:
                if (!r.bytes(v.text)) return false;
                break;
            default:
                return false;
        }
        // encode writes keys in map order; anything else was not written by us.
        if (!values.empty() && !(values.rbegin()->first < key)) return false;
        // Keys arrive in ascending order, so the end is the right hint and each insertion takes
        // constant time on average.
        values.emplace_hint(values.end(), std::move(key), std::move(v));
    }
    if (r.left() != 0) return false;
    out = std::move(values);
    return true;
}

// Values from the previous backend are dropped, including those that never reached storage. After
// a damaged blob the new backend stays in place, so later setters write to it.
bool SettingsStore::open(std::unique_ptr<SettingsBackend> backend) {
    _backend = std::move(backend);
    _failing = false;
    _values.clear();
    if (!_backend) return true;
    const std::string blob = _backend->load();
    if (blob.empty()) return true;
    if (!decode(blob, _values)) {
        eng::log("settings: the stored settings are damaged (%zu bytes); starting with none",
                 blob.size());
        return false;
    }
    return true;
}

// Storage is not deleted but overwritten with an encoded empty map, a blob of 12 bytes.
bool SettingsStore::clear() {
    _values.clear();
    return persist();
}

// Without a backend this returns false silently. With one, two failures followed by a success log
// one failure and one recovery, since _failing changes only after the message is chosen.
bool SettingsStore::persist() {
    if (!_backend) return false;
    if (!_backend->save(encode(_values))) {
        // Once per run of failures: storage that is full stays full, and
        // the game writes at every lasting moment.
        if (!_failing)
            eng::log(
                "settings: could not store %zu keys; they are kept in memory until a write "
                "succeeds",
                _values.size());
        _failing = true;
        return false;
    }
    if (_failing) eng::log("settings: stored again");
    _failing = false;
    return true;
}

namespace {
// The format holds lengths in 32 bits, and encode casts without checking. Testing before the map
// changes keeps an entry that would be cut short out of every later write.
bool storable(const std::string& key, const SettingsStore::Value& value) {
    if (key.size() <= std::numeric_limits<uint32_t>::max() &&
        value.text.size() <= std::numeric_limits<uint32_t>::max())
        return true;
    eng::log("settings: key or value too long to store");
    return false;
}
}  // namespace

// The map changes before the write, so false can mean either a refused entry, which leaves no
// trace, or a failed write, which leaves the new value in memory.
bool SettingsStore::set(const std::string& key, Value value) {
    if (!storable(key, value)) return false;
    _values[key] = std::move(value);
    return persist();
}

// All entries are checked before the first is assigned, so one that is too long leaves the map
// untouched. If a key occurs twice, the later value wins.
bool SettingsStore::setMany(const std::vector<std::pair<std::string, Value>>& entries) {
    for (const auto& [key, value] : entries)
        if (!storable(key, value)) return false;
    for (const auto& [key, value] : entries) _values[key] = value;
    return persist();
}

// The type test comes before the value: an int 1 under this key gives the default, not true.
bool SettingsStore::getBool(const std::string& key, bool defaultValue) const {
    auto it = _values.find(key);
    return it != _values.end() && it->second.type == Type::Bool ? it->second.number != 0
                                                                : defaultValue;
}

int SettingsStore::getInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    return it != _values.end() && it->second.type == Type::Int ? it->second.number : defaultValue;
}

std::string SettingsStore::getString(const std::string& key,
                                     const std::string& defaultValue) const {
    auto it = _values.find(key);
    return it != _values.end() && it->second.type == Type::String ? it->second.text : defaultValue;
}

bool SettingsStore::setBool(const std::string& key, bool value) {
    return set(key, {Type::Bool, value ? 1 : 0, {}});
}

bool SettingsStore::setInt(const std::string& key, int value) {
    return set(key, {Type::Int, value, {}});
}

bool SettingsStore::setString(const std::string& key, const std::string& value) {
    return set(key, {Type::String, 0, value});
}

bool SettingsStore::has(const std::string& key) const {
    return _values.count(key) != 0;
}

}  // namespace eng
