/*
 * Loads a sprite sheet fixture into the shared SpriteFrameCache and checks which frames can be
 * looked up by name afterwards. The cache outlives the single test, so the fixture empties it on
 * both sides and each test builds its own state: it adds frames by hand, loads the sheet, removes
 * some and looks again. Frames are compared by pointer where it matters which object the cache
 * kept. The last two tests write altered copies of the sheet to a temporary directory to separate
 * it from its texture or to break it.
 */
#include "engine/render/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"
#include "support/SheetFixture.h"

namespace eng {
namespace {

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // Also clears what tests outside this fixture may have left, as the sizes checked below count
    // the whole cache.
    void SetUp() override { cache.removeSpriteFrames(); }
    // Runs before the members are destroyed, so the cache lets go of its frames while the pool
    // still exists.
    void TearDown() override { cache.removeSpriteFrames(); }
    AutoreleasePool pool;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    const test::SheetFixture& sheet = test::sheetFixture();
};

TEST_F(SpriteFrameCacheTest, LoadsEveryFrameWithItsGeometryAndTheSheetsTexture) {
    ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet.plistPath));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded(sheet.plistPath));
    EXPECT_EQ(cache.size(), 7u);

    SpriteFrame* trim = cache.getSpriteFrameByName("trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getRect(), Rect(16, 0, 8, 8));
    EXPECT_EQ(trim->getOffset(), Vec2(2, -2));
    EXPECT_EQ(trim->getOriginalSize(), Size(16, 16));
    EXPECT_FALSE(trim->isRotated());

    SpriteFrame* rot = cache.getSpriteFrameByName("rot.png");
    ASSERT_NE(rot, nullptr);
    EXPECT_TRUE(rot->isRotated());
    EXPECT_EQ(rot->getRect().size, Size(16, 8));

    // Every frame shares the one texture, loaded from next to the sheet.
    EXPECT_EQ(trim->getTexture(), rot->getTexture());
    // The texture is filed under the full path of the image, so a later load of that path can find
    // it.
    EXPECT_EQ(trim->getTexture(), TextureCache::getInstance().getTextureForKey(sheet.pngPath));
    EXPECT_EQ(trim->getTexture()->getPixelsWide(), 64);
}

TEST_F(SpriteFrameCacheTest, AFrameNameAlreadyCachedKeepsItsFrame) {
    const uint8_t px[4] = {0, 0, 0, 255};
    Texture2D* other = Texture2D::createWithRGBA(px, 4, 1, 1);
    SpriteFrame* mine = SpriteFrame::createWithTexture(other, Rect(0, 0, 1, 1));
    // The sheet has a red.png too. Loading it must still succeed, with the earlier frame winning.
    cache.addSpriteFrame(mine, "red.png");
    ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet.plistPath));
    EXPECT_EQ(cache.getSpriteFrameByName("red.png"), mine);
}

TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesOnlyItsFrames) {
    const uint8_t px[4] = {0, 0, 0, 255};
    Texture2D* other = Texture2D::createWithRGBA(px, 4, 1, 1);
    cache.addSpriteFrame(SpriteFrame::createWithTexture(other, Rect(0, 0, 1, 1)), "mine.png");
    ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet.plistPath));
    cache.removeSpriteFramesFromFile(sheet.plistPath);
    EXPECT_EQ(cache.getSpriteFrameByName("red.png"), nullptr);
    EXPECT_NE(cache.getSpriteFrameByName("mine.png"), nullptr);
    // The loaded mark has to go along with the frames, or the sheet would count as loaded with
    // nothing to show for it.
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(sheet.plistPath));
    // ... and it can be loaded again.
    EXPECT_TRUE(cache.addSpriteFramesWithFile(sheet.plistPath));
    EXPECT_NE(cache.getSpriteFrameByName("red.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoEvenUnderSeveralNamesAndFramesInUseStay) {
    ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet.plistPath));
    SpriteFrame* red = cache.getSpriteFrameByName("red.png");
    // Gives the frame a second entry, so the cache itself accounts for more than one use of it;
    // that alone must not count as being in use.
    cache.addSpriteFrame(red, "red-alias.png");
    // The RefPtr is a reference from outside the cache, which is what keeps this frame. The plain
    // pointer red holds nothing.
    RefPtr<SpriteFrame> inUse = cache.getSpriteFrameByName("known.png");
    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.getSpriteFrameByName("red.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("red-alias.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("known.png"), inUse.get());
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(SpriteFrameCacheTest, BrokenSheetsLoadNothing) {
    std::string dir = test::makeTempDir("badsheet");
    // A good sheet whose texture is missing.
    std::ifstream in(sheet.plistPath);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir + "notexture.plist") << text;
    // A truncated sheet.
    std::ofstream(dir + "truncated.plist") << text.substr(0, text.size() / 2);

    // missing.plist is not written anywhere, and the last path is empty.
    for (const std::string& path :
         {dir + "notexture.plist", dir + "truncated.plist", dir + "missing.plist", std::string()}) {
        EXPECT_FALSE(cache.addSpriteFramesWithFile(path)) << path;
        EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(path)) << path;
    }
    // A sheet that fails halfway must not leave behind the frames it had read up to then.
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(SpriteFrameCacheTest, AnExplicitTextureReplacesTheSheetsOwn) {
    std::string dir = test::makeTempDir("explicit");
    std::ifstream in(sheet.plistPath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir + "alone.plist") << text;  // sheet.png is not next to it
    EXPECT_FALSE(cache.addSpriteFramesWithFile(dir + "alone.plist"));
    // The same path has just failed, and that must not stop it from loading once a texture is
    // given.
    EXPECT_TRUE(cache.addSpriteFramesWithFile(dir + "alone.plist", sheet.pngPath));
    ASSERT_NE(cache.getSpriteFrameByName("red.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("red.png")->getTexture()->getPath(), sheet.pngPath);
}

}  // namespace
}  // namespace eng
