// A picture read from a file keeps no pixels of its own once uploaded, and
// a new GL context (a lost surface) gets them again from the file.
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace eng::test {
namespace {

class TextureReload : public RenderTest {
protected:
    // A red sprite from the fixture sheet, 4 times its size at (100, 100);
    // the sheet it draws from.
    Texture2D* addRedSprite() {
        Sprite* red = Sprite::createWithSpriteFrameName("red.png");
        EXPECT_NE(red, nullptr);
        if (!red) return nullptr;
        red->setPosition(100, 100);
        red->setScale(4);
        root->addChild(red);
        return red->getTexture();
    }
};

TEST_F(TextureReload, PixelsAreFreedAfterTheUploadAndReadAgainForANewContext) {
    if (gl->renderer().backend() != Renderer::Backend::GLES2)
        GTEST_SKIP() << "only a GL renderer uploads pictures";
    Texture2D* sheet = addRedSprite();
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->getPath().empty()) << "the fixture sheet comes from a file";
    render();
    EXPECT_TRUE(near(at(100, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(sheet->pixels().empty()) << "the GL copy is the only one kept";

    // The context goes (as with a lost surface) and a new one is made.
    gl.reset();
    gl = OffscreenGL::create(kSize, kSize);
    ASSERT_TRUE(gl);
    render();
    EXPECT_TRUE(near(at(100, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(20, 20), {0, 0, 0, 255}));
}

TEST_F(TextureReload, TheSoftwareBackEndReadsFreedPixelsAgainAndKeepsThem) {
    Texture2D* sheet = addRedSprite();
    ASSERT_NE(sheet, nullptr);
    render();
    if (gl->renderer().backend() == Renderer::Backend::GLES2) {
        ASSERT_TRUE(sheet->pixels().empty()) << "uploaded, so let go";
    }
    for (int frame = 0; frame < 2; ++frame) {
        Renderer soft(Renderer::Backend::Software);
        soft.beginFrame(Size(kSize, kSize), kSize, kSize);
        soft.clear(Color4F(0, 0, 0, 1));
        root->visit(&soft, AffineTransform::IDENTITY);
        soft.endFrame();
        std::vector<uint8_t> px;
        ASSERT_TRUE(soft.readPixels(100, 100, 1, 1, px));
        EXPECT_TRUE(near(Rgba{px[0], px[1], px[2], px[3]}, Rgba{255, 0, 0, 255}));
        EXPECT_FALSE(sheet->pixels().empty()) << "drawn without GL, the pixels stay";
    }
}

}  // namespace
}  // namespace eng::test
