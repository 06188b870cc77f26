/*
 * Exercises the node tree without a window: draw order, ownership, enter and exit, transforms,
 * cascading colour and opacity, and cleanup. Tests build small trees, attach them to the fixture's
 * scene where running state matters, and advance time with host->step(). Order is observed through
 * nodes that write to a shared log, and lifetime through reference counts or a live object
 * counter. A node from create() belongs to the frame's pool until something retains it, so a test
 * that steps before attaching a node has to hold it itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Touch.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::AffineTransform;
using eng::Node;
using eng::Vec2;

// Records the order nodes are drawn and their lifecycle calls.
struct Probe : Node {
    std::string label;
    std::vector<std::string>* log = nullptr;
    static Probe* make(const std::string& label, std::vector<std::string>* log) {
        auto* p = eng::createAutoreleased<Probe>();
        p->label = label;
        p->log = log;
        return p;
    }
    void draw(eng::Renderer*, const AffineTransform&) override { log->push_back(label); }
    // The entry is written before the base call, which passes the event on to the children, so a
    // parent appears in the log ahead of its subtree. onExit() does the same.
    void onEnter() override {
        log->push_back("enter " + label);
        Node::onEnter();
    }
    void onExit() override {
        log->push_back("exit " + label);
        Node::onExit();
    }
};

// Any non-null pointer makes the walk draw; nodes here never dereference it.
eng::Renderer* const kDrawing = reinterpret_cast<eng::Renderer*>(&Probe::make);

class NodeTest : public HeadlessFixture {};

TEST_F(NodeTest, ChildrenDrawByZOrderThenArrivalWithTheParentBetweenNegativeAndPositive) {
    std::vector<std::string> log;
    auto* root = Probe::make("root", &log);
    auto* z1first = Probe::make("z1 first", &log);
    root->addChild(z1first, 1);
    root->addChild(Probe::make("z-1", &log), -1);
    root->addChild(Probe::make("z0", &log), 0);
    root->addChild(Probe::make("z1 second", &log), 1);
    auto* moved = Probe::make("z-5 moved to 1", &log);
    root->addChild(moved, -5);
    // Going from -5 to 1 places it behind both nodes already at 1, although it was added after
    // them only by chance of this setup; the next line shows that an unchanged z causes no such
    // move.
    moved->setLocalZOrder(1);    // re-ordering counts as a new arrival
    z1first->setLocalZOrder(1);  // but setting the same z keeps the place
    auto* hidden = Probe::make("hidden", &log);
    hidden->addChild(Probe::make("under hidden", &log));
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    // The root draws itself after its negative children and before those at 0 and above. The
    // invisible node takes its whole subtree out of the walk, so "under hidden" is missing too.
    root->visit(kDrawing, AffineTransform::IDENTITY);
    EXPECT_EQ(log, (std::vector<std::string>{"z-1", "root", "z0", "z1 first", "z1 second",
                                             "z-5 moved to 1"}));
    log.clear();
    // With no renderer the walk calls no draw() at all.
    root->visit(nullptr, AffineTransform::IDENTITY);
    EXPECT_TRUE(log.empty());
}

TEST_F(NodeTest, TagsNamesAndRefusedChildren) {
    auto* root = Node::create();
    auto* a = Node::create();
    root->addChild(a, 0, 42);
    root->addChild(Node::create(), 0, std::string("named"));
    EXPECT_EQ(root->getChildByTag(42), a);
    EXPECT_EQ(root->getChildByTag(41), nullptr);
    EXPECT_NE(root->getChildByName("named"), nullptr);
    // The node tagged 42 was added without a name, and an empty name must not find it.
    EXPECT_EQ(root->getChildByName(""), nullptr);
    // A child that already has a parent, the node itself and an ancestor are refused.
    auto* other = Node::create();
    other->addChild(a);
    root->addChild(root);
    a->addChild(root);
    root->addChild(nullptr);
    EXPECT_EQ(a->getParent(), root);
    EXPECT_EQ(root->getParent(), nullptr);
    // The two children are a and the named node; the refused calls changed neither the count nor a
    // parent.
    EXPECT_EQ(root->getChildrenCount(), 2u);
    root->removeChildByTag(42);
    EXPECT_EQ(a->getParent(), nullptr);
    root->removeChild(other);  // not ours: nothing happens
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(NodeTest, ParentAndUserObjectRetainAndReleaseAtTheRightTime) {
    auto* parent = Node::create();
    auto* child = Node::create();
    auto* payload = Node::create();
    // Without this reference the parent would die with the pool at the step below, and take the
    // child with it.
    eng::RefPtr<Node> keepParent(parent);
    parent->addChild(child);
    child->setUserObject(payload);
    EXPECT_EQ(child->getReferenceCount(), 2u);    // pool + parent
    EXPECT_EQ(payload->getReferenceCount(), 2u);  // pool + user object
    host->step(0);                                // the frame pool lets go of all three
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(payload->getReferenceCount(), 1u);
    // Raises the child's count from 1 to 2, so that after the parent drops its share the child
    // still exists and can be inspected.
    eng::RefPtr<Node> keepChild(child);
    parent->removeAllChildren();
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtreeInOrder) {
    std::vector<std::string> log;
    auto* a = Probe::make("a", &log);
    a->addChild(Probe::make("a2", &log), 2);
    a->addChild(Probe::make("a1", &log), 1);
    EXPECT_FALSE(a->isRunning());
    scene()->addChild(a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter a1", "enter a2"}));
    log.clear();
    a->addChild(Probe::make("late", &log));  // joining a running tree enters at once
    EXPECT_EQ(log, (std::vector<std::string>{"enter late"}));
    log.clear();
    a->removeFromParent();
    // "late" was added with the default z of 0, so it sorts ahead of a1 (1) and a2 (2) even though
    // it arrived last. Exit follows the same sorted order as enter, parent first.
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit late", "exit a1", "exit a2"}));
}

TEST_F(NodeTest, TransformsAndPointConversionsRoundTrip) {
    auto* outer = Node::create();
    outer->setPosition(100, 50);
    // Unequal scales above a rotated child produce a skew, so the round trip holds only if the
    // full matrix is inverted, not just angle and scale negated.
    outer->setScale(2, 0.5f);
    outer->setRotation(30);
    auto* inner = Node::create();
    inner->setContentSize(eng::Size(40, 20));
    inner->setAnchorPoint(Vec2(0.5f, 0.5f));
    inner->setPosition(10, -7);
    inner->setRotation(-75);
    inner->setScale(1.5f);
    outer->addChild(inner);
    scene()->addChild(outer);
    for (Vec2 p : {Vec2(0, 0), Vec2(3, 4), Vec2(-120, 33.5f), Vec2(400, 790)}) {
        Vec2 there = inner->convertToNodeSpace(p);
        Vec2 back = inner->convertToWorldSpace(there);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        // The AR pair measures from the anchor point, here (20, 10) inside the 40 by 20 content,
        // instead of from the corner. Both directions must apply the same offset for it to cancel.
        Vec2 ar = inner->convertToWorldSpaceAR(inner->convertToNodeSpaceAR(p));
        EXPECT_NEAR(ar.x, p.x, 1e-3);
        EXPECT_NEAR(ar.y, p.y, 1e-3);
    }
    // The anchor lands on the position in the parent's space.
    Vec2 anchorInParent = inner->getNodeToParentTransform().apply(inner->getAnchorPointInPoints());
    EXPECT_NEAR(anchorInParent.x, 10, 1e-4);
    EXPECT_NEAR(anchorInParent.y, -7, 1e-4);
}

TEST_F(NodeTest, RotationIsClockwiseAndTheBoundingBoxCoversTheTransformedContent) {
    auto* n = Node::create();
    n->setContentSize(eng::Size(10, 4));
    n->setPosition(5, 5);
    n->setRotation(90);
    // A clockwise quarter turn maps (x, y) to (y, -x), so (10, 0) becomes (0, -10) and, moved by
    // (5, 5), lands on (5, -5). The opposite side (0, 4) becomes (4, 0) and lands on (9, 5), which
    // gives the box below.
    Vec2 p = n->getNodeToParentTransform().apply(Vec2(10, 0));
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, -5, 1e-4);
    eng::Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 5, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 9, 1e-4);
    EXPECT_NEAR(box.getMinY(), -5, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 5, 1e-4);

    auto* m = Node::create();
    m->setContentSize(eng::Size(20, 10));
    m->setAnchorPoint(Vec2(0.5f, 0.5f));
    m->setPosition(100, 100);
    m->setScale(2);
    eng::Rect r = m->getBoundingBox();
    // The anchor sits at (10, 5) in the content and is scaled by 2, so the corner is (100 - 20,
    // 100 - 10).
    EXPECT_FLOAT_EQ(r.origin.x, 80);
    EXPECT_FLOAT_EQ(r.origin.y, 90);
    EXPECT_FLOAT_EQ(r.size.width, 40);
    EXPECT_FLOAT_EQ(r.size.height, 20);
    // Ignoring the anchor for placement puts the corner at the position.
    m->setIgnoreAnchorPointForPosition(true);
    // The shift uses the unscaled anchor offset of 10, while scaling still pivots on the anchor.
    // The centre is therefore 100 + 10 = 110, and the 40 wide box runs from 90 to 130.
    EXPECT_FLOAT_EQ(m->getBoundingBox().getMidX(), 110);
}

TEST_F(NodeTest, TouchLocationConvertsIntoNodeSpace) {
    auto* n = Node::create();
    n->setPosition(200, 300);
    scene()->addChild(n);
    auto* t = eng::Touch::create();
    t->setTouchInfo(0, Vec2(210, 290), Vec2());
    // The node is only moved, so the result is (210 - 200, 290 - 300).
    EXPECT_EQ(n->convertTouchToNodeSpace(t), Vec2(10, -10));
    EXPECT_EQ(n->convertTouchToNodeSpace(nullptr), Vec2());
}

TEST_F(NodeTest, ColourAndOpacityCascadeOnlyWhenEnabled) {
    eng::RefPtr<Node> parent =
        Node::create();  // outlives the frames stepped before it joins the scene
    auto* child = Node::create();
    auto* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(128);
    parent->setOpacity(128);
    parent->setColor(eng::Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascade yet
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B::WHITE);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 * 128 / 255 is about 64.3, stored as 64. Only the displayed value changes; the child's
    // own opacity stays 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B(255, 0, 128));
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // child itself does not cascade

    child->setCascadeOpacityEnabled(true);
    // Enabling the cascade pushes the child's current displayed 64 down at once, without waiting
    // for another setOpacity().
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->runAction(eng::FadeOut::create(1));
    host->step(0);  // the parent is not running: nothing moves
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    scene()->addChild(parent);
    host->step(1);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);

    parent->setCascadeOpacityEnabled(false);
    // Although the fade left the parent at 0, the child falls back to its own 128 once the parent
    // stops cascading. Colour cascading is still on, which the node added next relies on.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // A child added to a cascading parent takes its tint at once.
    auto* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedColor(), eng::Color3B(255, 0, 128));
}

TEST_F(NodeTest, CleanupStopsTheSubtreesActionsAndSchedules) {
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    scene()->addChild(parent);
    int ticks = 0;
    // An interval of 0 fires on each step, so the counter would rise again in the second step if
    // the schedule survived the removal.
    child->schedule([&](float) { ++ticks; }, 0, "t");
    child->runAction(eng::MoveBy::create(5, Vec2(1, 1)));
    host->step(0.1f);
    EXPECT_EQ(ticks, 1);
    // Keeps the parent, and through it the child, alive between leaving the scene and joining it
    // again.
    eng::RefPtr<Node> keep(parent);
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("t"));
    scene()->addChild(parent);
    host->step(0.1f);
    EXPECT_EQ(ticks, 1);
}

}  // namespace

namespace {

// Counts its live instances, so a test can tell whether the object still exists during a call and
// whether it is gone afterwards.
struct SelfRemover : eng::Node {
    static int alive;
    int updates = 0;
    SelfRemover() { ++alive; }
    ~SelfRemover() override { --alive; }
    void update(float) override {
        removeFromParent();  // the parent held the last reference
        ++updates;           // still a live object here
        EXPECT_EQ(alive, 1);
    }
};
int SelfRemover::alive = 0;

class NodeScheduleTest : public HeadlessFixture {};

TEST_F(NodeScheduleTest, NodeRemovingItselfFromItsUpdateOrTimerFinishesTheCall) {
    auto* n = new SelfRemover();
    scene()->addChild(n);
    // new starts the count at 1 and addChild() adds one; giving up the first leaves the scene as
    // the sole owner, so leaving the scene drops the last of these references.
    n->release();
    n->scheduleUpdate();
    host->step();
    EXPECT_EQ(SelfRemover::alive, 0);

    auto* m = new SelfRemover();
    scene()->addChild(m);
    m->release();
    int calls = 0;
    // The lambda uses its captures after the removal, so both the node and the stored callback
    // must outlive the call, even though removal ends the schedule.
    m->schedule(
        [m, &calls](float) {
            m->removeFromParent();
            ++calls;
            EXPECT_EQ(SelfRemover::alive, 1);
        },
        0.5f, "bye");
    // Three frames make 0.75 s: enough for the 0.5 s timer to fire once, too short for a second
    // firing at 1.0 s.
    host->stepFrames(3, 0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SelfRemover::alive, 0);
}

}  // namespace
