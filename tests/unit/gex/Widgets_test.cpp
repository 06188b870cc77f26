// The button, the nine-slice sprite and the progress bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "gex/ExButton.h"
#include "gex/Form.h"
#include "gex/ProgressBar.h"
#include "gex/Scale9Sprite.h"
#include "support/HeadlessFixture.h"
#include "support/SheetFixture.h"

namespace {

eng::SpriteFrame* frame(const char* name) {
    return eng::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
}

class WidgetTest : public HeadlessFixture {
protected:
    // The host comes up before the sheet is loaded. If loading fails, the fatal assertion keeps
    // the test body from running, so tests can use frame() without checking the sheet again.
    void SetUp() override {
        HeadlessFixture::SetUp();
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            eng::test::sheetFixture().plistPath));
    }
    void TearDown() override {
        // The frame cache is shared by the whole process, so frames left here would be visible to
        // later tests.
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        // A test's sink can capture its own locals, as the one that collects log lines below does.
        // It must be gone before the base class tears down and possibly logs.
        eng::setLogSink(nullptr);
        HeadlessFixture::TearDown();
    }
};

// ---- Scale9Sprite -----------------------------------------------------------

TEST_F(WidgetTest, NineSliceKeepsCornersAndStretchesEdgesAndCentre) {
    // A 16 × 16 frame with insets 4 from every edge.
    gex::Scale9Sprite* s =
        gex::Scale9Sprite::createWithSpriteFrame(frame("halves.png"), eng::Rect(4, 4, 8, 8));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(16, 16));
    EXPECT_EQ(s->getOriginalSize(), eng::Size(16, 16));
    // The corners keep 4 × 4, so the middle column becomes 100 − 8 = 92 wide and the middle row 40
    // − 8 = 32 high.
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
        // Slices are stretched by scale, so the drawn size is content size times scale: the centre
        // is 8 wide and scaled by 92 / 8 = 11.5.
        EXPECT_FLOAT_EQ(slice->getContentSize().width * slice->getScaleX(), want[i].w);
        EXPECT_FLOAT_EQ(slice->getContentSize().height * slice->getScaleY(), want[i].h);
    }
    // The slices cut the frame's region of the sheet (halves.png sits at 32,16).
    EXPECT_EQ(s->getSlice(0)->getTextureRect(), eng::Rect(32, 16, 4, 4));
    // Texture rectangles count y from the top of the sheet, node positions from the bottom. The
    // centre starts at (32 + 4, 16 + 4) and the last slice at (32 + 12, 16 + 12).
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
    // The stored insets stay zero, as given; the thirds are worked out separately and read through
    // the single inset getters.
    EXPECT_EQ(s->getCapInsets(), eng::Rect::ZERO);
    EXPECT_FLOAT_EQ(s->getInsetLeft(), 16.0f / 3);
    EXPECT_FLOAT_EQ(s->getInsetBottom(), 16.0f / 3);
    EXPECT_EQ(s->getSlice(4)->getTextureRect().size, eng::Size(16.0f / 3, 16.0f / 3));

    // rot.png shows 16 × 8 and is packed turned at 32,0 (8 wide, 16 high in the sheet).
    gex::Scale9Sprite* r =
        gex::Scale9Sprite::createWithSpriteFrame(frame("rot.png"), eng::Rect(2, 2, 12, 4));
    // The insets are in the shown orientation, 16 × 8, not in that of the packed rectangle.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getContentSize(), eng::Size(16, 8));
    // Top-left part (2 × 2) of the shown picture: the texels at the packed rect's right, top.
    EXPECT_EQ(r->getSlice(0)->getTextureRect(), eng::Rect(32 + 8 - 2, 0, 2, 2));
    // Going right in the shown picture means going down in the sheet, and going down means going
    // left. Sizes in the texture rectangle stay in shown orientation, and this flag tells the
    // sprite to turn them.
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
    // The mode is already on, so this call changes nothing and the batch keeps the default program
    // that the null reset gave it.
    s->setIsGray(true);
    EXPECT_EQ(s->getBatch()->getGLProgram(),
              shaders.getGLProgram(eng::ShaderCache::kPositionTextureColor));
    s->setIsGray(false);
    EXPECT_FALSE(s->getIsGray());
    EXPECT_EQ(s->getBatch()->getGLProgram(),
              shaders.getGLProgram(eng::ShaderCache::kPositionTextureColor));
    // Grey survives a change of frame.
    s->setIsGray(true);
    // The grey mode belongs to the widget and has to be applied again to whatever the new frame
    // sets up.
    s->setSpriteFrame(frame("red.png"));
    EXPECT_EQ(s->getBatch()->getGLProgram(),
              shaders.getGLProgram(eng::ShaderCache::kPositionTextureColorGray));
}

