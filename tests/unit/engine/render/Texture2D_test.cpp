/*
 * Checks how raw RGBA bytes become a texture, and how the process-wide texture cache stores, finds
 * and forgets textures. Each test makes its textures from small arrays inside an autorelease pool
 * and reads back the pixels or looks a key up. The cache is a singleton shared by the tests, so
 * they compare against its earlier size or clean up their own keys instead of expecting it to be
 * empty.
 */
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace eng {
namespace {

TEST(Texture2D, PremultipliesColourByAlphaOnlyWhenAsked) {
    AutoreleasePool pool;
    const uint8_t px[8] = {200, 100, 50, 128, 10, 20, 30, 255};
    Texture2D* pm = Texture2D::createWithRGBA(px, sizeof px, 2, 1, true);
    ASSERT_NE(pm, nullptr);
    EXPECT_TRUE(pm->hasPremultipliedAlpha());
    // Each colour is scaled by alpha / 255: 200 × 128 / 255 is 100.4, kept as 100. The second
    // pixel has alpha 255 and so stays as it was.
    const std::vector<uint8_t> want = {100, 50, 25, 128, 10, 20, 30, 255};
    EXPECT_EQ(pm->pixels(), want);

    Texture2D* straight = Texture2D::createWithRGBA(px, sizeof px, 2, 1, false);
    ASSERT_NE(straight, nullptr);
    EXPECT_FALSE(straight->hasPremultipliedAlpha());
    EXPECT_EQ(straight->pixels(), std::vector<uint8_t>(px, px + 8));
    EXPECT_EQ(straight->getContentSize(), Size(2, 1));
}

TEST(Texture2D, RefusesImpossibleInput) {
    AutoreleasePool pool;
    const uint8_t px[16] = {};
    struct Case {
        const uint8_t* data;
        size_t bytes;
        int w, h;
    };
    // Each row breaks one rule: no data, a zero or negative side, or too few bytes. A 2 × 2
    // picture needs 2 × 2 × 4 = 16, so 15 is one short, and 100000 × 1 would need 400000.
    const Case cases[] = {
        {nullptr, 16, 2, 2}, {px, 16, 0, 2}, {px, 16, 2, -1}, {px, 15, 2, 2}, {px, 16, 100000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texture2D::createWithRGBA(c.data, c.bytes, c.w, c.h), nullptr)
            << c.bytes << " bytes " << c.w << "x" << c.h;
}

TEST(TextureCache, MissingOrNonPictureFilesGiveNullAndAreNotCached) {
    AutoreleasePool pool;
    auto& cache = TextureCache::getInstance();
    size_t before = cache.size();
    EXPECT_EQ(cache.addImage("no/such/picture.png"), nullptr);
    EXPECT_EQ(cache.addImage(""), nullptr);
    EXPECT_EQ(cache.size(), before);
}

TEST(TextureCache, RegisteredTexturesAreFoundAndRemovedByKey) {
    AutoreleasePool pool;
    auto& cache = TextureCache::getInstance();
    const uint8_t px[4] = {1, 2, 3, 255};
    Texture2D* t = Texture2D::createWithRGBA(px, 4, 1, 1);
    cache.addTexture(t, "embedded:test");
    EXPECT_EQ(cache.getTextureForKey("embedded:test"), t);
    cache.removeTexture(t);
    EXPECT_EQ(cache.getTextureForKey("embedded:test"), nullptr);
}

TEST(TextureCache, TexturesDrawnLastFrameCanStillBeDroppedAsUnused) {
    auto& cache = TextureCache::getInstance();
    Renderer r;
    {
        // The pool ends before removeUnusedTextures() runs, while the renderer, declared outside,
        // is still alive with the finished frame behind it. The test thus shows that a finished
        // frame does not keep its textures in use.
        AutoreleasePool pool;
        const uint8_t px[4] = {1, 2, 3, 255};
        cache.addTexture(Texture2D::createWithRGBA(px, 4, 1, 1), "drawn:test");
        V3F_C4B_T2F_Quad q;
        r.beginFrame(Size(480, 800), 480, 800);
        r.drawQuads(cache.getTextureForKey("drawn:test"), nullptr, BlendFunc::ALPHA_PREMULTIPLIED,
                    &q, 1);
        r.endFrame();
    }
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("drawn:test"), nullptr);
}

}  // namespace
}  // namespace eng
