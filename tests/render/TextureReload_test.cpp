// A picture read from a file keeps no pixels of its own once uploaded, and
// a new GL context (a lost surface) gets them again from the file.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/scene/Sprite.h"

namespace eng::test {
namespace {

using TextureReload = RenderTest;

TEST_F(TextureReload, PixelsAreFreedAfterTheUploadAndReadAgainForANewContext) {
    Sprite* red = Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(red, nullptr);
    red->setPosition(100, 100);
    red->setScale(4);
    root->addChild(red);
    Texture2D* sheet = red->getTexture();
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

}  // namespace
}  // namespace eng::test
