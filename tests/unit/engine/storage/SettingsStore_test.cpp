/*
 * Checks that settings survive a restart, damaged files and failing writes. Each successful setter
 * call encodes the whole store and hands it to a backend, a file or a block of memory, so the
 * tests play a restart by opening a second store on the same bytes and comparing. The codec tests
 * bypass the store and feed encode's output, or blobs built by hand, straight to decode. Failing
 * writes are provoked with a switch on the memory backend or with files and folders placed in the
 * way. The last test covers only the choice of the settings path.
 */
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

using eng::FileSettingsBackend;
using eng::MemorySettingsBackend;
using eng::SettingsStore;

// A fresh folder per test, removed with everything in it afterwards; log
// lines are captured so expected complaints do not clutter the output.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/gleamdrop-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/settings";
        // The sink holds a pointer to this fixture, so TearDown has to take it away before the
        // fixture is destroyed.
        eng::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        eng::setLogSink(nullptr);
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Each call makes a new backend on whatever path holds at that moment, so a test that wants
    // another location changes path first.
    std::unique_ptr<FileSettingsBackend> file() {
        return std::make_unique<FileSettingsBackend>(path);
    }
    // Opens store on a new in-memory backend, which it owns; the backend is
    // returned to look at (and to make its writes fail).
    static MemorySettingsBackend* openInMemory(SettingsStore& store) {
        auto backend = std::make_unique<MemorySettingsBackend>();
        // The plain pointer is taken before the move empties the unique_ptr. It stays valid only
        // as long as the store keeps this backend.
        MemorySettingsBackend* mem = backend.get();
        store.open(std::move(backend));
        return mem;
    }
    // Puts bytes on disk without going through the store, replacing what was there, so tests can
    // plant contents that encode would not write.
    void writeRaw(const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    }
    std::string dir, path;
    std::vector<std::string> logged;
};

std::string allBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
}

// Like the enciphered save record the game keeps under "res".
std::string longRecord(size_t n, unsigned seed) {
    static const char alphabet[] =
        "ZYXWVUTSRQPONMLKJIHGFEDCBAzyxwvutsrqponmlkjihgfedcba9876543210+/";
    // The generator's sequence is fixed by the standard for a given seed, so the same arguments
    // give the same record on each run.
    std::mt19937 rng(seed);
    std::string s;
    // The alphabet has 64 characters, so the remainder is always a valid index. With the closing
    // two characters the result is n + 2 long.
    for (size_t i = 0; i < n; ++i) s.push_back(alphabet[rng() % 64]);
    return s + "==";
}

TEST_F(SettingsStoreTest, EveryTypeAndAwkwardStringSurvivesARestart) {
    // Strings with a NUL inside are built with an explicit length, because a bare literal would
    // end at the first NUL. The counts must match the text: "key\0with nul" is 12 bytes.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"plain", "hello"},
        {"nul inside", std::string("a\0b\0", 4)},
        {"every byte", allBytes()},
        {"lines and quotes", "one\ntwo\r\n\"three\" = 'four'\t"},
        {"utf8", "\xE6\x98\x9F \xE2\x98\x85 \xF0\x9F\x8C\x9F"},
        {"res", longRecord(20000, 7)},
        {std::string("key\0with nul", 12), "v"},
        {"", "the empty key is a key"},
    };
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"minus one", -1}, {"min", INT_MIN}, {"max", INT_MAX}, {"newHammerNum", 5}};
    const std::vector<std::pair<std::string, bool>> bools = {{"ISSAVE", true}, {"isMusic", false}};

    {
        // This store is gone before the next one opens, and nothing asks it to save: the setters
        // alone must have put everything in the file.
        SettingsStore store;
        ASSERT_TRUE(store.open(file()));
        for (auto& [k, v] : strings) EXPECT_TRUE(store.setString(k, v)) << k;
        for (auto& [k, v] : ints) EXPECT_TRUE(store.setInt(k, v)) << k;
        for (auto& [k, v] : bools) EXPECT_TRUE(store.setBool(k, v)) << k;
    }
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(file()));
    // No key appears twice across the three lists, so the size is the plain sum, 9 + 5 + 2 = 16.
    EXPECT_EQ(reopened.size(), strings.size() + ints.size() + bools.size());
    // In these three loops the default differs from the stored value, so a lost key cannot pass by
    // falling back to it.
    for (auto& [k, v] : strings) EXPECT_EQ(reopened.getString(k, "absent"), v) << k;
    for (auto& [k, v] : ints) EXPECT_EQ(reopened.getInt(k, 12345), v) << k;
    for (auto& [k, v] : bools) EXPECT_EQ(reopened.getBool(k, !v), v) << k;
    EXPECT_TRUE(logged.empty());
    // Nothing of the atomic write is left lying around.
    EXPECT_NE(::access((path + ".tmp").c_str(), F_OK), 0);
}

