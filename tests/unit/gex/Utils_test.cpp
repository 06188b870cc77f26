/*
 * Checks the small helpers of gex: number and text conversion, random chances, a point on a node's
 * box, and the sprite-frame lookup with its fallback picture. The conversion and point tests
 * compare plain results. The chance tests reseed the shared drand48 generator, since isRandTrue
 * draws from it and the order of draws is part of what is checked. The sprite-frame tests share
 * global caches, an asset root and a listener, so their fixture clears the caches and restores the
 * root around each test.
 */
#include "gex/Utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/storage/FileUtils.h"

namespace {

TEST(Str2Int, ReadsTheLeadingSignedDecimalNumber) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"3000", 3000},
        {"12ab", 12},
        {"-7", -7},
        {"+5", 5},
        {"007", 7},
        {"ab", 0},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {" 5", 0},
        {"5 6", 5},
        {"--1", 0},
        {"1.9", 1},
        {"0x10", 0},
        {"-0", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999", INT_MAX},
    };
    // Reading stops at the first character that does not fit. Unlike atoi, a leading space is not
    // skipped, so " 5" gives 0, and numbers outside the int range stick at INT_MAX or INT_MIN.
    for (const auto& c : cases) EXPECT_EQ(gex::str2int(c.text), c.value) << '"' << c.text << '"';
}

TEST(Int2Str, WritesDecimalText) {
    EXPECT_EQ(gex::int2str(-7), "-7");
    EXPECT_EQ(gex::int2str(0), "0");
    // INT_MIN has no positive counterpart in an int, so a conversion that negates first would
    // overflow here.
    EXPECT_EQ(gex::int2str(INT_MIN), "-2147483648");
    for (int n : {1, -1, 399, 1999, INT_MAX}) EXPECT_EQ(gex::str2int(gex::int2str(n)), n);
}

TEST(IsRandTrue, ChanceIsAMinusOneInB) {
    srand48(7);
    for (int i = 0; i < 2000; ++i) {
        // A draw counts as true when it is below a − 1. For (1, 10) no draw is below 0; for (101,
        // 100) all draws, 0…99, are below 100.
        ASSERT_FALSE(gex::isRandTrue(1, 10));
        ASSERT_TRUE(gex::isRandTrue(101, 100));
    }
    // isRandTrue(600, 1000) is the lost-level advertisement: 599 in 1000.
    int hits = 0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) hits += gex::isRandTrue(600, 1000) ? 1 : 0;
    // The standard deviation of this share is about 0.0016, so the tolerance is over six times
    // that. The fixed seed also makes the result repeatable.
    EXPECT_NEAR(hits / double(draws), 0.599, 0.01);
}

TEST(IsRandTrue, MatchesTheSharedGeneratorDrawForDraw) {
    srand48(12345);
    long expected[50];
    for (long& e : expected) e = lrand48() % 7;
    // The same seed replays the same numbers. Each call must use exactly one draw, or all later
    // comparisons would be out of step.
    srand48(12345);
    // With a = 4 and b = 7 the true draws are 0, 1 and 2.
    for (long e : expected) EXPECT_EQ(gex::isRandTrue(4, 7), e < 3);
}

TEST(IsRandTrue, ZeroChanceOrEmptyRangeDrawsNothing) {
    srand48(99);
    const long first = lrand48();
    srand48(99);
    EXPECT_FALSE(gex::isRandTrue(0, 10));
    EXPECT_FALSE(gex::isRandTrue(0, 0));
    EXPECT_FALSE(gex::isRandTrue(5, 0));
    // The generator still gives its first number, so the three calls above consumed none. This
    // keeps the sequence unchanged for other users of the generator.
    EXPECT_EQ(lrand48(), first);
}

TEST(IsRandTrue, ExtremeChancesDoNotOverflow) {
    srand48(1);
    // Computing INT_MIN − 1 in an int would overflow and could wrap to a large positive limit,
    // turning the answer to true.
    EXPECT_FALSE(gex::isRandTrue(INT_MIN, 10));
    EXPECT_TRUE(gex::isRandTrue(INT_MAX, 10));
}

TEST(AnNodeP, PointsAtAFractionOfTheUnscaledBoxInParentSpace) {
    eng::AutoreleasePool pool;
    eng::Node* node = eng::Node::create();
    node->setPosition(100, 100);
    node->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    node->setContentSize(eng::Size(20, 10));
    // Scale and rotation are set to show that they are ignored; the expected points fit an upright
    // 20 × 10 box.
    node->setScale(2.0f);
    node->setRotation(30.0f);
    const struct {
        eng::Vec2 fraction;
        eng::Vec2 point;
    } cases[] = {
        {{0, 0}, {90, 95}},  {{1, 1}, {110, 105}}, {{0.5f, 0.5f}, {100, 100}},
        {{1, 0}, {110, 95}}, {{-1, 2}, {70, 115}},
    };
    // The box's corner is (100, 100) − (10, 5) = (90, 95), and the fraction of the size is added
    // to it. Fractions are not limited to 0…1: (−1, 2) gives (90 − 20, 95 + 20) = (70, 115).
    for (const auto& c : cases) {
        const eng::Vec2 p = gex::anNodeP(node, c.fraction);
        EXPECT_FLOAT_EQ(p.x, c.point.x) << c.fraction.x << "," << c.fraction.y;
        EXPECT_FLOAT_EQ(p.y, c.point.y) << c.fraction.x << "," << c.fraction.y;
    }
    // A parent does not change the answer: it is in the parent's space.
    eng::Node* parent = eng::Node::create();
    parent->setPosition(300, 300);
    parent->addChild(node);
    EXPECT_EQ(gex::anNodeP(node, eng::Vec2(1, 1)), eng::Vec2(110, 105));
}

