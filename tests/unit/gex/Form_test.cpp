// Screens and dialogs on the engine's touch dispatch: who claims a touch.
#include "gex/Form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TouchDispatcher.h"
#include "gex/Box.h"
#include "gex/ExNode.h"
#include "gex/TouchDelegate.h"
#include "support/HeadlessFixture.h"

namespace {

using Log = std::vector<std::string>;

class Button : public eng::Node, public gex::TouchDelegate {
public:
    Button(std::string name, Log& log) : _name(std::move(name)), _log(log) {
        setContentSize(eng::Size(100, 100));
        autorelease();
    }
    bool onTouchBegan(eng::Touch*, eng::Event*) override {
        _log.push_back(_name);
        return true;
    }

private:
    std::string _name;
    Log& _log;
};

// A layer under the screens that logs every touch offered to it.
class Below : public eng::Layer {
public:
    explicit Below(Log& log) : _log(log) {}
    bool onTouchBegan(eng::Touch*, eng::Event*) override {
        _log.push_back("below");
        return true;
    }

private:
    Log& _log;
};

class FormTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        gex::Form::_baseSize = eng::Size(480, 800);
        auto* below = new Below(log);
        below->init();
        below->autorelease();
        below->setTouchEnabled(true);
        below->setTouchPriority(0);
        scene()->addChild(below);
    }
    template <typename T>
    T* show(T* layer) {
        scene()->addChild(layer);
        host->step();
        return layer;
    }
    Log log;
};

TEST_F(FormTest, InitCoversTheBaseSizeTransparentlyWithTouchAndBackKey) {
    gex::Form::_baseSize = eng::Size(720, 1280);
    gex::Form* form = gex::Form::create();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->getContentSize(), eng::Size(720, 1280));
    EXPECT_EQ(form->getOpacity(), 0);
    EXPECT_EQ(form->getColor(), eng::Color3B(0, 0, 0));
    EXPECT_TRUE(form->isTouchEnabled());
    EXPECT_TRUE(form->isKeypadEnabled());
    EXPECT_EQ(form->getTouchPriority(), 0);
    EXPECT_FALSE(form->touchThrough);

    gex::Box* box = gex::Box::createInst();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), eng::Size(720, 1280));
    EXPECT_EQ(box->getOpacity(), 110);
    EXPECT_EQ(box->getColor(), eng::Color3B(0, 0, 0));
    EXPECT_EQ(box->getTouchPriority(), -1);
    EXPECT_TRUE(box->isTouchEnabled());
}

TEST_F(FormTest, FormClaimsTouchesOnEmptySpaceUnlessTouchThrough) {
    gex::Form* form = show(gex::Form::create());
    form->addChild(new Button("button", log));

    EXPECT_TRUE(host->tap(eng::Vec2(300, 300)));  // empty space, still claimed
    EXPECT_TRUE(log.empty());

    form->touchThrough = true;
    host->tap(eng::Vec2(300, 300));  // empty space goes on below
    host->tap(eng::Vec2(50, 50));    // a button: claimed by the form
    EXPECT_EQ(log, (Log{"below", "button"}));
}

TEST_F(FormTest, BoxIsAskedFirstAndBlocksTheScreenBelow) {
    gex::Form* screen = show(gex::Form::create());
    screen->addChild(new Button("screen", log));
    gex::Box* box = show(gex::Box::createInst());
    box->addChild(new Button("box", log));
    // Added after the box: at equal priority it would be asked first.
    show(gex::Form::create())->touchThrough = true;

    host->tap(eng::Vec2(50, 50));
    host->tap(eng::Vec2(300, 300));  // nothing of the box here: the backdrop still blocks
    EXPECT_EQ(log, (Log{"box"}));

    box->removeFromParent();  // closing the dialog gives the screen its touches back
    host->step();
    host->tap(eng::Vec2(50, 50));
    EXPECT_EQ(log, (Log{"box", "screen"}));
}

TEST_F(FormTest, ClickHandlerMayCloseItsOwnScreen) {
    // A button whose end removes the form that routes its touch.
    struct Closer : public eng::Node, public gex::TouchDelegate {
        bool onTouchEnded(eng::Touch*, eng::Event*) override {
            getParent()->removeFromParent();
            return true;
        }
    };
    gex::Form* form = show(gex::Form::create());
    auto* closer = new Closer();
    closer->setContentSize(eng::Size(100, 100));
    closer->autorelease();
    form->addChild(closer);
    host->tap(eng::Vec2(50, 50));
    host->step();
    EXPECT_EQ(scene()->getChildrenCount(), 1u);  // only the layer below is left
}

// A screen whose layout holds one button "_ok" over (0,0)-(100,100).
class OneButtonScreen : public gex::Form {
public:
    static OneButtonScreen* create() { return eng::createAutoreleased<OneButtonScreen>(); }
    bool init() override {
        if (!gex::Form::init()) return false;
        gex::ExNode* ok = gex::ExNode::createInst();
        ok->setContentSize(eng::Size(100, 100));
        addChild(ok);
        uiMap["_ok"] = gex::EditorWidget(ok);
        return true;
    }
    using gex::Form::subscribe;
};

TEST_F(FormTest, ClickActionsRunOnceEachInOrderAndMayCloseTheScreen) {
    OneButtonScreen* screen = show(OneButtonScreen::create());
    screen->subscribe("_ok", [this] { log.push_back("first"); });
    screen->subscribe("_ok", [this, screen] {
        log.push_back("second");
        screen->removeFromParent();
    });
    // A name the layout lacks and an empty action change nothing.
    screen->subscribe("_missing", [this] { log.push_back("missing"); });
    screen->subscribe("_ok", std::function<void()>());

    host->tap(eng::Vec2(50, 50));
    EXPECT_EQ(log, (Log{"first", "second"}));
    host->step();
    EXPECT_EQ(scene()->getChildrenCount(), 1u);  // closed by its own button
}

}  // namespace
