/*
 * Checks how a touch is offered to listeners and who receives its later phases. A began call walks
 * the listeners from the lowest priority number up, the newest first among equals, until one that
 * swallows claims it. Those that claimed then receive moved, ended or cancelled for that finger
 * id, and the others hear no more. The first half calls a bare dispatcher directly, the second
 * goes through layers in a running scene, which register on entering and leave on exit. Some
 * callbacks remove or add listeners in the middle of a dispatch.
 */
#include "engine/core/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::Touch;
using eng::TouchDispatcher;
using eng::Vec2;

// A listener that logs every phase as "<name> <phase>" and claims as told.
struct Recorder : eng::TouchListener {
    std::string name;
    std::vector<std::string>* log;
    // The answer from onTouchBegan: true asks for the rest of the touch.
    bool claim;
    std::function<void()> onBegan;  // run inside onTouchBegan
    Recorder(std::string n, std::vector<std::string>* l, bool c)
        : name(std::move(n)), log(l), claim(c) {}
    bool onTouchBegan(Touch*, eng::Event*) override {
        log->push_back(name + " began");
        if (onBegan) onBegan();
        return claim;
    }
    void onTouchMoved(Touch*, eng::Event*) override { log->push_back(name + " moved"); }
    void onTouchEnded(Touch*, eng::Event*) override { log->push_back(name + " ended"); }
    void onTouchCancelled(Touch*, eng::Event*) override { log->push_back(name + " cancelled"); }
};

using Log = std::vector<std::string>;

// One whole touch: down, a move and up under the same finger id. Each call takes the scene
// position first and the window position second; here the window's y is 800 minus the scene's, so
// 1 pairs with 799.
void tap(TouchDispatcher& d, int id = 0) {
    d.touchBegan(id, Vec2(1, 1), Vec2(1, 799));
    d.touchMoved(id, Vec2(2, 2), Vec2(2, 798));
    d.touchEnded(id, Vec2(2, 2), Vec2(2, 798));
}

TEST(TouchDispatcher, LowerPriorityFirstAndAmongEqualsTheLastRegisteredFirst) {
    TouchDispatcher d;
    Log log;
    Recorder screenA("screenA", &log, false), screenB("screenB", &log, false),
        box("box", &log, false), late("late", &log, false);
    // Registered in an order that differs from the expected one, so the log can only match if
    // priorities are sorted. All four refuse, which lets the offer run to the end of the list.
    d.addListener(&screenA, 0, true);
    d.addListener(&box, -1, true);
    d.addListener(&screenB, 0, true);
    d.addListener(&late, 5, true);
    EXPECT_FALSE(d.touchBegan(0, Vec2(), Vec2()));
    EXPECT_EQ(log, (Log{"box began", "screenB began", "screenA began", "late began"}));
}

TEST(TouchDispatcher, ClaimingSwallowerStopsTheOfferingAndGetsTheRestOfTheTouch) {
    TouchDispatcher d;
    Log log;
    Recorder box("box", &log, true), screen("screen", &log, true);
    d.addListener(&screen, 0, true);
    d.addListener(&box, -1, true);
    tap(d);
    // The screen would have claimed too, but it is not even asked, because box comes first, claims
    // and swallows.
    EXPECT_EQ(log, (Log{"box began", "box moved", "box ended"}));
    EXPECT_EQ(d.getActiveTouchCount(), 0u);
}

TEST(TouchDispatcher, NonSwallowingClaimersShareTheTouchAndRefusersGetNothingMore) {
    TouchDispatcher d;
    Log log;
    Recorder a("a", &log, true), b("b", &log, false), c("c", &log, true);
    // Registered without swallowing, so its claim does not end the offer and c is still asked. The
    // refusal of b costs it the moved and ended calls.
    d.addListener(&a, 0, false);
    d.addListener(&b, 1, false);
    d.addListener(&c, 2, true);
    tap(d);
    EXPECT_EQ(log,
              (Log{"a began", "b began", "c began", "a moved", "c moved", "a ended", "c ended"}));
}

TEST(TouchDispatcher, TouchThatNobodyClaimedIsIgnoredAfterwards) {
    TouchDispatcher d;
    Log log;
    Recorder a("a", &log, false);
    d.addListener(&a, 0, true);
    tap(d);
    d.touchMoved(9, Vec2(), Vec2());  // never went down
    EXPECT_EQ(log, (Log{"a began"}));
}

