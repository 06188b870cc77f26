// Touch routing through a real Form in a running scene, driven through the
// engine's touch dispatch by the headless host.
#include "gex/TouchMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/scene/Node.h"
#include "gex/Form.h"
#include "gex/TouchDelegate.h"
#include "support/HeadlessFixture.h"

namespace {

using Log = std::vector<std::string>;

// A touchable box that logs "<name>:<phase>" and answers as told.
class Probe : public eng::Node, public gex::TouchDelegate {
public:
    // The constructor is private, so probes are made here and handed over autoreleased: a parent
    // has to take them to keep them alive. The box is in the parent's space.
    static Probe* make(const std::string& name, Log& log, const eng::Rect& box) {
        auto* p = new Probe(name, log);
        p->setContentSize(box.size);
        p->setPosition(box.origin);
        p->autorelease();
        return p;
    }
    // The answer flags are read at the moment of each call, so a test can change them between
    // phases.
    bool onTouchBegan(eng::Touch*, eng::Event*) override { return note("began", beganAnswer); }
    bool onTouchMoved(eng::Touch*, eng::Event*) override { return note("moved", movedAnswer); }
    bool onTouchEnded(eng::Touch*, eng::Event*) override { return note("ended", endedAnswer); }
    // A cancel has no answer flag, since no test needs to refuse one.
    bool onTouchCancelled(eng::Touch*, eng::Event*) override { return note("cancelled", true); }

    bool beganAnswer = true, movedAnswer = true, endedAnswer = true;

private:
    Probe(std::string name, Log& log) : _name(std::move(name)), _log(log) {}
    // Logs before answering, so a refused phase shows up in the log as well.
    bool note(const char* phase, bool answer) {
        _log.push_back(_name + ":" + phase);
        return answer;
    }
    std::string _name;
    // A reference, so the log must outlive every touch sent to the probe.
    Log& _log;
};

class TouchMgrTest : public HeadlessFixture {
protected:
    // The base SetUp has to run first, as scene() and host are used right after it. The step runs
    // one frame with the form in the scene before a test sends touches.
    void SetUp() override {
        HeadlessFixture::SetUp();
        gex::Form::_baseSize = eng::Size(480, 800);
        form = gex::Form::create();
        scene()->addChild(form);
        host->step();
    }
    // Without a parent the probe goes straight onto the form, and its box is then in the form's
    // space.
    Probe* probe(const std::string& name, const eng::Rect& box, eng::Node* parent = nullptr,
                 int z = 0) {
        Probe* p = Probe::make(name, log, box);
        (parent ? parent : form)->addChild(p, z);
        return p;
    }

