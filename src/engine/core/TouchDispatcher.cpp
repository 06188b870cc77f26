/*
 * Offers each new touch to the listeners by priority, remembers which of them claimed it and sends
 * the later phases of that touch to those alone. touchBegan() stores the claimers under the
 * finger's id, and the other phases go through deliver(), which looks them up. While _dispatching
 * is above zero, removals only set a handler's dead flag and additions wait in _pending;
 * endDispatch() then brings _handlers up to date.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"

namespace eng {

struct TouchDispatcher::ActiveTouch {
    RefPtr<Touch> touch;
    // Shared with _handlers, so a handler marked dead there is skipped here too, even after it has
    // left that list.
    std::vector<std::shared_ptr<Handler>> claimers;  // in the order they claimed
};

namespace {
// Holds a reference-counted listener (a layer) for the length of one call,
// so a listener that removes itself from the tree is not freed under us.
class CallGuard {
public:
    // The cast gives null for a listener that is not a Ref, and then nothing is held.
    explicit CallGuard(TouchListener* l) : _ref(dynamic_cast<Ref*>(l)) {}

private:
    RefPtr<Ref> _ref;
};
}  // namespace

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::sortHandlers() {
    std::stable_sort(_handlers.begin(), _handlers.end(), [](const auto& a, const auto& b) {
        // Lower numbers come first. Priorities 0, 0 and -1 registered in that order are asked as
        // third, second, first.
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order > b->order;  // registered later is asked first
    });
    _needsSort = false;
}

void TouchDispatcher::markDead(TouchListener* listener) {
    for (auto& h : _handlers) {
        if (h->listener == listener) h->dead = true;
    }
    for (auto& h : _pending) {
        if (h->listener == listener) h->dead = true;
    }
}

void TouchDispatcher::addListener(TouchListener* listener, int priority, bool swallows) {
    if (!listener) return;
    // Registering again makes a new handler. Touches claimed through the old one stay with the
    // dead handler, so the listener hears no more of them.
    markDead(listener);
    auto h = std::make_shared<Handler>();
    h->listener = listener;
    h->priority = priority;
    h->swallows = swallows;
    h->order = ++_nextOrder;
    if (_dispatching > 0) {
        _pending.push_back(std::move(h));
        return;
    }
    _handlers.erase(
        std::remove_if(_handlers.begin(), _handlers.end(), [](const auto& x) { return x->dead; }),
        _handlers.end());
    _handlers.push_back(std::move(h));
    sortHandlers();
}

void TouchDispatcher::removeListener(TouchListener* listener) {
    if (!listener) return;
    markDead(listener);
    if (_dispatching == 0) endDispatch();
}

void TouchDispatcher::removeAllListeners() {
    for (auto& h : _handlers) h->dead = true;
    for (auto& h : _pending) h->dead = true;
    // Touches in progress are dropped without a cancel call. A deliver() under way works on its
    // own copies, so clearing the map here does not disturb it.
    _touches.clear();
    if (_dispatching == 0) endDispatch();
}

void TouchDispatcher::setPriority(TouchListener* listener, int priority) {
    for (auto& list : {&_handlers, &_pending}) {
        for (auto& h : *list) {
            // Changes the handler in place, so touches it has claimed go on reaching it.
            if (h->listener == listener && !h->dead) h->priority = priority;
        }
    }
    _needsSort = true;
    // During a dispatch the sort waits for endDispatch(), and the running walk keeps its old
    // order.
    if (_dispatching == 0) sortHandlers();
}

bool TouchDispatcher::hasListener(const TouchListener* listener) const {
    for (const auto& list : {&_handlers, &_pending}) {
        for (const auto& h : *list) {
            if (h->listener == listener && !h->dead) return true;
        }
    }
    return false;
}

size_t TouchDispatcher::getListenerCount() const {
    size_t n = 0;
    for (const auto& list : {&_handlers, &_pending}) {
        // Handlers waiting in _pending count as registered at once, as in hasListener().
        for (const auto& h : *list) n += h->dead ? 0 : 1;
    }
    return n;
}

void TouchDispatcher::endDispatch() {
    // A dispatch started from inside a listener leaves the clean-up to the outermost one.
    if (_dispatching > 0) return;
    bool changed = _needsSort;
    auto dead = [](const auto& x) { return x->dead; };
    size_t before = _handlers.size();
    _handlers.erase(std::remove_if(_handlers.begin(), _handlers.end(), dead), _handlers.end());
    changed = changed || before != _handlers.size();
    for (auto& h : _pending) {
        // A listener added and removed within the same dispatch is dropped here without ever
        // entering _handlers.
        if (!h->dead) {
            _handlers.push_back(std::move(h));
            changed = true;
        }
    }
    _pending.clear();
    if (changed) sortHandlers();
}

bool TouchDispatcher::touchBegan(int id, const Vec2& designPoint, const Vec2& windowPoint) {
    // A second "down" for a finger we still track means we missed its "up".
    if (_touches.count(id)) deliver(id, Phase::CANCELLED, designPoint, windowPoint, false);

    RefPtr<Touch> touch = Touch::create();
    touch->setTouchInfo(id, designPoint, windowPoint);
    Event event(Event::Type::TOUCH);
    auto active = std::make_unique<ActiveTouch>();
    active->touch = touch;

    bool anyClaim = false;
    ++_dispatching;
    // The list may grow or shrink under us; walk a snapshot.
    const std::vector<std::shared_ptr<Handler>> snapshot = _handlers;
    for (const auto& h : snapshot) {
        if (h->dead) continue;
        bool claimed;
        {
            CallGuard guard(h->listener);
            claimed = h->listener->onTouchBegan(touch, &event);
        }
        if (!claimed) continue;
        anyClaim = true;
        // A listener that unregistered during its own call keeps nothing of the
        // touch, but its claim still ends the offering when it swallows.
        if (!h->dead) active->claimers.push_back(h);
        // A claimer that does not swallow lets the offering go on, so one touch can have several
        // claimers.
        if (h->swallows) break;
    }
    --_dispatching;
    endDispatch();

    // Without a claimer nothing is stored, and later phases of this id return early from
    // deliver(). The result can still be true then, when the only claimer unregistered during its
    // call.
    if (!active->claimers.empty()) _touches[id] = std::move(active);
    return anyClaim;
}

void TouchDispatcher::deliver(int id, Phase phase, const Vec2& designPoint, const Vec2& windowPoint,
                              bool haveLocation) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    RefPtr<Touch> touch = it->second->touch;
    // Copied because a call-back may remove the map entry, for example through
    // removeAllListeners(), while this loop still runs.
    const std::vector<std::shared_ptr<Handler>> claimers = it->second->claimers;
    // A finished touch is forgotten before its listeners hear of it, so one
    // that starts a new touch with the same id in its call-back starts afresh.
    if (phase != Phase::MOVED) _touches.erase(it);
    // Without a location the touch keeps its last known point, and the points passed in are
    // ignored.
    if (haveLocation) touch->moveTo(designPoint, windowPoint);

    Event event(Event::Type::TOUCH);
    ++_dispatching;
    for (const auto& h : claimers) {
        // An earlier claimer's call-back may have unregistered this one.
        if (h->dead) continue;
        CallGuard guard(h->listener);
        switch (phase) {
            case Phase::MOVED:
                h->listener->onTouchMoved(touch, &event);
                break;
            case Phase::ENDED:
                h->listener->onTouchEnded(touch, &event);
                break;
            case Phase::CANCELLED:
                h->listener->onTouchCancelled(touch, &event);
                break;
        }
    }
    --_dispatching;
    endDispatch();
}

void TouchDispatcher::touchMoved(int id, const Vec2& designPoint, const Vec2& windowPoint) {
    deliver(id, Phase::MOVED, designPoint, windowPoint, true);
}

void TouchDispatcher::touchEnded(int id, const Vec2& designPoint, const Vec2& windowPoint) {
    deliver(id, Phase::ENDED, designPoint, windowPoint, true);
}

void TouchDispatcher::touchCancelled(int id, const Vec2& designPoint, const Vec2& windowPoint) {
    deliver(id, Phase::CANCELLED, designPoint, windowPoint, true);
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<int> ids;
    // The ids are gathered first because deliver() erases from _touches, which would break a loop
    // over the map. An id that a call-back has already finished is no longer found and is skipped.
    for (const auto& t : _touches) ids.push_back(t.first);
    for (int id : ids) deliver(id, Phase::CANCELLED, Vec2::ZERO, Vec2::ZERO, false);
}

}  // namespace eng
