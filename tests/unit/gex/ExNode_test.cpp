// Touchable nodes in a real Form in a running scene, touched through the
// engine's touch dispatch, with the clock under the test's control.
#include "gex/ExNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "gex/AudioMgr.h"
#include "gex/Form.h"
#include "gex/GrayMode.h"
#include "support/HeadlessFixture.h"
#include "support/SheetFixture.h"

namespace {

// Builds a form with one touchable node in the running scene and records the node's events as
// strings of their ids, so each test compares a whole touch sequence at once.
class ExNodeTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            eng::test::sheetFixture().plistPath));
        gex::AudioMgr::sharedAudioMgr()->setIsPlayEffect(true);
        // The drag threshold depends on this size: the height of 800 gives the 10 units that the
        // drag test asserts.
        gex::Form::_baseSize = eng::Size(480, 800);
        form = gex::Form::create();
        scene()->addChild(form);
        node = gex::ExNode::createInst();
        node->setContentSize(eng::Size(100, 100));
        node->setPosition(100, 100);
        form->addChild(node);
        listen(node);
        // Runs one frame with the new nodes in the scene before a test sends its first touch.
        host->step();
    }
    void TearDown() override {
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        // The default click sound is a static shared by all nodes, so it has to be reset or it
        // would carry over into later tests.
        gex::ExNode::_clikAudio.clear();
        HeadlessFixture::TearDown();
    }

    // Subscribes one handler per event id, each appending its id to `events`.
    void listen(gex::ExNode* n) {
        struct L : eng::Ref {
            std::vector<std::string>* log;
            eng::RecordingAudioBackend* audio;
            void note(int id) {
                std::string e = std::to_string(id);
                // The click event also records how many effects have been played so far, which
                // shows whether the sound came before or after the click was posted.
                if (id == 4 && audio)
                    e += "(sounds=" + std::to_string(audio->callsOf("playEffect").size()) + ")";
                log->push_back(e);
            }
            void e0(eng::Ref*) { note(0); }
            void e2(eng::Ref*) { note(2); }
            void e3(eng::Ref*) { note(3); }
            void e4(eng::Ref*) { note(4); }
            void e5(eng::Ref*) { note(5); }
            void e6(eng::Ref*) { note(6); }
            void e7(eng::Ref*) { note(7); }
            void e8(eng::Ref*) { note(8); }
        };
        auto* l = new L();
        l->log = &events;
        l->audio = host->audio();
        // The smart pointer takes its own reference, so the release below gives up only the one
        // from creation and the fixture keeps the listener alive.
        listener = l;
        l->release();
        gex::EventMgr* m = n->getEventMgr();
        m->addEvent(0, l, gex::eventHandler(&L::e0));
        m->addEvent(2, l, gex::eventHandler(&L::e2));
        m->addEvent(3, l, gex::eventHandler(&L::e3));
        m->addEvent(4, l, gex::eventHandler(&L::e4));
        m->addEvent(5, l, gex::eventHandler(&L::e5));
        m->addEvent(6, l, gex::eventHandler(&L::e6));
        m->addEvent(7, l, gex::eventHandler(&L::e7));
        m->addEvent(8, l, gex::eventHandler(&L::e8));
    }
    void tapAt(int64_t millis) {
        // The clock is set before the touch, so press and release of one tap carry the same time,
        // and gaps between taps are exact.
        clock.setMillis(millis);
        host->tap(eng::Vec2(150, 150));
    }

    eng::ManualClock clock{1'700'000'000'000};
    // Built from the clock above, so it must be declared after it; being destroyed first, it never
    // refers to a dead clock.
    eng::ScopedClock scoped{clock};
    gex::Form* form = nullptr;
    gex::ExNode* node = nullptr;
    eng::RefPtr<eng::Ref> listener;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(ExNodeTest, TapPostsBeganClickEndedWithTheSoundBeforeTheClick) {
    host->audio()->clearCalls();
    tapAt(clock.nowMillis());
    // The order is began, click, ended. No sound is set yet, so the count is 0.
    EXPECT_EQ(events, (Events{"0", "4(sounds=0)", "2"}));

    events.clear();
    node->setClickAudio("music/click.ogg");
    // Five seconds is well past the double click window, so this tap counts as a single click
    // again.
    tapAt(clock.nowMillis() + 5000);
    EXPECT_EQ(events, (Events{"0", "4(sounds=1)", "2"}));
    // A reverse search limited to position 0 can match only at the start, so a result of 0 means
    // the recorded call begins with this text.
    EXPECT_EQ(
        host->audio()->callsOf("playEffect").at(0).rfind("playEffect music/click.ogg loop=0", 0),
        0u);

    // Without a sound of its own the class default plays.
    node->setClickAudio("");
    gex::ExNode::_clikAudio = "music/default.ogg";
    tapAt(clock.nowMillis() + 5000);
    // Index 1, because the recorded calls were not cleared and the first entry is still the node's
    // own sound.
    EXPECT_EQ(host->audio()->callsOf("playEffect").at(1).rfind("playEffect music/default.ogg", 0),
              0u);
}

