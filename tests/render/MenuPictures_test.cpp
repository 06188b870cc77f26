// Pictures of the menu side drawn offscreen from a headless run with the real
// assets: the checks look at what a player must be able to see (the buttons
// are drawn where they are pressed, a dimmed continue button is darker, the
// task dialog shades the menu), and the pictures are kept under /tmp.
#include <memory>
#include <string>

#include "OffscreenPlay.h"
#include "engine/base/Color.h"
#include "meta/BuyItems.h"
#include "meta/MenuLayer.h"
#include "meta/TaskLayer.h"
#include "support/PlayFixture.h"

namespace {

struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class MenuPictures : public OffscreenPlay<PlayFixture> {
protected:
    // Pixel at a design point (y up).
    Pixel at(const eng::Vec2& p) {
        const uint32_t v = gl->pixelAt(static_cast<int>(p.x), 799 - static_cast<int>(p.y));
        return Pixel{int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255)};
    }
    void keep(const char* name) {
        gl->writePng(std::string("/tmp/gleamdrop-render-") + name + ".png");
    }
    eng::Vec2 centreOfMenu(const char* name) {
        return centreOf(nodeIn(find<MenuLayer>()->getUiMap(), name));
    }
};

TEST_F(MenuPictures, TheMenuShowsItsButtonsAndDimsContinueOnAFreshInstall) {
    play(1.0f);
    gl->renderRunningScene();
    keep("menu");
    // Left of the caption and below it: the button's own colour.
    const eng::Vec2 offCaption(-115, -25);
    const Pixel start = at(centreOfMenu("_btn_start") + offCaption);
    const Pixel resume = at(centreOfMenu("_btn_conitune") + offCaption);
    EXPECT_GT(start.g, start.r) << "the new-game button is green";
    EXPECT_GT(start.g, start.b);
    EXPECT_GT(resume.b, resume.r) << "the continue button is blue";
    // 153 of 255 over the dark backdrop.
    EXPECT_LT(resume.sum(), start.sum());
}

TEST_F(MenuPictures, TheTaskDialogShadesTheMenuBehindIt) {
    play(5.5f);
    // The lucky-star icon in the top corner stays outside the dialog's panel.
    const eng::Vec2 corner = centreOfMenu("icon_stars");
    gl->renderRunningScene();
    const Pixel before = at(corner);
    press(find<MenuLayer>()->getUiMap(), "_menu_quest");
    ASSERT_NE(find<TaskLayer>(), nullptr);
    play(0.2f);
    gl->renderRunningScene();
    keep("tasks");
    const Pixel after = at(corner);
    EXPECT_LT(after.sum(), before.sum()) << "the black layer at 150 must darken the menu";
}

TEST_F(MenuPictures, TheShopDialogPopsInOverTheMenuWithAGreenBuyAndARedClose) {
    play(1.0f);
    const eng::Vec2 corner = centreOfMenu("icon_stars");
    gl->renderRunningScene();
    const Pixel before = at(corner);
    press(find<MenuLayer>()->getUiMap(), "_btn_shop");
    BuyItems* shop = find<BuyItems>();
    ASSERT_NE(shop, nullptr);
    play(1.0f);  // the body has scaled in
    gl->renderRunningScene();
    keep("shop");
    EXPECT_LT(at(corner).sum(), before.sum()) << "the dialog box's backdrop must shade the menu";
    const eng::Vec2 offCaption(-60, -14);
    const Pixel buy = at(centreOf(nodeIn(shop->getUiMap(), "ok")) + offCaption);
    const Pixel close = at(centreOf(nodeIn(shop->getUiMap(), "no")) + offCaption);
    EXPECT_GT(buy.g, buy.r + 40);
    EXPECT_GT(buy.g, buy.b + 40);
    EXPECT_GT(close.r, close.g + 40);
    EXPECT_GT(close.r, close.b + 40);
}

}  // namespace
