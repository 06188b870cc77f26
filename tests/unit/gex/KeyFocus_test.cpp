// The keyboard on a screen: focus over its buttons in reading order, Enter
// pressing the focused one with a real tap, and which screen takes a key.
#include "gex/KeyFocus.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/KeyDispatcher.h"
#include "gex/Form.h"
#include "support/HeadlessFixture.h"

namespace {

using Log = std::vector<std::string>;
using eng::KeyCode;

// Logs the clicks of the buttons it listens to, by button name.
struct Clicks : eng::Ref {
    Log log;
    std::map<eng::Ref*, std::string> names;
    void onClick(eng::Ref* sender) { log.push_back(names[sender]); }
};

class KeyFocusTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        gex::Form::_baseSize = eng::Size(480, 800);
        clicks = new Clicks();
        clicks->release();  // the RefPtr keeps it
    }
    // A 100 x 60 button centred at (x, y) under parent.
    gex::ExNode* button(eng::Node* parent, const std::string& name, float x, float y) {
        gex::ExNode* b = gex::ExNode::createInst();
        b->setContentSize(eng::Size(100, 60));
        b->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        b->setPosition(x, y);
        parent->addChild(b);
        clicks->names[b] = name;
        b->getEventMgr()->addEvent(gex::EXNODE_CLICK, clicks.get(),
                                   gex::eventHandler(&Clicks::onClick));
        return b;
    }
    gex::Form* show(gex::Form* form) {
        scene()->addChild(form);
        host->step();
        return form;
    }
    std::string focusedName(gex::Form* form) {
        gex::ExNode* f = form->keyFocus().focused();
        return f ? clicks->names[f] : "none";
    }
    eng::RefPtr<Clicks> clicks;
};

TEST_F(KeyFocusTest, TabWalksTheShownButtonsInReadingOrderAndEnterClicksTheFocusedOne) {
    gex::Form* form = show(gex::Form::create());
    // Added out of order; "right" and "left" share a row though 10 points apart in height.
    button(form, "bottom", 240, 100);
    button(form, "right", 360, 500);
    button(form, "left", 120, 510);
    button(form, "top", 240, 700);
    button(form, "disabled", 240, 300)->touchAble = false;
    eng::Node* hidden = eng::Node::create();
    form->addChild(hidden);
    button(hidden, "hidden", 240, 400);
    hidden->setVisible(false);
    gex::Form* inner = gex::Form::create();  // a dialog inside answers its own keys
    inner->setKeypadEnabled(false);          // (here: none, and no touches either,
    inner->setTouchEnabled(false);           // so the outer form gets both)
    form->addChild(inner);
    button(inner, "inner", 240, 200);
    host->step();

    EXPECT_EQ(focusedName(form), "none");
    Log order;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(host->pressKey(KeyCode::TAB));
        order.push_back(focusedName(form));
    }
    EXPECT_EQ(order, (Log{"top", "left", "right", "bottom", "top"}));  // wraps
    struct Case {
        KeyCode key;
        bool shift;
        const char* lands;
    };
    for (const Case& c : {Case{KeyCode::TAB, true, "bottom"}, Case{KeyCode::UP, false, "right"},
                          Case{KeyCode::LEFT, false, "left"}, Case{KeyCode::DOWN, false, "right"},
                          Case{KeyCode::RIGHT, false, "bottom"}}) {
        host->pressKey(c.key, c.shift);
        EXPECT_EQ(focusedName(form), c.lands) << static_cast<int>(c.key) << " shift " << c.shift;
    }
    EXPECT_TRUE(clicks->log.empty());
    host->pressKey(KeyCode::ENTER);
    host->pressKey(KeyCode::TAB, true);
    host->pressKey(KeyCode::SPACE);
    EXPECT_EQ(clicks->log, (Log{"bottom", "right"}));
}

TEST_F(KeyFocusTest, EnterWithoutFocusOnlyShowsTheFocusAndTheOutlineFollowsTheButton) {
    gex::Form* form = show(gex::Form::create());
    gex::ExNode* only = button(form, "only", 240, 400);
    host->step();
    host->pressKey(KeyCode::ENTER);
    EXPECT_TRUE(clicks->log.empty());
    EXPECT_EQ(focusedName(form), "only");

    // The outline sits around the button as drawn, even after it moved.
    only->setPosition(100, 100);
    host->step();
    gex::FocusFrame* frame = nullptr;
    for (eng::Node* child : form->getChildren())
        if (auto* f = dynamic_cast<gex::FocusFrame*>(child)) frame = f;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->outlined().origin, eng::Vec2(50, 70));
    EXPECT_EQ(frame->outlined().size, eng::Size(100, 60));

    host->pressKey(KeyCode::ENTER);
    EXPECT_EQ(clicks->log, (Log{"only"}));

    // The focused button goes away: focus starts afresh, the outline hides.
    only->setVisible(false);
    host->step();
    EXPECT_EQ(form->keyFocus().focused(), nullptr);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(form->keyFocus().press());
}

TEST_F(KeyFocusTest, ABlockingScreenTakesEveryKeyAndAPassThroughScreenOnlyItsOwn) {
    gex::Form* below = show(gex::Form::create());
    button(below, "below", 240, 100);
    gex::Form* over = show(gex::Form::create());
    over->touchThrough = true;  // like the menu: nothing of its own here

    host->pressKey(KeyCode::TAB);
    EXPECT_EQ(focusedName(below), "below");  // passed through to the screen below
    over->touchThrough = false;
    EXPECT_TRUE(host->pressKey(KeyCode::ENTER));
    EXPECT_TRUE(host->pressKey(KeyCode::H));
    EXPECT_TRUE(clicks->log.empty());  // the blocking screen took both
}

TEST_F(KeyFocusTest, TapAtGoesThroughTheTouchDispatchLikeAFinger) {
    gex::Form* form = show(gex::Form::create());
    button(form, "b", 240, 400);
    host->step();
    EXPECT_TRUE(gex::tapAt(eng::Vec2(240, 400)));
    EXPECT_EQ(clicks->log, (Log{"b"}));
    EXPECT_TRUE(gex::tapAt(eng::Vec2(10, 10)));  // empty space: the blocking form claims it
    EXPECT_EQ(clicks->log, (Log{"b"}));
}

}  // namespace
