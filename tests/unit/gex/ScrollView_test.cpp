// Scroll and page views inside a real Form in a running scene, touched
// through the engine's touch dispatch and stepped frame by frame.
#include "gex/ScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "gex/EventMgr.h"
#include "gex/ExNode.h"
#include "gex/Form.h"
#include "gex/PageView.h"
#include "gex/SortNode.h"
#include "support/HeadlessFixture.h"
#include "support/SheetFixture.h"

namespace {

// Logs the clicks of the buttons it listens to.
struct Clicks : eng::Ref {
    std::vector<std::string> log;
    void listen(gex::ExNode* button, const std::string& name) {
        button->setName(name);
        button->getEventMgr()->addEvent(gex::EXNODE_CLICK, this, gex::eventHandler(&Clicks::on));
    }
    void on(eng::Ref* sender) { log.push_back(static_cast<eng::Node*>(sender)->getName()); }
};

gex::ExNode* box(float w, float h) {
    gex::ExNode* n = gex::ExNode::createInst();
    n->setContentSize(eng::Size(w, h));
    n->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return n;
}

class ScrollViewTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        gex::Form::_baseSize = eng::Size(480, 800);
        form = gex::Form::create();
        scene()->addChild(form);
        clicks = new Clicks();
    }
    void TearDown() override {
        clicks->release();
        HeadlessFixture::TearDown();
    }

    // A vertical list: a view of 200 × 300 at (100, 100) over ten buttons of
    // 200 × 100 stacked from the top (content 1000 high).
    gex::ScrollView* list() {
        gex::SortNode* items = gex::SortNode::createInst();
        gex::ScrollView* view = gex::ScrollView::create(eng::Size(200, 300), items);
        view->setDirection(gex::SCROLL_VERTICAL);
        view->setPosition(100, 100);
        for (int i = 0; i < 10; ++i) {
            gex::ExNode* b = box(200, 100);
            clicks->listen(b, "item" + std::to_string(i));
            view->addChild(b);
        }
        form->addChild(view);
        host->step();
        return view;
    }

    // A finger dragged from a to b in steps of at most `step` points, held
    // still at the end, then lifted.
    void drag(eng::Vec2 a, eng::Vec2 b, float step) {
        host->touchDown(a);
        const float length = a.distance(b);
        const int steps = std::max(1, static_cast<int>(length / step));
        for (int i = 1; i <= steps; ++i) {
            host->touchMove(a + (b - a) * (static_cast<float>(i) / steps));
            host->step();
        }
        host->touchMove(b);  // held still: no speed left
        host->touchUp(b);
    }

    gex::Form* form = nullptr;
    Clicks* clicks = nullptr;
};

TEST_F(ScrollViewTest, ShowsTheTopOfItsContentAtFirst) {
    gex::ScrollView* view = list();
    // Content 1000 high in a 300-high view: the first item is at the top.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -700);
    host->tap(eng::Vec2(200, 350));  // the view's top 100 points: item 0
    host->tap(eng::Vec2(200, 150));  // its bottom: item 2
    EXPECT_EQ(clicks->log, (std::vector<std::string>{"item0", "item2"}));
}

