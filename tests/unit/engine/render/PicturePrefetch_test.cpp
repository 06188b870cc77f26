// Pictures decoded ahead on a worker thread come out exactly as the main
// thread would have made them, once each, and only for the paths asked for.
#include "engine/render/PicturePrefetch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/formats/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace eng {
namespace {

const std::string kRoot = GLEAMDROP_SOURCE_DIR "/tests/fixtures/formats";

// The asset root, the texture cache and the prefetcher are shared by the whole process, so each
// test starts from an empty cache and puts back what it changed.
class PicturePrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previousRoot = FileUtils::getInstance().getAssetRoot();
        FileUtils::getInstance().setAssetRoot(kRoot);
        TextureCache::getInstance().removeAllTextures();
    }
    void TearDown() override {
        // A picture left unclaimed would still be there for the next test to take.
        PicturePrefetch::getInstance().dropUnclaimed();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setAssetRoot(_previousRoot);
    }
    AutoreleasePool pool;
    std::string _previousRoot;
};

TEST_F(PicturePrefetchTest, TakesWhatWasDecodedAheadOnceAndOnlyThat) {
    PicturePrefetch& p = PicturePrefetch::getInstance();
    // The root is handed over separately, and the relative paths given here are the same ones
    // later used to claim the pictures.
    p.start(kRoot, {"spark.png", "font.fnt", "missing.png", "sheet.png"});
    struct Case {
        const char* path;
        bool taken;
    };
    // The rows depend on their order: the second spark.png is refused only because the row before
    // it took the picture.
    const Case cases[] = {
        {"sheet.png", true},                           // out of order: waits for it if need be
        {"spark.png", true},    {"spark.png", false},  // taken already
        {"font.fnt", false},                           // not a picture
        {"missing.png", false},                        // no such file
        {"font.png", false},                           // never asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_EQ(p.take(c.path, px, w, h), c.taken);
        if (!c.taken) continue;
        Image want;
        ASSERT_TRUE(want.initWithFile(c.path, false));
        // The reference is made on this thread: the file is decoded directly and a copy of its
        // pixels premultiplied, so the comparison below is byte for byte.
        std::vector<uint8_t> pm = want.pixels();
        premultiplyRgba(pm);
        EXPECT_EQ(w, want.width());
        EXPECT_EQ(h, want.height());
        EXPECT_EQ(px, pm);
    }
    // The text file and the missing file gave no picture, but once asked for they do not count as
    // pending either.
    EXPECT_FALSE(p.pending());
}

TEST_F(PicturePrefetchTest, TheCacheMakesTheSameTextureFromAPrefetchedPicture) {
    Texture2D* plain = TextureCache::getInstance().addImage("sheet.png");
    ASSERT_NE(plain, nullptr);
    // The pixels are copied out before the cache is emptied, as the plain texture is not to be
    // used after that. Emptying it also makes the next addImage load again instead of returning
    // the texture it already had.
    const std::vector<uint8_t> want = plain->pixels();
    TextureCache::getInstance().removeAllTextures();

    PicturePrefetch::getInstance().start(kRoot, {"sheet.png", "spark.png"});
    Texture2D* ahead = TextureCache::getInstance().addImage("sheet.png");
    ASSERT_NE(ahead, nullptr);
    EXPECT_TRUE(ahead->hasPremultipliedAlpha());
    EXPECT_EQ(ahead->getPath(), "sheet.png");
    EXPECT_EQ(ahead->pixels(), want);
    EXPECT_TRUE(PicturePrefetch::getInstance().pending());  // spark.png is still unclaimed
    PicturePrefetch::getInstance().dropUnclaimed();
    EXPECT_FALSE(PicturePrefetch::getInstance().pending());
}

}  // namespace
}  // namespace eng