TEST_F(SettingsStoreTest, EverySetterHasStoredTheWholeStoreWhenItReturns) {
    SettingsStore store;
    MemorySettingsBackend* mem = openInMemory(store);
    // Decodes what the backend holds right now, so the comparisons below set the stored bytes
    // against the store's memory.
    auto storedNow = [&] {
        SettingsStore::Values v;
        EXPECT_TRUE(SettingsStore::decode(mem->blob(), v));
        return v;
    };
    store.setBool("isEffect", true);
    EXPECT_EQ(storedNow(), store.values());
    store.setInt("newResetNum", 4);
    EXPECT_EQ(storedNow(), store.values());
    store.setString("res", "abc");
    EXPECT_EQ(storedNow(), store.values());
    store.setInt("newResetNum", 3);
    EXPECT_EQ(storedNow(), store.values());
    // Four setter calls make four saves but only three entries, because newResetNum was set twice.
    EXPECT_EQ(mem->saveCount(), 4);
    EXPECT_EQ(storedNow().size(), 3u);
    EXPECT_TRUE(store.clear());
    EXPECT_TRUE(storedNow().empty());
}

// Several keys set together go out in one write: all stored, or (the write
// failing) all kept in memory and stored by the next write.
TEST_F(SettingsStoreTest, SeveralKeysSetTogetherAreOneWriteOfAllOrNone) {
    SettingsStore store;
    MemorySettingsBackend* mem = openInMemory(store);
    ASSERT_TRUE(store.setInt("newHammerNum", 1));
    // The stored bytes before the failure; comparing with them later shows that no part of the
    // failed group got through.
    const std::string before = mem->blob();
    using S = SettingsStore;
    mem->setFailWrites(true);
    EXPECT_FALSE(store.setMany({{"newHammerNum", S::intValue(5)},
                                {"res", S::stringValue("abc")},
                                {"isFirst", S::boolValue(true)}}));
    EXPECT_EQ(mem->blob(), before);
    // The caller is told of the failure, yet memory already holds the new values.
    EXPECT_EQ(store.getInt("newHammerNum"), 5);
    EXPECT_EQ(store.getString("res"), "abc");
    EXPECT_TRUE(store.getBool("isFirst"));
    mem->setFailWrites(false);
    // Counted after the failed call, so the check below does not depend on whether failed saves
    // are counted.
    const int saves = mem->saveCount();
    EXPECT_TRUE(store.setMany({{"newResetNum", S::intValue(5)}, {"isFirst", S::boolValue(false)}}));
    EXPECT_EQ(mem->saveCount(), saves + 1);
    SettingsStore reopened;
    reopened.open(std::make_unique<MemorySettingsBackend>(mem->blob()));
    EXPECT_EQ(reopened.values(), store.values());
    // This 5 was set only in the failed call and not repeated since; it got stored because a write
    // carries the whole store.
    EXPECT_EQ(reopened.getInt("newHammerNum"), 5);
    EXPECT_EQ(reopened.getInt("newResetNum"), 5);
    // The default is true, so false can only come from the stored value.
    EXPECT_FALSE(reopened.getBool("isFirst", true));
}

TEST_F(SettingsStoreTest, AKeyHoldsOneTypeAndOtherGettersGiveTheirDefault) {
    SettingsStore store;
    store.open(std::make_unique<MemorySettingsBackend>());
    store.setInt("k", 7);
    EXPECT_EQ(store.getInt("k"), 7);
    EXPECT_EQ(store.getString("k", "d"), "d");
    EXPECT_TRUE(store.getBool("k", true));
    // Setting a key with another type replaces the old entry, and the text "7" is not converted
    // back for getInt.
    store.setString("k", "7");
    EXPECT_EQ(store.getInt("k", -1), -1);
    EXPECT_EQ(store.getString("k"), "7");
    EXPECT_TRUE(store.has("k"));
    EXPECT_FALSE(store.has("missing"));
    EXPECT_EQ(store.getInt("missing", 5), 5);
    EXPECT_TRUE(store.getBool("missing", true));
}

TEST_F(SettingsStoreTest, MissingFileOpensEmptyAndFirstWriteCreatesFoldersPrivately) {
    // None of these folders exist yet. Opening must cope with that, and the first write has to
    // create them all.
    path = dir + "/a/b/gleamdrop/settings";
    SettingsStore store;
    EXPECT_TRUE(store.open(file()));
    EXPECT_EQ(store.size(), 0u);
    ASSERT_TRUE(store.setBool("ISSAVE", true));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: read and write for the owner
    // alone, and 0700 for the folder.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir + "/a/b/gleamdrop").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    SettingsStore reopened;
    reopened.open(file());
    EXPECT_TRUE(reopened.getBool("ISSAVE"));
}