TEST_F(WidgetTest, NineSliceThatCannotBeMadeLogsOneLine) {
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    // The nine-slice sprite reports a missing frame by returning null, while a button given a
    // missing name shows the error picture instead.
    EXPECT_EQ(gex::Scale9Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_EQ(gex::Scale9Sprite::create("image/missing.png"), nullptr);
    EXPECT_EQ(gex::Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    // One line for each of the three failures, so a failure inside a nested creation step must not
    // log a second time.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("no-such-frame.png"), std::string::npos);
}

// ---- ExButton ---------------------------------------------------------------

TEST_F(WidgetTest, ButtonImagesAndContentSizeRules) {
    // The arguments are the normal, selected and click images. The button takes its size from the
    // normal one, 16 × 16.
    gex::ExButton* b = gex::ExButton::createInst("halves.png", "red.png", "known.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), eng::Size(16, 16));
    ASSERT_NE(b->getNormalImage(), nullptr);
    // The z orders 1, 2 and 3 stack the click image over the selected one and that over the normal
    // one.
    EXPECT_EQ(b->getNormalImage()->getLocalZOrder(), 1);
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_EQ(b->getSelectedImage()->getLocalZOrder(), 2);
    EXPECT_FALSE(b->getSelectedImage()->isVisible());
    EXPECT_EQ(b->getClickImage()->getLocalZOrder(), 3);
    EXPECT_FALSE(b->getClickImage()->isVisible());
    // Images sit in the middle of the button: half of 16 × 16.
    EXPECT_EQ(b->getClickImage()->getPosition(), eng::Vec2(8, 8));
    b->setIsClick(true);
    EXPECT_TRUE(b->getClickImage()->isVisible());

    // Without nine-slice stretching, a new size only moves the images.
    b->setContentSize(eng::Size(60, 30));
    EXPECT_EQ(b->getNormalImage()->getPosition(), eng::Vec2(30, 15));
    EXPECT_EQ(b->getNormalImage()->getContentSize(), eng::Size(16, 16));
    // Turning stretching on fits the images to the current 60 × 30 at once, without another
    // setContentSize().
    b->setScale9Enabled(true);
    EXPECT_EQ(b->getNormalImage()->getContentSize(), eng::Size(60, 30));
    EXPECT_EQ(b->getSelectedImage()->getContentSize(), eng::Size(60, 30));
    // Off again: back to the normal image's natural size.
    b->setScale9Enabled(false);
    // Turning it off discards the size set by the caller, so code that needs its own size has to
    // set it again afterwards.
    EXPECT_EQ(b->getContentSize(), eng::Size(16, 16));
    EXPECT_EQ(b->getNormalImage()->getContentSize(), eng::Size(16, 16));

    // A new normal frame brings its size unless stretching is on.
    b->setNormalImage("rot.png");
    EXPECT_EQ(b->getContentSize(), eng::Size(16, 8));
    b->setScale9Enabled(true);
    // This size must survive the next change of image, because with stretching on the image adapts
    // to the button and not the other way round.
    b->setContentSize(eng::Size(40, 40));
    b->setNormalImage("red.png");
    EXPECT_EQ(b->getContentSize(), eng::Size(40, 40));
    EXPECT_EQ(b->getNormalImage()->getContentSize(), eng::Size(40, 40));

    // Empty names remove the images; a missing frame shows the error picture.
    b->setSelectedImage("");
    EXPECT_EQ(b->getSelectedImage(), nullptr);
    // Removing the normal image leaves a null pointer behind, so callers must check
    // getNormalImage() before using it.
    b->setNormalImage("");
    EXPECT_EQ(b->getNormalImage(), nullptr);
    b->setClickImage("misspelt.png");
    EXPECT_TRUE(b->getClickImage()->isFrameDisplayed(frame("error.png")));
}

TEST_F(WidgetTest, ButtonPressedLookSwapsImagesOrGrows) {
    gex::ExButton* swapper = gex::ExButton::createInst("halves.png", "red.png", "");
    // With a selected image the pressed look is a swap, and the scale stays at 1.
    swapper->onBegan();
    EXPECT_FALSE(swapper->getNormalImage()->isVisible());
    EXPECT_TRUE(swapper->getSelectedImage()->isVisible());
    EXPECT_FLOAT_EQ(swapper->getScaleX(), 1.0f);
    swapper->onEnded();
    EXPECT_TRUE(swapper->getNormalImage()->isVisible());
    EXPECT_FALSE(swapper->getSelectedImage()->isVisible());

    gex::ExButton* grower = gex::ExButton::createInst("halves.png", "", "");
    // Without a selected image there is nothing to swap to, so the button grows to 1.2 and returns
    // to 1 at the end.
    grower->onBegan();
    EXPECT_FLOAT_EQ(grower->getScaleX(), 1.2f);
    grower->onEnded();
    EXPECT_FLOAT_EQ(grower->getScaleX(), 1.0f);

    gex::ExButton* bare = gex::ExButton::createInst("", "", "");
    EXPECT_EQ(bare->getContentSize(), eng::Size(0, 0));
    bare->onBegan();
    // With no image at all, pressing leaves the scale alone.
    EXPECT_FLOAT_EQ(bare->getScaleX(), 1.0f);
}

TEST_F(WidgetTest, GreyButtonGreysItsNineSliceImages) {
    gex::ExButton* b = gex::ExButton::createInst("halves.png", "", "");
    b->setIsGray(true);
    // The grey state is passed on to images that already exist; the check below covers those added
    // later.
    EXPECT_TRUE(b->getNormalImage()->getIsGray());
    b->setSelectedImage("red.png");  // added later: grey too
    EXPECT_TRUE(b->getSelectedImage()->getIsGray());
}

// ---- ProgressBar ------------------------------------------------------------

TEST_F(WidgetTest, ProgressBarRangeValueAndPercentage) {
    gex::ProgressBar* bar = gex::ProgressBar::createInst(frame("white.png"));
    ASSERT_NE(bar, nullptr);
    // Both touch flags are off from creation, so a bar placed over other widgets lets their
    // touches through.
    EXPECT_FALSE(bar->touchAble);
    EXPECT_FALSE(bar->moveAble);
    EXPECT_EQ(bar->getContentSize(), eng::Size(16, 16));
    eng::ProgressTimer* timer = bar->getProgress();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getParent(), bar);
    EXPECT_EQ(timer->getPosition(), eng::Vec2(8, 8));
    EXPECT_EQ(timer->getType(), eng::ProgressTimer::Type::RADIAL);
    EXPECT_FLOAT_EQ(bar->getMaximumValue(), 1.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0.0f);

    bar->setMaximumValue(10);
    // With false the value is stored unclamped, so getValue() gives 15 although the drawn
    // percentage stops at 100.
    bar->setValue(15, false);
    EXPECT_FLOAT_EQ(bar->getValue(), 15.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f);
    // With true the same value is clamped to the maximum, 10, before it is stored.
    bar->setValue(15, true);
    EXPECT_FLOAT_EQ(bar->getValue(), 10.0f);
    bar->setValue(2.5f, true);
    // 2.5 in the range 0…10 is 25 %.
    EXPECT_FLOAT_EQ(timer->getPercentage(), 25.0f);

    bar->setMaximumValue(0);  // at the minimum: the minimum moves down
    // Maximum and minimum would both be 0, so the minimum moves to 0 − 1 = −1 and the range is
    // never empty.
    EXPECT_FLOAT_EQ(bar->getMinimumValue(), -1.0f);
    bar->setMinimumValue(5);  // above the maximum: the maximum moves up
    // The same rule from the other side: 5 is above the maximum 0, which moves to 5 + 1 = 6.
    EXPECT_FLOAT_EQ(bar->getMaximumValue(), 6.0f);

    // Changing the mode also rewrites the timer's midpoint and change rate; switching back resets
    // both to the radial values.
    bar->setIsRadial(false);
    EXPECT_EQ(timer->getType(), eng::ProgressTimer::Type::BAR);
    EXPECT_EQ(timer->getMidpoint(), eng::Vec2(0, 0));
    EXPECT_EQ(timer->getBarChangeRate(), eng::Vec2(1, 0));
    bar->setIsRadial(true);
    EXPECT_EQ(timer->getMidpoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(timer->getBarChangeRate(), eng::Vec2(0, 0));

    // A null frame gives no bar, so callers must check the result when a frame lookup can fail.
    EXPECT_EQ(gex::ProgressBar::createInst(nullptr), nullptr);
}

TEST_F(WidgetTest, ProgressBarNeverTakesATouch) {
    gex::Form::_baseSize = eng::Size(480, 800);
    gex::Form* form = gex::Form::create();
    scene()->addChild(form);
    gex::ProgressBar* bar = gex::ProgressBar::createInst(frame("white.png"));
    bar->setPosition(100, 100);
    form->addChild(bar);
    host->step();
    host->touchDown(eng::Vec2(108, 108));
    // The bar is the only node added to the form, so a null target shows that it refused the
    // touch.
    EXPECT_EQ(form->getTouchMgr()->getTarget(), nullptr);
    // Closes the gesture before the fixture tears the scene down.
    host->touchUp(eng::Vec2(108, 108));
}

}  // namespace
