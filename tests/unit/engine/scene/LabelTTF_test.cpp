// TrueType label: the texture it renders and the box it takes.
#include "engine/scene/LabelTTF.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/formats/TrueTypeFont.h"
#include "engine/storage/FileUtils.h"

namespace eng {
namespace {

// A system font package the build installs; the label looks fonts up as
// asset paths, and an absolute path reads as is.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The pool member is built before SetUp() and destroyed after TearDown(), so the raw label and
// texture pointers the tests keep from create() stay usable through a whole test body.
class LabelTTFTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here stops the test body, but GoogleTest still calls TearDown(). Since saved is
        // filled only after this line, it is still empty then, and the check in TearDown() leaves
        // the default font as it was.
        if (!FileUtils::getInstance().exists(kFont)) GTEST_SKIP() << "no " << kFont;
        saved = LabelTTF::getDefaultFontFile();
        LabelTTF::setDefaultFontFile(kFont);
    }
    void TearDown() override {
        if (!saved.empty()) LabelTTF::setDefaultFontFile(saved);
    }
    // Covered pixels (alpha > 0) of the label's texture in rows [y0, y1).
    static int coverage(LabelTTF* l, int y0, int y1, int x0 = 0, int x1 = 1 << 30) {
        // An empty label has no texture and counts as 0 covered pixels, so an expected 0 does not
        // by itself prove that a texture exists. The ranges are clipped to the texture, which is
        // why 1 << 30 can stand for "to the right edge". Pixels take four bytes with alpha last:
        // in a texture 120 wide, pixel (118, 2) has its alpha at (2 * 120 + 118) * 4 + 3 = 1435.
        Texture2D* t = l->getTexture();
        if (!t) return 0;
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(y1, t->getPixelsHigh()); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, t->getPixelsWide()); ++x)
                n += t->pixels()[(size_t(y) * size_t(t->getPixelsWide()) + size_t(x)) * 4 + 3] > 0;
        return n;
    }
    AutoreleasePool pool;
    std::string saved;
};

TEST_F(LabelTTFTest, RendersTheTextIntoATextureSizedToIt) {
    LabelTTF* l = LabelTTF::create("Hello", "NoSuchFamily", 24);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getFontFile(), kFont) << "an unknown family falls back to the default font";
    Texture2D* t = l->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(l->getContentSize(), t->getContentSize());
    EXPECT_GT(t->getPixelsWide(), 40);
    EXPECT_LT(t->getPixelsWide(), 90);
    // The height comes from the font's line height and not from the ink of these letters. A
    // fractional line height is rounded up to whole pixels.
    EXPECT_EQ(t->getPixelsHigh(), int(std::ceil(TrueTypeFont::load(kFont)->lineHeight(24))));
    EXPECT_GT(coverage(l, 0, t->getPixelsHigh()), 50);
    EXPECT_GT(coverage(l, 0, t->getPixelsHigh(), 0, 4), 0)
        << "left aligned: ink starts at the left edge";

    // Twice the font size should give about twice the width; the factor 1.8 leaves room for
    // rounding to whole pixels.
    LabelTTF* big = LabelTTF::create("Hello", kFont, 48);
    EXPECT_GT(big->getContentSize().width, l->getContentSize().width * 1.8f);
}

TEST_F(LabelTTFTest, ABoxWrapsAtItsWidthAndKeepsItsSize) {
    const std::string text = "many words that need several lines";
    LabelTTF* one = LabelTTF::create(text, kFont, 20, Size(400, 100));
    LabelTTF* wrapped = LabelTTF::create(text, kFont, 20, Size(120, 100));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getContentSize(), Size(120, 100));
    EXPECT_EQ(wrapped->getTexture()->getPixelsWide(), 120);
    // At size 20 the first line ends above row 30, so ink from row 30 down means a second line.
    // This also pins the text to the top of its box.
    EXPECT_EQ(coverage(one, 30, 100), 0) << "one line fits in a wide box";
    EXPECT_GT(coverage(wrapped, 30, 100), 0) << "the narrow box pushes words onto later lines";
    // Looks at columns 118 and 119 only, the last two of the 120 wide texture.
    EXPECT_EQ(coverage(wrapped, 0, 100, 118), 0) << "nothing is drawn past the box";

    wrapped->setString("");
    EXPECT_EQ(wrapped->getTexture(), nullptr);
    EXPECT_EQ(wrapped->getContentSize(), Size(120, 100)) << "an empty label still takes its box";
}

TEST_F(LabelTTFTest, WithoutAnyFontTheLabelShowsNothing) {
    // Both the requested name and the fallback now fail to load. TearDown() puts the earlier
    // default back.
    LabelTTF::setDefaultFontFile("fonts/none.ttf");
    int logged = 0;
    // The sink captures a local by reference, so it has to be removed before this test returns. It
    // covers both create() calls, and the second one must not report "Missing" again.
    setLogSink([&](const std::string&) { ++logged; });
    LabelTTF* a = LabelTTF::create("Hi", "Missing", 20);
    LabelTTF* b = LabelTTF::create("Hi", "Missing", 20);
    setLogSink(nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getTexture(), nullptr);
    EXPECT_EQ(a->getFontFile(), "");
    EXPECT_EQ(logged, 1) << "reported once per font name";

    TrueTypeFont garbage;
    EXPECT_FALSE(garbage.initWithBytes(std::string(200, 'x')));
    EXPECT_FALSE(garbage.initWithBytes(""));
    // A font whose loading failed can still be asked to render, and answers with an image of width
    // 0.
    EXPECT_EQ(garbage.render("x", 20).width, 0);
}

}  // namespace
}  // namespace eng
