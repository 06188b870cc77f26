#include "engine/core/KeyDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

void KeyDispatcher::addListener(KeyListener* listener) {
    if (!listener) return;
    removeListener(listener);
    _entries.push_back(std::make_shared<Entry>(Entry{listener}));
}

void KeyDispatcher::removeListener(KeyListener* listener) {
    for (auto& e : _entries) {
        if (e->listener == listener) e->dead = true;
    }
    if (_dispatching == 0) {
        _entries.erase(
            std::remove_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->dead; }),
            _entries.end());
    }
}

void KeyDispatcher::removeAllListeners() {
    for (auto& e : _entries) e->dead = true;
    if (_dispatching == 0) _entries.clear();
}

bool KeyDispatcher::hasListener(const KeyListener* listener) const {
    for (const auto& e : _entries) {
        if (e->listener == listener && !e->dead) return true;
    }
    return false;
}

size_t KeyDispatcher::dispatchBackKey() {
    const std::vector<std::shared_ptr<Entry>> snapshot(_entries.rbegin(), _entries.rend());
    size_t delivered = 0;
    ++_dispatching;
    for (const auto& e : snapshot) {
        if (e->dead) continue;
        // Keep a layer alive while it handles the key (it may close itself).
        RefPtr<Ref> guard(dynamic_cast<Ref*>(e->listener));
        e->listener->onKeyBackClicked();
        ++delivered;
    }
    --_dispatching;
    if (_dispatching == 0) {
        _entries.erase(
            std::remove_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->dead; }),
            _entries.end());
    }
    return delivered;
}

}  // namespace eng