TEST_F(SettingsStoreTest, DamagedFileOpensEmptyAndTheNextWriteReplacesIt) {
    // A fixed seed, so the random bytes are the same on each run and a failure can be repeated.
    std::mt19937 rng(2024);
    std::string random(3000, '\0');
    for (char& c : random) c = static_cast<char>(rng());
    SettingsStore::Values one{{"res", {SettingsStore::Type::String, 0, longRecord(500, 1)}}};
    const std::string valid = SettingsStore::encode(one);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"random bytes", random},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"magic only", "GDS1"},
        {"a text file", "res=abc\nISSAVE=true\n"},
    };
    for (auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The sink keeps adding to this list, so it is emptied for each case to let the check
        // below count one complaint.
        logged.clear();
        writeRaw(bytes);
        SettingsStore store;
        // False reports the damage, but the store is open all the same: it reads as empty and
        // takes the write further down.
        EXPECT_FALSE(store.open(file()));
        EXPECT_EQ(store.size(), 0u);
        EXPECT_EQ(store.getString("res", "absent"), "absent");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("damaged"), std::string::npos);

        ASSERT_TRUE(store.setInt("newHammerNum", 9));
        SettingsStore reopened;
        EXPECT_TRUE(reopened.open(file()));
        EXPECT_EQ(reopened.values(), store.values());
    }
    writeRaw("");
    SettingsStore empty;
    // Success here sets a file of no bytes apart from the damaged ones, for which open returns
    // false.
    EXPECT_TRUE(empty.open(file())) << "an empty file is a store that was never written";
}

// The parser must accept exactly what encode wrote: every shorter prefix,
// every single flipped bit and any extra byte is refused.
TEST(SettingsCodec, RefusesEveryTruncationBitFlipAndTrailingByte) {
    // One entry of each type, so that the damage below reaches each kind of value, including a
    // string with a NUL inside.
    SettingsStore::Values values{
        {"ISSAVE", {SettingsStore::Type::Bool, 1, {}}},
        {"newHammerNum", {SettingsStore::Type::Int, -42, {}}},
        {"res", {SettingsStore::Type::String, 0, std::string("x\0y", 3)}},
    };
    const std::string blob = SettingsStore::encode(values);
    SettingsStore::Values out;
    ASSERT_TRUE(SettingsStore::decode(blob, out));
    EXPECT_EQ(out, values);

    // n = 0 is the empty blob: decode refuses it, although opening a store on an empty file
    // succeeds.
    for (size_t n = 0; n < blob.size(); ++n)
        EXPECT_FALSE(SettingsStore::decode(blob.substr(0, n), out)) << n;
    for (size_t i = 0; i < blob.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = blob;
            damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
            EXPECT_FALSE(SettingsStore::decode(damaged, out)) << i << ":" << bit;
            // out held the decoded values after the first call, so a refusal must also empty it
            // and not leave old or half-read entries behind.
            EXPECT_TRUE(out.empty());
        }
    }
    EXPECT_FALSE(SettingsStore::decode(blob + '\0', out));
}