// The window is under 500 ms after a single click and under 1000 ms after a double one. With gaps
// of 300 and 999 the second tap is double, which widens the window, so the third is double too; at
// 1000 it falls back to a single click. A double click posts 7 and then 4.
TEST_F(ExNodeTest, DoubleClicksFollowTheTimingOfTheEnds) {
    struct Case {
        const char* name;
        std::vector<int> gaps;  // ms between the ends of consecutive taps
        Events clicks;          // the click events of every tap after the first
    };
    const Case cases[] = {
        {"300 ms apart: a double click", {300}, {"7", "4"}},
        {"third tap 300 ms later: double again", {300, 300}, {"7", "4", "7", "4"}},
        {"499 ms is still a double click", {499}, {"7", "4"}},
        {"500 ms is not", {500}, {"4"}},
        {"after a double click, 999 ms is still double", {300, 999}, {"7", "4", "7", "4"}},
        {"after a double click, 1000 ms is single", {300, 1000}, {"7", "4", "4"}},
    };
    int64_t t = clock.nowMillis();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A long pause keeps the last tap of one case from pairing with the first tap of the next.
        t += 100000;
        tapAt(t);
        // Drops the events of the first tap, which only starts the timing.
        events.clear();
        for (int gap : c.gaps) {
            t += gap;
            tapAt(t);
        }
        Events clicks;
        for (const std::string& e : events) {
            // Keeps just the id, cutting off the sound count that the click event carries.
            if (e[0] == '4' || e[0] == '7') clicks.push_back(e.substr(0, 1));
        }
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(ExNodeTest, FirstTapIsASingleClickWhateverTheClock) {
    // If "no earlier tap" were treated as a tap at time 0, this one would come 200 ms after it and
    // count as a double click.
    clock.setMillis(200);  // a time stamp near zero
    host->tap(eng::Vec2(150, 150));
    EXPECT_EQ(events, (Events{"0", "4(sounds=0)", "2"}));
}

TEST_F(ExNodeTest, HeldPressPostsLongPressesAfter2000msThenEvery500ms) {
    const int64_t t0 = clock.nowMillis();
    host->touchDown(eng::Vec2(150, 150));
    // Removes the began event so that only what the held press posts is left to compare.
    events.clear();
    auto frameAt = [&](int64_t ms) {
        clock.setMillis(t0 + ms);
        host->step();
    };
    frameAt(1000);
    frameAt(2000);
    EXPECT_TRUE(events.empty());
    // The limit is strict: 2000 ms posts nothing, 2001 does.
    frameAt(2001);
    EXPECT_EQ(events, (Events{"8"}));
    frameAt(2501);  // exactly 500 ms later: not yet
    EXPECT_EQ(events.size(), 1u);
    // Intervals count from the last post at 2001: 2501 is exactly 500 later and too early, 2502 is
    // 501 later and posts. The frame at 2600 comes only 98 after that and adds nothing.
    frameAt(2502);
    frameAt(2600);
    EXPECT_EQ(events, (Events{"8", "8"}));
    // Long presses do not use up the touch; letting go on the node still gives a click.
    host->touchUp(eng::Vec2(150, 150));
    frameAt(5000);
    EXPECT_EQ(events, (Events{"8", "8", "4(sounds=0)", "2"}));
    // The tick stops itself once the press is over.
    frameAt(9000);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(ExNodeTest, DraggingBeyondTheThresholdPostsDragEventsAndEndsLongPress) {
    ASSERT_FLOAT_EQ(gex::ExNode::dragThreshold(), 10.0f);  // 800 / 80
    const int64_t t0 = clock.nowMillis();
    host->touchDown(eng::Vec2(150, 150));
    host->touchMove(eng::Vec2(155, 158));  // 9.4 away: still within
    EXPECT_EQ(events, (Events{"0"}));
    // Offsets of 6 and 8 give a distance of exactly 10, so reaching the threshold is enough. This
    // one move posts both the drag start, 5, and the first drag move, 6.
    host->touchMove(eng::Vec2(156, 158));  // exactly 10 away: beyond
    host->touchMove(eng::Vec2(170, 170));
    EXPECT_EQ(events, (Events{"0", "5", "6", "6"}));
    clock.setMillis(t0 + 3000);
    // At 3000 ms a press that had stayed still would have posted a long press; the drag has ended
    // that, so no 8 appears in the final list.
    host->step();
    // Back on the node and lifted: the refused moves found no other taker,
    // so it is still a click.
    host->touchMove(eng::Vec2(150, 150));
    host->touchUp(eng::Vec2(150, 150));
    EXPECT_EQ(events, (Events{"0", "5", "6", "6", "6", "4(sounds=0)", "2"}));
}

TEST_F(ExNodeTest, ADragTakenOverByTheViewBehindIsNoClick) {
    // A scrolling view under the button that keeps what it takes.
    struct View : public eng::Node, public gex::TouchDelegate {
        int moves = 0, ends = 0;
        // Returning true claims the touch, which is what separates this view from the previous
        // test, where nothing took the moves.
        bool onTouchMoved(eng::Touch*, eng::Event*) override { return ++moves, true; }
        bool onTouchEnded(eng::Touch*, eng::Event*) override { return ++ends, true; }
    };
    auto* view = new View();
    view->autorelease();
    view->holdType = 1;
    view->setContentSize(eng::Size(400, 400));
    // The negative order puts the view behind the node, so the node gets the touch first.
    form->addChild(view, -1);
    host->touchDown(eng::Vec2(150, 150));
    host->touchMove(eng::Vec2(150, 175));
    host->touchMove(eng::Vec2(150, 190));
    host->touchUp(eng::Vec2(150, 150));  // back on the button: still the view's
    // The first move passes the threshold and posts 5 and 6; the view then takes the touch and the
    // node gets 3. The second move and the release reach only the view, hence its counts of 2 and
    // 1.
    EXPECT_EQ(events, (Events{"0", "5", "6", "3"}));
    EXPECT_EQ(view->moves, 2);
    EXPECT_EQ(view->ends, 1);
}

TEST_F(ExNodeTest, CancelledTouchNeverClicks) {
    host->touchDown(eng::Vec2(150, 150));
    host->touchCancel(eng::Vec2(150, 150));
    EXPECT_EQ(events, (Events{"0", "3"}));
    events.clear();
    host->touchDown(eng::Vec2(150, 150));
    // A release outside the node ends like a cancel, with 3 in place of the click and the 2.
    host->touchUp(eng::Vec2(400, 400));  // ended off the node
    EXPECT_EQ(events, (Events{"0", "3"}));
}

TEST_F(ExNodeTest, BackPictureSizesAndPlacesAndGrowsWhilePressed) {
    gex::ExNode* button = gex::ExNode::createInst();
    eng::Sprite* back = eng::Sprite::createWithSpriteFrameName("red.png");
    // An off-centre anchor makes the placement rule visible: with a 16 by 16 picture, 0.75 times
    // 16 is 12 and 0.5 times 16 is 8.
    back->setAnchorPoint(eng::Vec2(0.25f, 0.5f));
    button->addBack(back);
    EXPECT_EQ(button->getBack(), back);
    EXPECT_EQ(back->getLocalZOrder(), -1);
    EXPECT_EQ(button->getContentSize(), eng::Size(16, 16));
    EXPECT_EQ(back->getPosition(), eng::Vec2(12, 8));  // ((1 - ax)·w, (1 - ay)·h)
    button->changeBack(eng::SpriteFrameCache::getInstance().getSpriteFrameByName("rot.png"));
    EXPECT_EQ(button->getContentSize(), eng::Size(16, 8));

    button->setScale(2, 3);
    button->onBegan();
    // The press multiplies the current scale by 1.2 on each axis, so 2 becomes 2.4 and 3 becomes
    // 3.6, rather than setting a fixed value.
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.4f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 3.6f);
    button->setScaleY(1);  // someone else changes an axis meanwhile
    button->onEnded();
    // Each axis is restored on its own. X still has its pressed value and returns to 2; Y was
    // changed during the press, so the newer value of 1 is kept.
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 1.0f);

    // Without a back picture there is no pressed look.
    node->onBegan();
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);

    // A removed back picture is forgotten.
    back->removeFromParent();
    EXPECT_EQ(button->getBack(), nullptr);
    // Also covers a call with neither a picture to change nor a frame to show.
    button->changeBack(nullptr);
}

