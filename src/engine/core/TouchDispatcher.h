#pragma once
// One-at-a-time touch dispatch.
//
// A touch that goes down is offered to the listeners in priority order
// (lower first; among equal priorities the one registered last is asked
// first). A listener claims it by returning true from onTouchBegan; a
// claiming listener that swallows ends the offering, so listeners after it
// never see the touch. Every later phase of the touch (moved, ended,
// cancelled) goes only to the listeners that claimed it.
//
// Registration changes during a dispatch are safe: a listener removed (or
// re-registered) mid-touch gets nothing more of that touch; a listener added
// during a dispatch is first offered the next touch.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Touch;
class Event;

// Receives the phases of touches it claimed.
class TouchListener {
public:
    virtual ~TouchListener() = default;
    // A finger went down; return true to claim the touch.
    virtual bool onTouchBegan(Touch* touch, Event* event) = 0;
    // A claimed finger moved.
    virtual void onTouchMoved(Touch*, Event*) {}
    // A claimed finger went up.
    virtual void onTouchEnded(Touch*, Event*) {}
    // A claimed touch was taken away (system gesture, new touch with the same id, reset).
    virtual void onTouchCancelled(Touch*, Event*) {}
};

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registers listener (not owned) at priority; re-registering replaces the
    // earlier registration and counts as registered now.
    void addListener(TouchListener* listener, int priority, bool swallows);
    // Unregisters listener; it gets nothing more, even of a touch it claimed.
    void removeListener(TouchListener* listener);
    // Unregisters everyone and forgets every touch in flight.
    void removeAllListeners();
    // Changes a registered listener's priority (keeps its registration order).
    void setPriority(TouchListener* listener, int priority);
    // True when listener is registered.
    bool hasListener(const TouchListener* listener) const;
    // Number of registered listeners.
    size_t getListenerCount() const;

    // A finger went down at a design point. A touch with the same id still in
    // flight is cancelled first. Returns true when someone claimed it.
    bool touchBegan(int id, const Vec2& designPoint, const Vec2& windowPoint);
    // A finger moved; ignored for an id that nobody claimed.
    void touchMoved(int id, const Vec2& designPoint, const Vec2& windowPoint);
    // A finger went up; ignored for an id that nobody claimed.
    void touchEnded(int id, const Vec2& designPoint, const Vec2& windowPoint);
    // A touch was taken away; ignored for an id that nobody claimed.
    void touchCancelled(int id, const Vec2& designPoint, const Vec2& windowPoint);
    // Cancels every touch in flight (sent to their claimers).
    void cancelAllTouches();
    // Number of touches claimed and not yet ended.
    size_t getActiveTouchCount() const { return _touches.size(); }

private:
    struct Handler {
        TouchListener* listener;
        int priority;
        bool swallows;
        uint64_t order;  // registration order; later is asked first among equals
        bool dead = false;
    };
    struct ActiveTouch;
    enum class Phase { MOVED, ENDED, CANCELLED };

    void sortHandlers();
    void deliver(int id, Phase phase, const Vec2& designPoint, const Vec2& windowPoint,
                 bool haveLocation);
    void endDispatch();
    void markDead(TouchListener* listener);

    std::vector<std::shared_ptr<Handler>> _handlers;  // sorted: asked first at the front
    std::vector<std::shared_ptr<Handler>> _pending;   // added during a dispatch
    std::map<int, std::unique_ptr<ActiveTouch>> _touches;
    uint64_t _nextOrder = 0;
    int _dispatching = 0;
    bool _needsSort = false;
};

}  // namespace eng