TEST_F(ScrollViewTest, DraggingOverAButtonScrollsAndClicksNothing) {
    gex::ScrollView* view = list();
    const float start = view->getContentOffset().y;
    // Down on item 1, up by 60 points: beyond the button's threshold, so the
    // view takes the touch over and scrolls from where it did.
    drag(eng::Vec2(200, 250), eng::Vec2(200, 310), 4);
    EXPECT_TRUE(clicks->log.empty());
    const float moved = view->getContentOffset().y - start;
    EXPECT_GT(moved, 30);
    EXPECT_LT(moved, 60);  // the button's threshold and the view's own went by first
    // The content stays where the finger left it (within bounds, no speed).
    host->stepFrames(30);
    EXPECT_FLOAT_EQ(view->getContentOffset().y - start, moved);

    // A plain tap still reaches the buttons.
    host->tap(eng::Vec2(200, 120));
    EXPECT_EQ(clicks->log.size(), 1u);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewGetsNoTouches) {
    gex::ScrollView* view = list();
    // Behind the view, a button the size of the screen catches what the
    // view's content does not take.
    gex::ExNode* floor = box(480, 800);
    floor->setPosition(240, 400);
    clicks->listen(floor, "floor");
    form->addChild(floor, -1);

    // Items 3 and beyond lie below the view (y < 100 on screen), the ones
    // above would be over it when scrolled down: tap both sides.
    host->tap(eng::Vec2(200, 50));  // where item 3 is drawn, below the view
    view->setContentOffset(eng::Vec2(0, -400));
    host->tap(eng::Vec2(200, 450));  // where item 0 now lies, above the view
    EXPECT_EQ(clicks->log, (std::vector<std::string>{"floor", "floor"}));
}

TEST_F(ScrollViewTest, FlickGlidesSlowsDownAndStopsWithinBounds) {
    gex::ScrollView* view = list();
    host->touchDown(eng::Vec2(200, 150));
    for (int i = 1; i <= 5; ++i) {
        host->touchMove(eng::Vec2(200, 150 + 20.0f * i));
        host->step();
    }
    host->touchUp(eng::Vec2(200, 250));
    ASSERT_TRUE(view->isDecelerating());
    float last = view->getContentOffset().y;
    host->step();
    const float firstStep = view->getContentOffset().y - last;
    EXPECT_GT(firstStep, 0);  // still going up after the finger left
    host->stepFrames(10);
    last = view->getContentOffset().y;
    host->step();
    EXPECT_LT(view->getContentOffset().y - last, firstStep);  // slower
    host->stepFrames(600);
    EXPECT_FALSE(view->isDecelerating());
    const float y = view->getContentOffset().y;
    EXPECT_GE(y, view->minContainerOffset().y);
    EXPECT_LE(y, view->maxContainerOffset().y);
}

TEST_F(ScrollViewTest, PulledBeyondItsEndItBouncesBack) {
    gex::ScrollView* view = list();
    // Pull the top of the list down by 100 points, beyond its start.
    drag(eng::Vec2(200, 250), eng::Vec2(200, 150), 4);
    EXPECT_LT(view->getContentOffset().y, view->minContainerOffset().y);
    host->stepFrames(60);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, view->minContainerOffset().y);

    // Without bounce the content never leaves its bounds.
    view->setBounceable(false);
    drag(eng::Vec2(200, 250), eng::Vec2(200, 150), 4);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, view->minContainerOffset().y);
}

TEST_F(ScrollViewTest, ZoomStaysWithinItsLimitsAboutTheCentre) {
    gex::ScrollView* view = list();
    view->setContentOffset(eng::Vec2(0, -300));
    // The container point under the view's centre (100, 150).
    const eng::Vec2 centre(100, 150);
    const eng::Vec2 under = centre - view->getContentOffset();
    struct Case {
        float asked, got;
    };
    for (const Case& c : {Case{1.5f, 1.5f}, Case{5, 2}, Case{0.1f, 0.5f}, Case{1, 1}}) {
        SCOPED_TRACE(c.asked);
        view->setZoomScale(c.asked);
        EXPECT_FLOAT_EQ(view->getZoomScale(), c.got);
        const eng::Vec2 p = view->getContentOffset() + under * (c.got / 1.0f);
        EXPECT_NEAR(p.x, centre.x, 1e-3);
        EXPECT_NEAR(p.y, centre.y, 1e-3);
    }
    view->setZoomLimits(1, 3);
    view->setZoomScale(2.5f, true);
    host->stepFrames(30);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.5f);
}

