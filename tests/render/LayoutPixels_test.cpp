// A layout with every node type of the reader, drawn offscreen.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/FileUtils.h"
#include "gex/Box.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorMgr.h"

namespace eng::test {
namespace {

class LayoutPixels : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        FileUtils::getInstance().setAssetRoot(GLEAMDROP_SOURCE_DIR "/tests/fixtures");
        gex::ConfigMgr::sharedConfigMgr()->purgeAll();
    }
    void TearDown() override {
        FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
        gex::ConfigMgr::sharedConfigMgr()->purgeAll();
        RenderTest::TearDown();
    }
};

TEST_F(LayoutPixels, EveryTypeLayoutIsDrawn) {
    gex::EditorMgr::WidgetMap names =
        gex::EditorMgr::sharedEditorMgr()->loadUI(root, "ui/every_type.gui");
    ASSERT_NE(names["_layer"].node, nullptr);
    render();
    keepPicture("layout-every-type");
    // The colour layer behind everything (its blue 300 is 300 mod 256).
    EXPECT_TRUE(near(at(100, 190), {20, 40, 44, 255}));
    EXPECT_TRUE(near(at(5, 100), {20, 40, 44, 255}));
    // The red tile at twice its size, and its grey twin.
    EXPECT_TRUE(near(at(30, 30), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(14, 14), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(170, 30), {76, 76, 76, 255}, 3));
    // The nine-slice sprite stretched to 60 × 20 around (100, 60): red to its ends.
    EXPECT_TRUE(near(at(100, 60), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(73, 60), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(100, 48), {20, 40, 44, 255}));  // below it
    // The greyed touchable node, placed by its bottom-left corner at (60, 120):
    // its back picture drawn grey.
    EXPECT_TRUE(near(at(70, 130), {76, 76, 76, 255}, 3));
    // The 40 × 24 button at (140, 120): its click image (a green 30 × 10 bar)
    // at the centre over the stretched red normal image.
    EXPECT_TRUE(near(at(160, 132), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(142, 132), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(160, 141), {255, 0, 0, 255}));
    // The progress bar at (100, 90), half full from the left.
    EXPECT_TRUE(near(at(105, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(115, 100), {20, 40, 44, 255}));
}

TEST_F(LayoutPixels, BoxDrawsATranslucentBlackBackdropAndAFormDrawsNothing) {
    gex::Form::_baseSize = Size(kSize, kSize);
    LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255), kSize, kSize);
    root->addChild(white);
    gex::Form* form = gex::Form::create();
    form->setContentSize(Size(kSize / 2, kSize));  // the left half
    root->addChild(form);
    render();
    EXPECT_TRUE(near(at(50, 100), {255, 255, 255, 255}));
    gex::Box* box = gex::Box::createInst();
    box->setContentSize(Size(kSize / 2, kSize));
    root->addChild(box);
    render();
    // 110 of 255 black over white.
    EXPECT_TRUE(near(at(50, 100), {145, 145, 145, 255}, 3));
    EXPECT_TRUE(near(at(150, 100), {255, 255, 255, 255}));
}

}  // namespace
}  // namespace eng::test
