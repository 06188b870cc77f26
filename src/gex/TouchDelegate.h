#pragma once
// The interface through which a screen's touch manager talks to a touchable
// node. The flags are public because the manager reads them on every phase
// and screens flip them directly (clearing touchAble disables a button).
#include "engine/base/Geometry.h"

namespace eng {
class Touch;
class Event;
}  // namespace eng

namespace gex {

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    // The node accepts the moved phase.
    bool moveAble = true;
    // The node accepts the began and ended phases.
    bool touchAble = true;
    // The node's children receive touches only inside clipRect.
    bool clipAble = false;
    // Clip rectangle in the node's own coordinates.
    eng::Rect clipRect;
    // 0: a refused move may be taken over by another node and an end off the
    // node is cancelled; 1: the node keeps the touch to the end and its end
    // always counts as ended; other values: no take-over, an end off the node
    // is cancelled.
    int holdType = 0;

    // The one-touch phases; the defaults take the phase and do nothing.
    virtual bool onTouchBegan(eng::Touch*, eng::Event*) { return true; }
    virtual bool onTouchMoved(eng::Touch*, eng::Event*) { return true; }
    virtual bool onTouchEnded(eng::Touch*, eng::Event*) { return true; }
    virtual bool onTouchCancelled(eng::Touch*, eng::Event*) { return true; }
    // Multi-touch forms: part of the interface, never called by the manager.
    virtual bool onTouchesBegan(eng::Touch*, eng::Event*) { return true; }
    virtual bool onTouchesMoved(eng::Touch*, eng::Event*) { return true; }
    virtual bool onTouchesEnded(eng::Touch*, eng::Event*) { return true; }
    virtual bool onTouchesCancelled(eng::Touch*, eng::Event*) { return true; }
};

}  // namespace gex