TEST_F(ScrollViewTest, InvisibleViewTakesNoTouch) {
    gex::ScrollView* view = list();
    eng::Touch* touch = eng::Touch::create();
    touch->setTouchInfo(0, eng::Vec2(200, 200), eng::Vec2());
    form->setVisible(false);
    EXPECT_FALSE(view->onTouchBegan(touch, nullptr));
    form->setVisible(true);
    EXPECT_TRUE(view->onTouchBegan(touch, nullptr));
    view->onTouchCancelled(touch, nullptr);
}

class PageViewTest : public ScrollViewTest {
protected:
    // Three pages of 200 × 100 side by side in a 200 × 100 view at (100, 100).
    gex::PageView* pages() {
        gex::PageView* view = gex::PageView::create(eng::Size(200, 100));
        view->setDirection(gex::SCROLL_HORIZONTAL);
        view->setPosition(100, 100);
        for (int i = 0; i < 3; ++i) {
            gex::ExNode* page = box(200, 100);
            clicks->listen(page, "page" + std::to_string(i));
            view->addChild(page);
        }
        form->addChild(view);
        host->step();
        return view;
    }
};

TEST_F(PageViewTest, SlowReleaseSnapsToThePageUnderTheCentre) {
    gex::PageView* view = pages();
    ASSERT_EQ(view->getPageIndex(), 0u);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0);

    struct Case {
        const char* name;
        float from, to;  // finger x, on screen
        size_t page;
        float offset;
    };
    const Case cases[] = {
        {"past half a page: the next one", 290, 150, 1, -200},
        {"less than half a page: back to it", 290, 220, 1, -200},
        {"to the right again: the first one", 110, 290, 0, 0},
        {"two pages at once", 295, 105, 1, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag(eng::Vec2(c.from, 150), eng::Vec2(c.to, 150), 3);
        EXPECT_EQ(view->getPageIndex(), c.page);
        host->step();
        // Animated: not there at once, there after the bounce time.
        host->stepFrames(30);
        EXPECT_FLOAT_EQ(view->getContentOffset().x, c.offset);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);
    }
    EXPECT_TRUE(clicks->log.empty());
}

TEST_F(PageViewTest, FlickGoesOnAndComesToRestOnAPage) {
    gex::PageView* view = pages();
    host->touchDown(eng::Vec2(280, 150));
    for (int i = 1; i <= 4; ++i) {
        host->touchMove(eng::Vec2(280 - 15.0f * i, 150));
        host->step();
    }
    host->touchUp(eng::Vec2(220, 150));
    host->stepFrames(300);
    const float x = view->getContentOffset().x;
    EXPECT_LT(x, -100);  // it went on past the finger's 60 points
    EXPECT_TRUE(x == -200 || x == -400) << x;
    EXPECT_EQ(view->getPageIndex(), x == -200 ? 1u : 2u);
}

TEST_F(PageViewTest, DotsFollowThePageAndTapsReachIt) {
    ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
        eng::test::sheetFixture().plistPath));
    gex::PageView* view = pages();
    const std::string on = "red.png", off = "white.png";
    view->setPageDots(on, off, eng::Vec2(100, 10), 20);
    ASSERT_EQ(view->getPageDots().size(), 3u);
    auto shown = [&]() {
        std::string s;
        for (eng::Sprite* dot : view->getPageDots()) {
            s += dot->getSpriteFrame() ==
                         eng::SpriteFrameCache::getInstance().getSpriteFrameByName(on)
                     ? 'o'
                     : '.';
        }
        return s;
    };
    EXPECT_EQ(shown(), "o..");
    view->offsetToPage(2, false);
    EXPECT_EQ(shown(), "..o");
    EXPECT_FLOAT_EQ(view->getPageDots()[1]->getPositionX(), 100);

    host->tap(eng::Vec2(200, 150));
    EXPECT_EQ(clicks->log, (std::vector<std::string>{"page2"}));
    eng::SpriteFrameCache::getInstance().removeSpriteFrames();
}

}  // namespace
