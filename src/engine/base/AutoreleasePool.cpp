#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace eng {

namespace {
// The stack of live pools; the frame pool is created lazily at the bottom
// and never popped, so autorelease() always has somewhere to go. The stack
// itself is never destroyed either: it must outlive statics that autorelease
// during shutdown, and it keeps the leaked frame pool reachable so leak
// checkers do not report it.
std::vector<AutoreleasePool*>& poolStack() {
    static auto* stack = new std::vector<AutoreleasePool*>();
    return *stack;
}
// The top of the stack, kept at hand: every create() autoreleases, a
// thousand times in a busy frame. Null until the frame pool exists.
AutoreleasePool* currentPool = nullptr;
}  // namespace

AutoreleasePool::AutoreleasePool() {
    poolStack().push_back(this);
    currentPool = this;
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    auto& stack = poolStack();
    auto it = std::find(stack.begin(), stack.end(), this);
    if (it != stack.end()) stack.erase(it);
    currentPool = stack.empty() ? nullptr : stack.back();
}

void AutoreleasePool::addObject(Ref* obj) {
    _objects.push_back(obj);
}

void AutoreleasePool::clear() {
    // Releasing may destroy objects whose destructors autorelease others;
    // keep swapping until the pool stays empty.
    if (_clearing) {
        // Called again from a destructor while draining: the outer drain is
        // going through _releasing, so this one drains a list of its own.
        while (!_objects.empty()) {
            std::vector<Ref*> objects;
            objects.swap(_objects);
            for (Ref* obj : objects) obj->release();
        }
        return;
    }
    // The two lists trade places and keep their storage, so a frame that
    // autoreleases no more than the frames before it allocates nothing.
    while (!_objects.empty()) {
        _releasing.swap(_objects);
        _clearing = true;
        for (Ref* obj : _releasing) obj->release();
        _clearing = false;
        _releasing.clear();
    }
}

void AutoreleasePool::reserve(size_t count) {
    _objects.reserve(count);
    _releasing.reserve(count);
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(_objects.begin(), _objects.end(), obj) != _objects.end();
}

AutoreleasePool* AutoreleasePool::framePool() {
    auto& stack = poolStack();
    if (stack.empty()) {
        // Intentionally leaked: it must outlive every static that might
        // autorelease during shutdown.
        new AutoreleasePool();
    }
    return stack.front();
}

AutoreleasePool* AutoreleasePool::current() {
    if (!currentPool) framePool();
    return currentPool;
}

}  // namespace eng