TEST(TouchDispatcher, ListenerRemovedMidTouchGetsNothingMore) {
    TouchDispatcher d;
    Log log;
    Recorder a("a", &log, true), b("b", &log, true);
    d.addListener(&a, 0, false);
    d.addListener(&b, 1, false);
    // b removes a while the touch is being offered, after a claimed it.
    b.onBegan = [&] { d.removeListener(&a); };
    // By the time b removes it, a has already claimed this touch. Its claim must go with its
    // registration, or the move below would still reach it.
    d.touchBegan(0, Vec2(), Vec2());
    d.touchMoved(0, Vec2(), Vec2());
    d.touchEnded(0, Vec2(), Vec2());
    EXPECT_EQ(log, (Log{"a began", "b began", "b moved", "b ended"}));
    EXPECT_FALSE(d.hasListener(&a));
}

TEST(TouchDispatcher, ListenerRemovedBeforeItsTurnIsNotAsked) {
    TouchDispatcher d;
    Log log;
    Recorder first("first", &log, false), second("second", &log, true);
    d.addListener(&second, 1, true);
    d.addListener(&first, 0, true);
    first.onBegan = [&] { d.removeListener(&second); };
    // The second listener would have claimed, so false shows that it was really skipped and not
    // just missing from the log.
    EXPECT_FALSE(d.touchBegan(0, Vec2(), Vec2()));
    EXPECT_EQ(log, (Log{"first began"}));
}

TEST(TouchDispatcher, ListenerAddedDuringADispatchIsOfferedTheNextTouch) {
    TouchDispatcher d;
    Log log;
    Recorder a("a", &log, false), added("added", &log, true);
    d.addListener(&a, 0, true);
    // Priority -10 would place the new listener ahead of a, but it joins while the first touch is
    // already being offered. The next touch reaches it first, and as it claims and swallows, a is
    // not asked again.
    a.onBegan = [&] {
        if (!d.hasListener(&added)) d.addListener(&added, -10, true);
    };
    EXPECT_FALSE(d.touchBegan(0, Vec2(), Vec2()));
    EXPECT_EQ(log, (Log{"a began"}));
    log.clear();
    EXPECT_TRUE(d.touchBegan(1, Vec2(), Vec2()));
    EXPECT_EQ(log, (Log{"added began"}));
}

TEST(TouchDispatcher, NewDownForATrackedFingerCancelsTheOldTouchFirst) {
    TouchDispatcher d;
    Log log;
    Recorder a("a", &log, true);
    d.addListener(&a, 0, true);
    d.touchBegan(3, Vec2(), Vec2());
    // Finger 3 goes down again without having gone up. The old touch must be closed with a cancel
    // before the new one begins, so that a listener never holds two touches for one finger.
    d.touchBegan(3, Vec2(), Vec2());
    EXPECT_EQ(log, (Log{"a began", "a cancelled", "a began"}));
    log.clear();
    d.cancelAllTouches();
    EXPECT_EQ(log, (Log{"a cancelled"}));
    EXPECT_EQ(d.getActiveTouchCount(), 0u);
}

TEST(TouchDispatcher, TouchCarriesItsLocations) {
    TouchDispatcher d;
    // Claims the touch and copies its positions on each move, so after two moves the fields hold
    // what the second one showed.
    struct Where : eng::TouchListener {
        Vec2 start, prev, now, window;
        bool onTouchBegan(Touch*, eng::Event*) override { return true; }
        void onTouchMoved(Touch* t, eng::Event*) override {
            start = t->getStartLocation();
            prev = t->getPreviousLocation();
            now = t->getLocation();
            window = t->getLocationInView();
        }
    } w;
    d.addListener(&w, 0, true);
    d.touchBegan(0, Vec2(10, 20), Vec2(10, 780));
    d.touchMoved(0, Vec2(15, 25), Vec2(15, 775));
    d.touchMoved(0, Vec2(30, 40), Vec2(30, 760));
    EXPECT_EQ(w.start, Vec2(10, 20));
    // The previous location is that of the move before, (15, 25), while the start stays at the
    // point of the first contact, (10, 20).
    EXPECT_EQ(w.prev, Vec2(15, 25));
    EXPECT_EQ(w.now, Vec2(30, 40));
    EXPECT_EQ(w.window, Vec2(30, 760));
}

// ---- layers in the running scene ----------------------------------------------