TEST_F(ExNodeTest, GreyModeCoversTheSubtreeAndLaterChildren) {
    eng::GLProgram* gray =
        eng::ShaderCache::getInstance().getGLProgram(eng::ShaderCache::kPositionTextureColorGray);
    gex::ExNode* button = gex::ExNode::createInst();
    ASSERT_TRUE(button->init(eng::SpriteFrameCache::getInstance().getSpriteFrameByName("red.png")));
    eng::Node* holder = eng::Node::create();
    eng::Sprite* deep = eng::Sprite::createWithSpriteFrameName("white.png");
    // Places the sprite two levels down, so the test fails if grey mode reaches only direct
    // children.
    holder->addChild(deep);
    button->addChild(holder);

    button->setIsGray(true);
    EXPECT_TRUE(button->getIsGray());
    // Comparing the shader program checks what the sprite is drawn with, not merely a stored flag.
    EXPECT_EQ(static_cast<eng::Sprite*>(button->getBack())->getGLProgram(), gray);
    EXPECT_EQ(deep->getGLProgram(), gray);

    eng::Sprite* later = eng::Sprite::createWithSpriteFrameName("known.png");
    button->addChild(later, 4, 7);
    EXPECT_TRUE(gex::getSpriteGray(later));

    // Setting the same value again walks nothing.
    gex::setSpriteGray(deep, false);
    button->setIsGray(true);
    EXPECT_FALSE(gex::getSpriteGray(deep));

    // A real change of value does walk the subtree, so the child added later gets its normal
    // shader back.
    button->setIsGray(false);
    EXPECT_FALSE(gex::getSpriteGray(later));
    EXPECT_EQ(later->getGLProgram(), eng::ShaderCache::getInstance().getGLProgram(
                                         eng::ShaderCache::kPositionTextureColor));
}

TEST_F(ExNodeTest, EventManagerIsMadeOnFirstUseAndOwnedByTheNode) {
    gex::ExNode* fresh = gex::ExNode::createInst();
    gex::EventMgr* m = fresh->getEventMgr();
    EXPECT_EQ(fresh->getEventMgr(), m);
    // Touch phases on a node nobody listens to post nothing and need no manager.
    gex::ExNode* quiet = gex::ExNode::createInst();
    // Both phases are also given null touch and event pointers, and still report the touch as
    // handled.
    EXPECT_TRUE(quiet->onTouchBegan(nullptr, nullptr));
    EXPECT_TRUE(quiet->onTouchEnded(nullptr, nullptr));
}

}  // namespace