// Blobs whose checksum is right but whose content is not something encode
// can produce: forged lengths must not allocate or read past the end.
TEST(SettingsCodec, RefusesWellChecksummedNonsense) {
    // Lowest byte first: 1 becomes the bytes 01 00 00 00.
    auto u32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return s;
    };
    // Type letter, key length, key, then the value bytes as given. A string value brings its own
    // length in front, which is why the callers below build it with u32.
    auto entry = [&](char type, const std::string& key, const std::string& value) {
        return std::string(1, type) + u32(static_cast<uint32_t>(key.size())) + key + value;
    };
    // Closes a body with its CRC-32, computed bit by bit here rather than
    // with the store's own table, so the test does not trust the code it checks.
    auto seal = [&](const std::string& body) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char ch : body) {
            c ^= ch;
            // The usual reflected form of CRC-32: bits are taken lowest first, starting from all
            // ones, with the result inverted at the end. The sum covers the magic and the count as
            // well as the entries.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return body + u32(c ^ 0xFFFFFFFFu);
    };
    const std::string magic = "GDS1";
    // Sanity: the sealing helper agrees with encode.
    SettingsStore::Values v{{"a", {SettingsStore::Type::Bool, 1, {}}}};
    // Were the layout or the checksum here different from encode's, the blobs below could be
    // refused for that reason alone and would say nothing about their content.
    ASSERT_EQ(seal(magic + u32(1) + entry('b', "a", "\x01")), SettingsStore::encode(v));

    // The forged lengths sit just below 2^32, where a bounds check done by adding in 32 bits would
    // wrap: 0xFFFFFFF0 + 16 is 0. Only three bytes follow them. The count of 2 with a single entry
    // makes the reader run out of input.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"huge count", seal(magic + u32(0xFFFFFFFFu))},
        {"count beyond entries", seal(magic + u32(2) + entry('b', "a", "\x01"))},
        {"huge key length", seal(magic + u32(1) + "s" + u32(0xFFFFFFF0u) + "abc")},
        {"huge string length", seal(magic + u32(1) + entry('s', "a", u32(0xFFFFFFF0u) + "abc"))},
        {"bool that is not 0 or 1", seal(magic + u32(1) + entry('b', "a", "\x02"))},
        {"unknown type", seal(magic + u32(1) + entry('f', "a", u32(0)))},
        {"duplicate key", seal(magic + u32(2) + entry('b', "a", "\x01") + entry('b', "a", "\x00"))},
        {"unsorted keys", seal(magic + u32(2) + entry('b', "b", "\x01") + entry('b', "a", "\x00"))},
        {"other magic", seal("GDS2" + u32(0))},
    };
    for (auto& [name, blob] : cases) {
        SettingsStore::Values out;
        EXPECT_FALSE(SettingsStore::decode(blob, out)) << name;
        EXPECT_TRUE(out.empty()) << name;
    }
    SettingsStore::Values out;
    // No entries at all is still a valid store as long as magic, count and checksum are there.
    EXPECT_TRUE(SettingsStore::decode(seal(magic + u32(0)), out));
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedKeptInMemoryAndStoredByTheNextWrite) {
    SettingsStore store;
    MemorySettingsBackend* mem = openInMemory(store);
    ASSERT_TRUE(store.setInt("newHammerNum", 5));
    // Taken after a good write, so it holds 5, the value that must remain stored while writes
    // fail.
    const std::string before = mem->blob();

    mem->setFailWrites(true);
    EXPECT_FALSE(store.setInt("newHammerNum", 15));
    // Memory runs ahead of the backend: 15 here, still 5 in the stored bytes.
    EXPECT_EQ(store.getInt("newHammerNum"), 15);
    EXPECT_EQ(mem->blob(), before);
    EXPECT_FALSE(logged.empty());

    mem->setFailWrites(false);
    // Sets a different key on purpose: the 15 that failed before must go out with it.
    ASSERT_TRUE(store.setInt("newResetNum", 15));
    SettingsStore reopened;
    reopened.open(std::make_unique<MemorySettingsBackend>(mem->blob()));
    EXPECT_EQ(reopened.getInt("newHammerNum"), 15);
    EXPECT_EQ(reopened.getInt("newResetNum"), 15);
}

TEST_F(SettingsStoreTest, UnwritableLocationFailsCleanlyAndKeepsTheOldFile) {
    // A regular file where a folder should be: nothing can be created below it.
    writeRaw("not a folder");
    FileSettingsBackend blocked(path + "/gleamdrop/settings");
    EXPECT_FALSE(blocked.save("x"));
    // A location that cannot be read gives an empty string, the same as having no settings yet.
    EXPECT_EQ(blocked.load(), "");

    // A folder in the way of the temporary file: the write fails and the
    // settings file that was there is untouched.
    path = dir + "/kept";
    SettingsStore store;
    store.open(file());
    ASSERT_TRUE(store.setString("res", "old"));
    // The new bytes go to the .tmp name before they replace the settings file, and a folder of
    // that name cannot be opened for writing.
    ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0700), 0);
    EXPECT_FALSE(store.setString("res", "new"));
    SettingsStore reopened;
    EXPECT_TRUE(reopened.open(file()));
    EXPECT_EQ(reopened.getString("res"), "old");

    SettingsStore memoryOnly;
    // With no backend, open succeeds and values are kept for as long as the store lives, but each
    // setter returns false because nothing was stored.
    EXPECT_TRUE(memoryOnly.open(nullptr));
    EXPECT_FALSE(memoryOnly.setBool("isMusic", true)) << "nothing durable without a backend";
    EXPECT_TRUE(memoryOnly.getBool("isMusic"));
}

// An absolute xdg folder wins. If it is unset, empty or relative, .local/share under home is used,
// and when home is no absolute path either the result is an empty string.
TEST(DesktopSettingsPath, FollowsTheXdgRule) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Null stands for an unset variable and must give the same result as an empty one.
    const Case cases[] = {
        {"/data", "/home/p", "/data/gleamdrop/settings"},
        {nullptr, "/home/p", "/home/p/.local/share/gleamdrop/settings"},
        {"", "/home/p", "/home/p/.local/share/gleamdrop/settings"},
        {"relative/data", "/home/p", "/home/p/.local/share/gleamdrop/settings"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {"relative", "also-relative", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::desktopSettingsPath(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
