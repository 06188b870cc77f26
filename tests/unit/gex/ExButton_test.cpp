// Buttons: their three images, the size rules and the pressed look.
#include "gex/ExButton.h"

#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/scene/Sprite.h"
#include "gex/Scale9Sprite.h"

namespace {

TEST_F(WidgetTest, ButtonImagesAndContentSizeRules) {
    gex::ExButton* b = gex::ExButton::createInst("halves.png", "red.png", "known.png");
    ASSERT_NE(b, nullptr);
    // The button takes its size from the normal image, here 16 by 16.
    EXPECT_EQ(b->getContentSize(), eng::Size(16, 16));
    ASSERT_NE(b->getNormalImage(), nullptr);
    EXPECT_EQ(b->getNormalImage()->getLocalZOrder(), 1);
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_EQ(b->getSelectedImage()->getLocalZOrder(), 2);
    EXPECT_FALSE(b->getSelectedImage()->isVisible());
    EXPECT_EQ(b->getClickImage()->getLocalZOrder(), 3);
    EXPECT_FALSE(b->getClickImage()->isVisible());
    // Images sit at the middle of the button: half of 16 by 16 is (8, 8).
    EXPECT_EQ(b->getClickImage()->getPosition(), eng::Vec2(8, 8));
    b->setIsClick(true);
    EXPECT_TRUE(b->getClickImage()->isVisible());

    // Without nine-slice stretching, a new size only moves the images.
    b->setContentSize(eng::Size(60, 30));
    // Half of 60 by 30. The image keeps its 16 by 16 and is only centred again.
    EXPECT_EQ(b->getNormalImage()->getPosition(), eng::Vec2(30, 15));
    EXPECT_EQ(b->getNormalImage()->getContentSize(), eng::Size(16, 16));
    // Turning stretching on applies the current button size to the images at once, without another
    // size call.
    b->setScale9Enabled(true);
    EXPECT_EQ(b->getNormalImage()->getContentSize(), eng::Size(60, 30));
    EXPECT_EQ(b->getSelectedImage()->getContentSize(), eng::Size(60, 30));
    // Off again: back to the normal image's natural size.
    b->setScale9Enabled(false);
    EXPECT_EQ(b->getContentSize(), eng::Size(16, 16));
    EXPECT_EQ(b->getNormalImage()->getContentSize(), eng::Size(16, 16));

    // A new normal frame brings its size unless stretching is on.
    b->setNormalImage("rot.png");
    EXPECT_EQ(b->getContentSize(), eng::Size(16, 8));
    b->setScale9Enabled(true);
    b->setContentSize(eng::Size(40, 40));
    b->setNormalImage("red.png");
    // With stretching on, the button's size wins: the new frame is stretched to 40 by 40 rather
    // than shrinking the button to its own size.
    EXPECT_EQ(b->getContentSize(), eng::Size(40, 40));
    EXPECT_EQ(b->getNormalImage()->getContentSize(), eng::Size(40, 40));

    // Empty names remove the images; a missing frame shows the error picture.
    b->setSelectedImage("");
    EXPECT_EQ(b->getSelectedImage(), nullptr);
    b->setNormalImage("");
    EXPECT_EQ(b->getNormalImage(), nullptr);
    b->setClickImage("misspelt.png");
    EXPECT_TRUE(b->getClickImage()->isFrameDisplayed(frame("error.png")));
}

TEST_F(WidgetTest, ButtonPressedLookSwapsImagesOrGrows) {
    // With a selected image the press swaps the visible picture and leaves the scale alone; the
    // next button has none and grows to 1.2 instead.
    gex::ExButton* swapper = gex::ExButton::createInst("halves.png", "red.png", "");
    swapper->onBegan();
    EXPECT_FALSE(swapper->getNormalImage()->isVisible());
    EXPECT_TRUE(swapper->getSelectedImage()->isVisible());
    EXPECT_FLOAT_EQ(swapper->getScaleX(), 1.0f);
    swapper->onEnded();
    EXPECT_TRUE(swapper->getNormalImage()->isVisible());
    EXPECT_FALSE(swapper->getSelectedImage()->isVisible());

    gex::ExButton* grower = gex::ExButton::createInst("halves.png", "", "");
    grower->onBegan();
    EXPECT_FLOAT_EQ(grower->getScaleX(), 1.2f);
    grower->onEnded();
    EXPECT_FLOAT_EQ(grower->getScaleX(), 1.0f);

    // With no image at all there is nothing to swap or enlarge, so the press must leave the scale
    // at 1.
    gex::ExButton* bare = gex::ExButton::createInst("", "", "");
    EXPECT_EQ(bare->getContentSize(), eng::Size(0, 0));
    bare->onBegan();
    EXPECT_FLOAT_EQ(bare->getScaleX(), 1.0f);
}

TEST_F(WidgetTest, GreyButtonGreysItsNineSliceImages) {
    gex::ExButton* b = gex::ExButton::createInst("halves.png", "", "");
    b->setIsGray(true);
    EXPECT_TRUE(b->getNormalImage()->getIsGray());
    // The grey state is kept by the button and applied to images as they are set, not just to
    // those present when it was switched on.
    b->setSelectedImage("red.png");  // added later: grey too
    EXPECT_TRUE(b->getSelectedImage()->getIsGray());
}

}  // namespace
