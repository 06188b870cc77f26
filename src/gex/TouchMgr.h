#pragma once
// Routes one screen's touches to its touchable nodes (TouchDelegate).
//
// At the start of a touch the manager walks the screen's tree front to back
// (the last-drawn node first) and makes the first node that takes the phase
// the touch's target; later phases go to the target. A target that refuses
// a move (a button dragged beyond its threshold) may lose the touch to
// another node under the finger, such as a scroll view.
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class Touch;
class Event;
}  // namespace eng

namespace gex {

class TouchDelegate;

// Touch phase.
enum eTouchFlag { TOUCH_BEGAN = 0, TOUCH_MOVED = 1, TOUCH_ENDED = 2, TOUCH_CANCELLED = 3 };

// Tests one node against one touch.
class TouchHandler {
public:
    TouchHandler(eng::Node* node, eng::Touch* touch, eng::Event* event)
        : _node(node), _touch(touch), _event(event) {}

    // Whether the node may take the phase: began and ended need touchAble,
    // moved needs moveAble; false for a node that is not a TouchDelegate.
    bool isAble(int flag) const;
    // Whether the node's box, in its parent's space, holds the touch (false without a parent).
    bool isHit() const;
    // Whether the node's children may take the touch: false only for a
    // clipping delegate whose clipRect does not hold the touch.
    bool isAbleChlids() const;
    // Offers began, moved or ended to the node when it may take it and is
    // hit; the delegate's answer, else false.
    bool onTouchDeal(int flag);

private:
    TouchDelegate* delegate() const;

    eng::Node* _node;
    eng::Touch* _touch;
    eng::Event* _event;
};

class TouchMgr {
public:
    // root: the layer whose tree is searched (not retained; it owns this manager).
    explicit TouchMgr(eng::Node* root);
    virtual ~TouchMgr();
    TouchMgr(const TouchMgr&) = delete;
    TouchMgr& operator=(const TouchMgr&) = delete;

    // True when a node took the touch.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    // Multi-touch forms: the screens use one touch at a time.
    bool onTouchesBegan(eng::Touch*, eng::Event*) { return true; }
    void onTouchesMoved(eng::Touch*, eng::Event*) {}
    void onTouchesEnded(eng::Touch*, eng::Event*) {}
    void onTouchesCancelled(eng::Touch*, eng::Event*) {}

    // The search: offers the phase to the nodes under the finger, front to
    // back, skipping the current target. The node that takes it becomes the
    // target (a previous target is cancelled). True when a node took it.
    virtual bool onTouchDeal(int flag, eng::Touch* touch, eng::Event* event);

    // The node holding the current touch, or null.
    eng::Node* getTarget() const { return _target.get(); }

private:
    void dropTarget();

    eng::Node* _root;
    eng::RefPtr<eng::Node> _target;  // kept alive until its touch ends
};

}  // namespace gex
