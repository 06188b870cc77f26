// The nine-slice sprite: slicing, insets, grey mode, failure.
#include "gex/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/base/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

TEST_F(WidgetTest, NineSliceKeepsCornersAndStretchesEdgesAndCentre) {
    // A 16 × 16 frame with insets 4 from every edge.
    gex::Scale9Sprite* s =
        gex::Scale9Sprite::createWithSpriteFrame(frame("halves.png"), eng::Rect(4, 4, 8, 8));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(16, 16));
    EXPECT_EQ(s->getOriginalSize(), eng::Size(16, 16));
    s->setPreferredSize(eng::Size(100, 40));
    EXPECT_EQ(s->getContentSize(), eng::Size(100, 40));
    // Slices row by row from the top left: (x, y) of their bottom-left corner and drawn size.
    struct Want {
        float x, y, w, h;
    };
    const Want want[9] = {{0, 36, 4, 4}, {4, 36, 92, 4}, {96, 36, 4, 4},  //
                          {0, 4, 4, 32}, {4, 4, 92, 32}, {96, 4, 4, 32},  //
                          {0, 0, 4, 4},  {4, 0, 92, 4},  {96, 0, 4, 4}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        eng::Sprite* slice = s->getSlice(i);
        ASSERT_NE(slice, nullptr);
        EXPECT_EQ(slice->getPosition(), eng::Vec2(want[i].x, want[i].y));
        EXPECT_FLOAT_EQ(slice->getContentSize().width * slice->getScaleX(), want[i].w);
        EXPECT_FLOAT_EQ(slice->getContentSize().height * slice->getScaleY(), want[i].h);
    }
    // The slices cut the frame's region of the sheet (halves.png sits at 32,16).
    EXPECT_EQ(s->getSlice(0)->getTextureRect(), eng::Rect(32, 16, 4, 4));
    EXPECT_EQ(s->getSlice(4)->getTextureRect(), eng::Rect(36, 20, 8, 8));
    EXPECT_EQ(s->getSlice(8)->getTextureRect(), eng::Rect(44, 28, 4, 4));

    // Colour and opacity reach every slice.
    s->setColor(eng::Color3B(10, 20, 30));
    s->setOpacity(128);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s->getSlice(i)->getDisplayedColor(), eng::Color3B(10, 20, 30)) << i;
        EXPECT_EQ(s->getSlice(i)->getDisplayedOpacity(), 128) << i;
    }
}

TEST_F(WidgetTest, NineSliceZeroInsetsMeanACentreThirdAndRotatedFramesCutRight) {
    gex::Scale9Sprite* s = gex::Scale9Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getCapInsets(), eng::Rect::ZERO);
    EXPECT_FLOAT_EQ(s->getInsetLeft(), 16.0f / 3);
    EXPECT_FLOAT_EQ(s->getInsetBottom(), 16.0f / 3);
    EXPECT_EQ(s->getSlice(4)->getTextureRect().size, eng::Size(16.0f / 3, 16.0f / 3));

    // rot.png shows 16 × 8 and is packed turned at 32,0 (8 wide, 16 high in the sheet).
    gex::Scale9Sprite* r =
        gex::Scale9Sprite::createWithSpriteFrame(frame("rot.png"), eng::Rect(2, 2, 12, 4));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getContentSize(), eng::Size(16, 8));
    // Top-left part (2 × 2) of the shown picture: the texels at the packed rect's right, top.
    EXPECT_EQ(r->getSlice(0)->getTextureRect(), eng::Rect(32 + 8 - 2, 0, 2, 2));
    EXPECT_TRUE(r->getSlice(0)->isTextureRectRotated());
    // Bottom-right part: the packed rect's left, bottom.
    EXPECT_EQ(r->getSlice(8)->getTextureRect(), eng::Rect(32, 14, 2, 2));
}

TEST_F(WidgetTest, NineSliceGreyModeSwitchesTheBatchProgramOnce) {
    eng::ShaderCache& shaders = eng::ShaderCache::getInstance();
    gex::Scale9Sprite* s = gex::Scale9Sprite::createWithSpriteFrameName("white.png");
    ASSERT_NE(s, nullptr);
    s->setIsGray(true);
    EXPECT_EQ(s->getBatch()->getGLProgram(),
              shaders.getGLProgram(eng::ShaderCache::kPositionTextureColorGray));
    s->getBatch()->setGLProgram(nullptr);  // if a second call walked, it would restore grey
    s->setIsGray(true);
    EXPECT_EQ(s->getBatch()->getGLProgram(),
              shaders.getGLProgram(eng::ShaderCache::kPositionTextureColor));
    s->setIsGray(false);
    EXPECT_FALSE(s->getIsGray());
    EXPECT_EQ(s->getBatch()->getGLProgram(),
              shaders.getGLProgram(eng::ShaderCache::kPositionTextureColor));
    // Grey survives a change of frame.
    s->setIsGray(true);
    s->setSpriteFrame(frame("red.png"));
    EXPECT_EQ(s->getBatch()->getGLProgram(),
              shaders.getGLProgram(eng::ShaderCache::kPositionTextureColorGray));
}

TEST_F(WidgetTest, NineSliceThatCannotBeMadeLogsOneLine) {
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(gex::Scale9Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_EQ(gex::Scale9Sprite::create("image/missing.png"), nullptr);
    EXPECT_EQ(gex::Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("no-such-frame.png"), std::string::npos);
}

}  // namespace
