/*
 * Exercises the cache of parsed JSON documents with real files in a temporary folder. Opening a
 * path parses it once and keeps the root, or a null root if the file is missing or damaged, and
 * later opens return that same value until a purge. The tests therefore change, rename or delete
 * files between two opens to see which answers come from memory.
 */
#include "gex/ConfigMgr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Files written into a private temporary folder, opened by absolute path.
class ConfigMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/configmgr_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        gex::ConfigMgr::purgeConfigMgr();
    }
    void TearDown() override {
        gex::ConfigMgr::purgeConfigMgr();
        std::remove(path("a.json").c_str());
        // A folder can be removed only when empty, so a test that makes files other than a.json
        // has to delete them itself.
        std::remove(dir.c_str());
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything opens it.
        std::ofstream(path(name), std::ios::binary) << text;
    }

    std::string dir;
};

TEST_F(ConfigMgrTest, ParsesOnceAndAnswersLaterOpensFromTheCache) {
    write("a.json", R"({"size": "1"})");
    gex::ConfigMgr* mgr = gex::ConfigMgr::sharedConfigMgr();
    const rapidjson::Value& first = mgr->open(path("a.json"));
    ASSERT_TRUE(first.IsObject());
    EXPECT_STREQ(first["size"].GetString(), "1");

    // Changing the file shows that the second open did not read it again.
    write("a.json", R"({"size": "2"})");
    const rapidjson::Value& second = mgr->open(path("a.json"));
    // Comparing addresses shows that both opens gave the same stored value, not an equal copy.
    EXPECT_EQ(&first, &second);
    EXPECT_STREQ(second["size"].GetString(), "1");

    mgr->purgeAll();
    EXPECT_EQ(mgr->cachedCount(), 0u);
    EXPECT_STREQ(mgr->open(path("a.json"))["size"].GetString(), "2");
}

// Callers hold references to a root while other files are opened. Fifty failed opens are cached as
// well and make the store grow, which must not move the first document.
TEST_F(ConfigMgrTest, RootStaysPutWhileOtherDocumentsArrive) {
    write("a.json", R"(["x"])");
    gex::ConfigMgr* mgr = gex::ConfigMgr::sharedConfigMgr();
    const rapidjson::Value& root = mgr->open(path("a.json"));
    for (int i = 0; i < 50; ++i) mgr->open(path("missing" + std::to_string(i)));
    EXPECT_EQ(&mgr->open(path("a.json")), &root);
    EXPECT_STREQ(root[0].GetString(), "x");
}

TEST_F(ConfigMgrTest, MissingOrDamagedFilesGiveANullRootThatIsCachedToo) {
    const struct {
        const char* name;
        const char* text;  // null: no file
    } cases[] = {
        {"missing.json", nullptr},      {"empty.json", ""},
        {"cut.json", R"({"a": [1, 2)"}, {"trailing.json", R"({"a": 1} {"b": 2})"},
        {"words.json", "hello"},
    };
    gex::ConfigMgr* mgr = gex::ConfigMgr::sharedConfigMgr();
    for (const auto& c : cases) {
        // A null text leaves the file out, while the empty string makes a file of zero bytes; the
        // two cases differ on disk but give the same null root.
        if (c.text) write(c.name, c.text);
        EXPECT_TRUE(mgr->open(path(c.name)).IsNull()) << c.name;
        EXPECT_TRUE(mgr->isCached(path(c.name))) << c.name;
        std::remove(path(c.name).c_str());
    }

    // A file that appears later is not seen until the cache is purged.
    write("a.json", "[1]");
    EXPECT_TRUE(mgr->open(path("missing.json")).IsNull());
    std::rename(path("a.json").c_str(), path("missing.json").c_str());
    EXPECT_TRUE(mgr->open(path("missing.json")).IsNull());
    mgr->purgeAll();
    EXPECT_TRUE(mgr->open(path("missing.json")).IsArray());
    std::remove(path("missing.json").c_str());
}

TEST_F(ConfigMgrTest, DeeplyNestedDocumentsParseWithoutExhaustingTheStack) {
    // Far deeper than a recursive parser's stack allows.
    const size_t depth = 300000;
    write("a.json", std::string(depth, '[') + std::string(depth, ']'));
    const rapidjson::Value* v = &gex::ConfigMgr::sharedConfigMgr()->open(path("a.json"));
    size_t levels = 0;
    // The innermost array is empty and ends the walk without being counted, hence depth - 1:
    // "[[]]" has depth 2 and gives one level. The walk is a loop, so the test itself needs no deep
    // stack.
    while (v->IsArray() && !v->Empty()) {
        v = &(*v)[0];
        ++levels;
    }
    EXPECT_EQ(levels, depth - 1);
}

TEST_F(ConfigMgrTest, PurgeConfigMgrDropsTheInstanceAndItsDocuments) {
    write("a.json", "{}");
    gex::ConfigMgr::sharedConfigMgr()->open(path("a.json"));
    gex::ConfigMgr::purgeConfigMgr();
    gex::ConfigMgr* fresh = gex::ConfigMgr::sharedConfigMgr();
    // A count of zero proves that the instance is new. Its address is not compared with the old
    // one, since the allocator may hand out the same memory again.
    EXPECT_EQ(fresh->cachedCount(), 0u);
    EXPECT_EQ(fresh, gex::ConfigMgr::sharedConfigMgr());
}

}  // namespace