struct TouchLayer : eng::Layer {
    Log* log = nullptr;
    std::string name;
    bool claim = true;
    std::function<void()> onBegan;
    // Sets touch and priority before the layer is in a scene, so it registers with both already in
    // place when it enters.
    static TouchLayer* make(const std::string& name, Log* log, int priority = 0,
                            bool claim = true) {
        auto* l = eng::createAutoreleased<TouchLayer>();
        l->name = name;
        l->log = log;
        l->claim = claim;
        l->setTouchEnabled(true);
        l->setTouchPriority(priority);
        return l;
    }
    bool onTouchBegan(Touch* t, eng::Event*) override {
        // The x position, cut to a whole number, goes into the log so that a test can tell which
        // tap an entry belongs to.
        log->push_back(name + " began " + std::to_string(static_cast<int>(t->getLocation().x)));
        if (onBegan) onBegan();
        // Reads a member after the callback has run. A layer that removes itself in onBegan must
        // therefore stay alive until this call returns.
        return claim;
    }
    void onTouchEnded(Touch*, eng::Event*) override { log->push_back(name + " ended"); }
};

class LayerTouchTest : public HeadlessFixture {
protected:
    Log log;  // outlives the scene, which the fixture's host exits last
};

TEST_F(LayerTouchTest, LayersRegisterOnEnterAndUnregisterOnExit) {
    auto* layer = TouchLayer::make("layer", &log);
    auto* dispatcher = director()->getTouchDispatcher();
    EXPECT_FALSE(dispatcher->hasListener(layer));
    scene()->addChild(layer);
    EXPECT_TRUE(dispatcher->hasListener(layer));
    host->tap(Vec2(100, 100));
    EXPECT_EQ(log, (Log{"layer began 100", "layer ended"}));
    // Removal from the parent drops the scene's reference. This one keeps the layer alive so that
    // it can be queried and added again.
    eng::RefPtr<TouchLayer> keep(layer);
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher->hasListener(layer));
    EXPECT_FALSE(host->tap(Vec2(100, 100)));
    // Changed while outside the scene, so there is nothing to unregister; the effect shows when
    // the layer enters again and stays unregistered.
    layer->setTouchEnabled(false);
    scene()->addChild(layer);
    EXPECT_FALSE(dispatcher->hasListener(layer));
    layer->setTouchEnabled(true);  // while running: registers at once
    EXPECT_TRUE(dispatcher->hasListener(layer));
}

TEST_F(LayerTouchTest, FrontScreenIsAskedFirstAndADialogBoxAboveBlocksIt) {
    auto* menu = TouchLayer::make("menu", &log, 0, false);
    auto* tasks = TouchLayer::make("tasks", &log, 0, false);
    scene()->addChild(menu);
    scene()->addChild(tasks, 12);
    host->tap(Vec2(5, 5));
    // Both have priority 0, so the one registered later is asked first. Neither claims, so both
    // are asked, and no ended entry follows.
    EXPECT_EQ(log, (Log{"tasks began 5", "menu began 5"}));

    log.clear();
    // Priority -1 puts the box ahead of both screens at 0, whatever its place in the scene tree.
    auto* box = TouchLayer::make("box", &log, -1, true);
    tasks->addChild(box);  // a modal box added under a screen still comes first
    host->tap(Vec2(6, 6));
    EXPECT_EQ(log, (Log{"box began 6", "box ended"}));

    log.clear();
    box->removeFromParent();
    // With the box gone, tasks is again the first to be asked. It now claims, so the menu gets no
    // began call.
    tasks->claim = true;  // a screen that claims everything blocks those below it
    host->tap(Vec2(7, 7));
    EXPECT_EQ(log, (Log{"tasks began 7", "tasks ended"}));
}

TEST_F(LayerTouchTest, LayerThatClosesItselfOnTouchIsSafe) {
    auto* dialog = TouchLayer::make("dialog", &log);
    scene()->addChild(dialog);
    // Captures a plain pointer, not a RefPtr, so the test itself does nothing to keep the layer
    // alive during the call.
    dialog->onBegan = [dialog] { dialog->removeFromParent(); };  // drops the scene's reference
    EXPECT_TRUE(host->touchDown(Vec2(1, 1)));
    host->touchUp(Vec2(1, 1));
    // The touch was claimed, as touchDown returned true, but the layer left the dispatcher in the
    // same call, so no ended entry follows.
    EXPECT_EQ(log, (Log{"dialog began 1"}));
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

}  // namespace