TEST(AnNodeP, NullNodeGivesTheOrigin) {
    EXPECT_EQ(gex::anNodeP(nullptr, eng::Vec2(1, 1)), eng::Vec2::ZERO);
}

}  // namespace

namespace {

// Runs with an empty sprite-frame cache and texture cache, and with the
// asset tree given.
class SafeSpriteFrameTest : public ::testing::Test {
protected:
    void SetUp() override { clearCaches(); }
    // The caches and the asset root are shared by the whole process, so a test that pointed the
    // root at a fixture folder would otherwise affect the ones after it.
    void TearDown() override {
        clearCaches();
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
    }
    static void clearCaches() {
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::TextureCache::getInstance().removeAllTextures();
    }
    static void useAssets(const std::string& root) {
        eng::FileUtils::getInstance().setAssetRoot(root);
    }
    eng::AutoreleasePool pool;
};

TEST_F(SafeSpriteFrameTest, AKnownFrameIsReturnedAsIs) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::getInstance();
    const uint8_t rgba[4] = {1, 2, 3, 255};
    eng::SpriteFrame* frame = eng::SpriteFrame::createWithTexture(
        eng::Texture2D::createWithRGBA(rgba, sizeof rgba, 1, 1), eng::Rect(0, 0, 1, 1));
    cache.addSpriteFrame(frame, "star_r.png");
    EXPECT_EQ(gex::safeSpriteFrame("star_r.png"), frame);
    // A successful lookup must not load the error picture as a side effect.
    EXPECT_EQ(cache.getSpriteFrameByName("error.png"), nullptr);
}

TEST_F(SafeSpriteFrameTest, MissingFramesShowTheErrorPictureMadeOnce) {
    useAssets(GLEAMDROP_SOURCE_DIR "/tests/fixtures/sprites");
    eng::SpriteFrame* error = gex::safeSpriteFrame("");
    ASSERT_NE(error, nullptr);
    // The fixture's error picture is 3 x 2 pixels: it came from the file.
    EXPECT_EQ(error->getOriginalSize(), eng::Size(3, 2));
    EXPECT_EQ(error->getRect().size, eng::Size(3, 2));
    EXPECT_EQ(eng::SpriteFrameCache::getInstance().getSpriteFrameByName("error.png"), error);

    // Later misses reuse the cached frame, even with the file gone.
    useAssets(GLEAMDROP_SOURCE_DIR "/tests/fixtures/nowhere");
    EXPECT_EQ(gex::safeSpriteFrame("no_such_frame.png"), error);
    EXPECT_EQ(gex::safeSpriteFrame("error.png"), error);
}

TEST_F(SafeSpriteFrameTest, WithoutAnErrorPictureABuiltInOneStandsIn) {
    useAssets(GLEAMDROP_SOURCE_DIR "/tests/fixtures/nowhere");
    eng::SpriteFrame* error = gex::safeSpriteFrame("star_r.png");
    ASSERT_NE(error, nullptr);
    ASSERT_NE(error->getTexture(), nullptr);
    EXPECT_EQ(error->getOriginalSize(), eng::Size(2, 2));
    // The built-in frame is kept as well: a different missing name returns the same pointer.
    EXPECT_EQ(gex::safeSpriteFrame("other.png"), error);
}

TEST_F(SafeSpriteFrameTest, TheListenerHearsEveryFallbackButNotAKnownFrameOrTheErrorPictureItself) {
    useAssets(GLEAMDROP_SOURCE_DIR "/tests/fixtures/sprites");
    const uint8_t rgba[4] = {1, 2, 3, 255};
    eng::SpriteFrameCache::getInstance().addSpriteFrame(
        eng::SpriteFrame::createWithTexture(eng::Texture2D::createWithRGBA(rgba, sizeof rgba, 1, 1),
                                            eng::Rect(0, 0, 1, 1)),
        "star_r.png");
    std::vector<std::string> heard;
    gex::setMissingFrameListener([&](const std::string& name) { heard.push_back(name); });
    gex::safeSpriteFrame("star_r.png");
    gex::safeSpriteFrame("gone.png");
    // Asking for the error picture by name is a normal lookup, not a fallback, so the listener
    // stays silent.
    gex::safeSpriteFrame("error.png");
    gex::safeSpriteFrame("gone.png");  // the error frame is cached by now: still a fallback
    // The listener captures a local vector by reference, so it must be unset before the test
    // returns.
    gex::setMissingFrameListener(nullptr);
    gex::safeSpriteFrame("unheard.png");
    EXPECT_EQ(heard, (std::vector<std::string>{"gone.png", "gone.png"}));
}

TEST_F(SafeSpriteFrameTest, TheShippedErrorPictureLoads) {
    useAssets(GLEAMDROP_ASSET_DIR);
    eng::SpriteFrame* error = gex::safeSpriteFrame("no_such_frame.png");
    ASSERT_NE(error, nullptr);
    // The frame's texture is the one cached under the file's name, which ties the frame to the
    // shipped picture.
    EXPECT_EQ(eng::TextureCache::getInstance().getTextureForKey("error.png"), error->getTexture());
}

}  // namespace
