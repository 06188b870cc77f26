#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/storage/FileUtils.h"
#include "support/SheetFixture.h"

namespace {

namespace fs = std::filesystem;

// A tree with one asset, a folder, and a file beside the tree that no asset
// path may reach.
class AssetSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = eng::test::makeTempDir("asset-source");
        tree = base + "/tree";
        fs::create_directories(tree + "/dat/sub");
        std::ofstream(tree + "/dat/ini.dat") << "{\"ok\":1}";
        std::ofstream(base + "/secret") << "outside";
        files().setAssetSource(std::make_unique<eng::FolderAssetSource>(tree + "/"));
    }
    void TearDown() override {
        files().setAssetSource(nullptr);
        fs::remove_all(base);
    }
    static eng::FileUtils& files() { return eng::FileUtils::getInstance(); }

    std::string base, tree;
};

TEST_F(AssetSourceTest, OnlyPathsInsideTheTreeAreRead) {
    struct Case {
        const char* path;
        const char* bytes;  // null: reads as missing
    };
    const Case cases[] = {
        {"dat/ini.dat", "{\"ok\":1}"},
        {"./dat//ini.dat", "{\"ok\":1}"},
        {"dat/sub/../ini.dat", "{\"ok\":1}"},
        {"../secret", nullptr},
        {"dat/../../secret", nullptr},
        {"/etc/hostname", nullptr},  // absolute paths are outside the tree
        {"dat\\ini.dat", nullptr},
        {"dat/sub", nullptr},  // a folder is not an asset
        {"dat/none.dat", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files().readAll(c.path), c.bytes ? c.bytes : "") << c.path;
        EXPECT_EQ(files().exists(c.path), c.bytes != nullptr) << c.path;
    }
}

TEST_F(AssetSourceTest, WithoutASourceTheRootFolderIsReadAsBefore) {
    files().setAssetSource(nullptr);
    const std::string root = files().getAssetRoot();
    files().setAssetRoot(tree);
    EXPECT_EQ(files().readAll("dat/ini.dat"), "{\"ok\":1}");
    EXPECT_EQ(files().readAll(base + "/secret"), "outside");  // absolute: read as is
    files().setAssetRoot(root);
}

}  // namespace
