#pragma once
// A synchronous publish/subscribe table keyed by integer event ids.
//
// postEvent calls every listener registered for the id at that moment, on the
// caller's stack, in the order of registration. One shared instance carries
// the answers of the Java side; every touchable node owns a private instance
// for its own touch events.
//
// The bus holds plain pointers: it never retains targets or arguments. A
// listener must remove itself from every manager that outlives it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace gex {

// Event ids, the complete set the program posts.
enum EventId : int {
    EXNODE_TOUCH_BEGAN = 0,
    EXNODE_TOUCH_ENDED = 2,
    EXNODE_TOUCH_CANCELLED = 3,
    EXNODE_CLICK = 4,
    EXNODE_DRAG_BEGAN = 5,
    EXNODE_TOUCH_MOVED = 6,
    EXNODE_DOUBLE_CLICK = 7,
    EXNODE_LONG_PRESS = 8,
    EVENT_SDK_PAY = 10001,
    EVENT_SDK_EXIT = 10003,
};

// A listener's handler: a member function of the engine's base object that
// takes the posted argument.
using EventHandler = void (eng::Ref::*)(eng::Ref*);

// Converts a subclass's handler, e.g. eventHandler(&MenuLayer::onSdkExitCB).
template <typename T>
EventHandler eventHandler(void (T::*handler)(eng::Ref*)) {
    return static_cast<EventHandler>(handler);
}

class EventMgr {
public:
    // One listener: called as (target->*handler)(arg).
    struct EventInfo {
        eng::Ref* target = nullptr;
        EventHandler handler = nullptr;

        bool operator==(const EventInfo& o) const {
            return target == o.target && handler == o.handler;
        }
        bool operator!=(const EventInfo& o) const { return !(*this == o); }
    };

    EventMgr();
    virtual ~EventMgr();
    EventMgr(const EventMgr&) = delete;
    EventMgr& operator=(const EventMgr&) = delete;

    // The shared bus, created on first use.
    static EventMgr* sharedEventMgr();
    // Deletes the shared bus; the next sharedEventMgr() makes an empty one.
    static void purgeEventMgr();

    // Appends (target, handler) to the id's listeners. Duplicates are kept:
    // a pair added twice is called twice per post.
    void addEvent(int id, eng::Ref* target, EventHandler handler);
    // Removes the first registration equal to (target, handler); an id left
    // without listeners disappears from the table. Unknown pairs: no-op.
    void removeEvent(int id, eng::Ref* target, EventHandler handler);
    // Calls the id's listeners with arg (null is passed on as is). Handlers
    // may add and remove listeners and post further events: listeners added
    // during the post are not called by it, listeners removed before their
    // turn are skipped, and the post stops when the id loses its last
    // listener. Deleting this manager from inside a handler ends the post.
    void postEvent(int id, eng::Ref* arg);

    // Listeners of id in order (empty when the id has no entry).
    std::vector<EventInfo> listeners(int id) const;
    // True when the id has an entry in the table.
    bool hasEvent(int id) const { return _table.count(id) != 0; }
    // Number of ids with at least one listener.
    size_t eventCount() const { return _table.size(); }

private:
    std::map<int, std::vector<EventInfo>> _table;
    // Cleared by the destructor so a post running on this manager notices
    // that a handler deleted it (a button closing its own dialog).
    std::shared_ptr<bool> _alive;

    static EventMgr* s_shared;
};

// The argument object of the action files' call-back step.
class EventArg : public eng::Ref {
public:
    // An autoreleased argument carrying `name`.
    static EventArg* create(const std::string& name = "");
    bool init(const std::string& name) {
        eventName = name;
        return true;
    }

    std::string eventName;
};

// A boxed integer posted as an event argument (the quit dialog's answer).
class Integer : public eng::Ref {
public:
    // An autoreleased box holding value.
    static Integer* create(int value);
    bool init(int value) {
        _value = value;
        return true;
    }
    int getValue() const { return _value; }

private:
    int _value = 0;
};

}  // namespace gex