    // Not owned here: the scene holds the form as its child.
    gex::Form* form = nullptr;
    Log log;
};

TEST_F(TouchMgrTest, TheNodeDrawnInFrontGetsTheTouch) {
    struct Case {
        const char* name;
        int zFirst, zSecond;
        const char* winner;
    };
    const Case cases[] = {
        {"same z: added later wins", 0, 0, "second"},
        {"higher z wins though added first", 5, 0, "first"},
        {"negative z loses to zero", -1, 0, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one form, so the previous round's probes and log must go first.
        form->removeAllChildren();
        log.clear();
        probe("first", eng::Rect(100, 100, 100, 100), nullptr, c.zFirst);
        probe("second", eng::Rect(150, 150, 100, 100), nullptr, c.zSecond);
        // The point lies in the overlap of the boxes, 150…200 on both axes, so only drawing order
        // can decide.
        host->tap(eng::Vec2(175, 175));
        EXPECT_EQ(log, (Log{std::string(c.winner) + ":began", std::string(c.winner) + ":ended"}));
    }
}

TEST_F(TouchMgrTest, SearchSkipsWhatCannotTakeThePhase) {
    // A node refusing began lets the one behind it have the touch.
    Probe* back = probe("back", eng::Rect(0, 0, 200, 200));
    // Same z and added later, so this one is asked first.
    Probe* front = probe("front", eng::Rect(0, 0, 200, 200));
    front->beganAnswer = false;
    host->tap(eng::Vec2(50, 50));
    EXPECT_EQ(log, (Log{"front:began", "back:began", "back:ended"}));

    // touchAble off: never asked.
    log.clear();
    front->touchAble = false;
    back->touchAble = false;
    host->tap(eng::Vec2(50, 50));
    EXPECT_TRUE(log.empty());

    // Outside every box: nobody is asked.
    back->touchAble = true;
    // With back touchable again, an empty log can only come from the point's position, outside
    // 0…200.
    host->tap(eng::Vec2(300, 300));
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchMgrTest, InvisibleSubtreesAreNeverAsked) {
    eng::Node* hidden = eng::Node::create();
    form->addChild(hidden);
    // The button itself stays visible; its parent's flag alone must take it out of the search.
    probe("button", eng::Rect(0, 0, 100, 100), hidden);
    hidden->setVisible(false);
    host->tap(eng::Vec2(50, 50));
    EXPECT_TRUE(log.empty());
    hidden->setVisible(true);
    host->tap(eng::Vec2(50, 50));
    EXPECT_EQ(log, (Log{"button:began", "button:ended"}));
}

TEST_F(TouchMgrTest, ClipRectKeepsTouchesFromChildrenButNotFromTheClipper) {
    Probe* clipper = probe("clipper", eng::Rect(100, 100, 200, 200));
    clipper->clipAble = true;
    clipper->clipRect = eng::Rect(0, 0, 100, 200);  // left half in its own space
    probe("inside", eng::Rect(10, 10, 50, 50), clipper);
    probe("outside", eng::Rect(140, 10, 50, 50), clipper);

    // In the clipper's space this is (20, 20), inside both the clip rectangle and the child's box,
    // 10…60.
    host->tap(eng::Vec2(120, 120));  // over "inside", within the clip
    // In the clipper's space this is (160, 20): inside the child's box but right of the clip edge
    // at 100. The children are skipped, and the clipper takes the touch because its own box is 200
    // wide.
    host->tap(eng::Vec2(260, 120));  // over "outside", clipped away
    EXPECT_EQ(log, (Log{"inside:began", "inside:ended", "clipper:began", "clipper:ended"}));
}

TEST_F(TouchMgrTest, ChildBehindATouchableParentIsNotAsked) {
    Probe* parent = probe("parent", eng::Rect(100, 100, 100, 100));
    // A negative z puts this child behind its parent. It covers the same area as the parent, while
    // the other child covers only 160…200 in the form's space.
    probe("under", eng::Rect(0, 0, 100, 100), parent, -1);
    probe("over", eng::Rect(60, 60, 40, 40), parent, 1);
    // The search goes front to back: children in front, then the parent, then children behind. The
    // parent accepts, so the search stops before it reaches "under".
    host->tap(eng::Vec2(120, 120));  // under and parent overlap here
    host->tap(eng::Vec2(180, 180));  // over is in front of the parent
    EXPECT_EQ(log, (Log{"parent:began", "parent:ended", "over:began", "over:ended"}));

    log.clear();
    parent->touchAble = false;  // now the child behind gets it
    host->tap(eng::Vec2(120, 120));
    EXPECT_EQ(log, (Log{"under:began", "under:ended"}));
}

TEST_F(TouchMgrTest, EndingOffTheTargetCancelsUnlessItHoldsTheTouch) {
    struct Case {
        int holdType;
        const char* end;
    };
    for (const Case& c :
         {Case{0, "button:cancelled"}, Case{1, "button:ended"}, Case{2, "button:cancelled"}}) {
        SCOPED_TRACE(c.holdType);
        form->removeAllChildren();
        log.clear();
        // Hold type 1 is the one that still gets the end when the release misses the box; types 0
        // and 2 get a cancel.
        probe("button", eng::Rect(0, 0, 100, 100))->holdType = c.holdType;
        host->touchDown(eng::Vec2(50, 50));
        host->touchUp(eng::Vec2(300, 300));
        EXPECT_EQ(log, (Log{"button:began", c.end}));
    }
}

TEST_F(TouchMgrTest, RefusedMoveIsTakenOverByTheNodeBehind) {
    Probe* scroller = probe("scroll", eng::Rect(0, 0, 400, 400));
    // Needed for the last step: the release at (450, 450) is outside this 400 × 400 box and would
    // otherwise cancel.
    scroller->holdType = 1;
    Probe* button = probe("button", eng::Rect(50, 50, 100, 100), scroller);
    button->movedAnswer = false;

    host->touchDown(eng::Vec2(100, 100));
    // The button is asked first and refuses. With its hold type 0 the manager searches for another
    // taker and finds the scroller, which is the button's parent and so lies behind it.
    host->touchMove(eng::Vec2(100, 150));
    host->touchMove(eng::Vec2(100, 300));
    host->touchUp(eng::Vec2(450, 450));  // off the view: it keeps the touch to the end
    // The new target receives the move before the old one hears its cancel. The second move goes
    // directly to the scroller, without asking the button again.
    EXPECT_EQ(log, (Log{"button:began", "button:moved", "scroll:moved", "button:cancelled",
                        "scroll:moved", "scroll:ended"}));
}

TEST_F(TouchMgrTest, HoldTypesOtherThanZeroKeepARefusedMove) {
    probe("behind", eng::Rect(0, 0, 400, 400));
    Probe* button = probe("button", eng::Rect(50, 50, 100, 100));
    button->movedAnswer = false;
    button->holdType = 2;
    host->touchDown(eng::Vec2(100, 100));
    host->touchMove(eng::Vec2(110, 100));
    host->touchUp(eng::Vec2(110, 100));
    // The refusal has no effect with hold type 2: "behind" is not searched for, and the button
    // still gets its end, as the release is inside its box.
    EXPECT_EQ(log, (Log{"button:began", "button:moved", "button:ended"}));

    // moveAble off with hold type 0: the move goes straight to the search.
    log.clear();
    button->holdType = 0;
    button->moveAble = false;
    host->touchDown(eng::Vec2(100, 100));
    host->touchMove(eng::Vec2(110, 100));
    // There is no "button:moved" entry, because a node with moveAble off is not asked about the
    // move at all. The takeover itself runs as it does after a refusal.
    EXPECT_EQ(log, (Log{"button:began", "behind:moved", "button:cancelled"}));
    // Finishes the gesture so that no touch is left open; the log was already checked.
    host->touchUp(eng::Vec2(110, 100));
}

TEST_F(TouchMgrTest, MovesWithoutATargetDoNothing) {
    probe("button", eng::Rect(0, 0, 100, 100));
    host->touchDown(eng::Vec2(300, 300));  // claimed by the form, no node took it
    // Passing over the button does not make it the target: a move is not searched for a taker
    // unless a node accepted the beginning.
    host->touchMove(eng::Vec2(50, 50));
    host->touchUp(eng::Vec2(50, 50));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(form->getTouchMgr()->getTarget(), nullptr);
}

TEST_F(TouchMgrTest, TargetDisabledDuringTheTouchGetsNoEnd) {
    Probe* button = probe("button", eng::Rect(0, 0, 100, 100));
    host->touchDown(eng::Vec2(50, 50));
    // A disabled target hears neither an end nor a cancel, so a widget switched off in mid-touch
    // has to reset its own pressed state. The manager still drops it as target.
    button->touchAble = false;
    host->touchUp(eng::Vec2(50, 50));
    EXPECT_EQ(log, (Log{"button:began"}));
    EXPECT_EQ(form->getTouchMgr()->getTarget(), nullptr);
}

TEST_F(TouchMgrTest, RefusedEndIsOfferedToAnotherNode) {
    probe("behind", eng::Rect(0, 0, 400, 400));
    probe("button", eng::Rect(50, 50, 100, 100))->endedAnswer = false;
    host->tap(eng::Vec2(100, 100));
    // "behind" gets an end without having had a beginning, so handlers must cope with that. The
    // button is told of the cancel only after the other node has accepted the end.
    EXPECT_EQ(log, (Log{"button:began", "button:ended", "behind:ended", "button:cancelled"}));
    EXPECT_EQ(form->getTouchMgr()->getTarget(), nullptr);
}

TEST_F(TouchMgrTest, SystemCancelReachesTheTarget) {
    probe("button", eng::Rect(0, 0, 100, 100));
    host->touchDown(eng::Vec2(50, 50));
    // The point is inside the box, so the cancel comes from the system's phase and not from a
    // missed release.
    host->touchCancel(eng::Vec2(50, 50));
    EXPECT_EQ(log, (Log{"button:began", "button:cancelled"}));
}

TEST_F(TouchMgrTest, TargetRemovedMidTouchStaysAliveUntilItsEnd) {
    Probe* button = probe("button", eng::Rect(0, 0, 100, 100));
    host->touchDown(eng::Vec2(50, 50));
    button->removeFromParent();
    host->step();  // the frame pool drains; only the manager still holds it
    host->touchUp(eng::Vec2(50, 50));
    // Off the tree it is hit by nothing, so the end counts as a cancel.
    EXPECT_EQ(log, (Log{"button:began", "button:cancelled"}));
}

TEST(TouchHandler, HitAndClipTestsUseTheParentsSpace) {
    eng::Node* parent = eng::Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Log log;
    // Covers 10…30 on both axes in the parent's space, which is 120…160 in world space.
    Probe* p = Probe::make("p", log, eng::Rect(10, 10, 20, 20));
    parent->addChild(p);
    eng::Touch* touch = eng::Touch::create();
    // Parent space (x, y) is world (100 + 2x, 100 + 2y).
    touch->setTouchInfo(0, eng::Vec2(100 + 2 * 15, 100 + 2 * 15), eng::Vec2());
    EXPECT_TRUE(gex::TouchHandler(p, touch, nullptr).isHit());
    // x = 35 in the parent's space is past the box's right edge at 30.
    touch->setTouchInfo(0, eng::Vec2(100 + 2 * 35, 100 + 2 * 15), eng::Vec2());
    EXPECT_FALSE(gex::TouchHandler(p, touch, nullptr).isHit());

    p->clipAble = true;
    p->clipRect = eng::Rect(0, 0, 30, 5);  // node space → parent (10..40, 10..15)
    // The clip rectangle is wider than the node: (35, 12) misses the node's box but lies inside
    // the clip. Whether children may be searched is thus decided by the clip alone, not by a hit
    // on the node.
    touch->setTouchInfo(0, eng::Vec2(100 + 2 * 35, 100 + 2 * 12), eng::Vec2());
    EXPECT_TRUE(gex::TouchHandler(p, touch, nullptr).isAbleChlids());
    // y = 18 is above the clip's top edge at 15, though still within the node's own height.
    touch->setTouchInfo(0, eng::Vec2(100 + 2 * 35, 100 + 2 * 18), eng::Vec2());
    EXPECT_FALSE(gex::TouchHandler(p, touch, nullptr).isAbleChlids());

    // Plain nodes and null are neither able nor clipping.
    EXPECT_FALSE(gex::TouchHandler(parent, touch, nullptr).isAble(gex::TOUCH_BEGAN));
    EXPECT_FALSE(gex::TouchHandler(nullptr, touch, nullptr).isAble(gex::TOUCH_BEGAN));
    // A null node sets no clip, so it does not block a search of children.
    EXPECT_TRUE(gex::TouchHandler(nullptr, touch, nullptr).isAbleChlids());
    EXPECT_FALSE(gex::TouchHandler(parent, touch, nullptr).isHit());  // no parent of its own
}

}  // namespace
