#pragma once
// Offscreen GL fixture for pixel tests: a 200 × 200 framebuffer showing a
// 200 × 200 design area (one point per pixel), cleared to opaque black.
// Without any GL on the machine the tests skip and say why.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"
#include "hosts/headless/OffscreenGL.h"
#include "support/SheetFixture.h"

namespace eng::test {

struct Rgba {
    int r, g, b, a;
};

inline Rgba rgba(uint32_t p) {
    return Rgba{int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance = 2) {
    auto off = [](int a, int b) { return a > b ? a - b : b - a; };
    if (off(got.r, want.r) <= tolerance && off(got.g, want.g) <= tolerance &&
        off(got.b, want.b) <= tolerance && off(got.a, want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    char buf[128];
    std::snprintf(buf, sizeof buf, "got (%d,%d,%d,%d), want (%d,%d,%d,%d)", got.r, got.g, got.b,
                  got.a, want.r, want.g, want.b, want.a);
    return ::testing::AssertionFailure() << buf;
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kSize = 200;

    void SetUp() override {
        std::string why;
        gl = OffscreenGL::create(kSize, kSize, &why);
        if (!gl) GTEST_SKIP() << why;
        ASSERT_TRUE(
            SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetFixture().plistPath));
        root = Node::create();
    }
    void TearDown() override { SpriteFrameCache::getInstance().removeSpriteFrames(); }

    void render() { gl->render(root, Size(kSize, kSize)); }
    // Pixel at design point (x, y), y up as in the scene.
    Rgba at(int x, int y) { return rgba(gl->pixelAt(x, kSize - 1 - y)); }
    // Writes the picture under /tmp for a human to look at.
    void keepPicture(const std::string& name) {
        gl->writePng(std::string("/tmp/gleamdrop-render-") + name + ".png");
    }

    AutoreleasePool pool;
    std::unique_ptr<OffscreenGL> gl;
    Node* root = nullptr;
};

}  // namespace eng::test
