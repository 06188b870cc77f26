/*
 * Delivers key presses to registered listeners, newest first, and turns characters and browser key
 * names into key codes. Both dispatch methods walk a reversed copy of _entries whose elements are
 * shared with the list, so marking an entry dead also stops a walk already under way. _dispatching
 * counts nested dispatches, and dead entries leave the list only once it is back to zero.
 */
#include "engine/core/KeyDispatcher.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

KeyCode letterKey(char c) {
    // Folds to upper case first, as the letter codes are the capitals: 'h' is 104 - 97 + 65 = 72,
    // which is 'H'.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return KeyCode::NONE;
    return static_cast<KeyCode>(c);
}

void KeyDispatcher::addListener(KeyListener* listener) {
    if (!listener) return;
    // The old entry dies and a new one is made, so a listener that re-registers during a dispatch
    // is not reached again by that same key.
    removeListener(listener);
    _entries.push_back(std::make_shared<Entry>(Entry{listener}));
}

void KeyDispatcher::removeListener(KeyListener* listener) {
    for (auto& e : _entries) {
        if (e->listener == listener) e->dead = true;
    }
    purgeDead();
}

void KeyDispatcher::purgeDead() {
    if (_dispatching != 0) return;
    _entries.erase(
        std::remove_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->dead; }),
        _entries.end());
}

void KeyDispatcher::removeAllListeners() {
    // Marking comes before clearing because a running dispatch checks the flag through its own
    // copy of the list.
    for (auto& e : _entries) e->dead = true;
    if (_dispatching == 0) _entries.clear();
}

bool isRepeatingKey(KeyCode key) {
    return key == KeyCode::UP || key == KeyCode::DOWN || key == KeyCode::LEFT ||
           key == KeyCode::RIGHT;
}

KeyCode keyFromWebName(const char* name) {
    if (!name) return KeyCode::NONE;
    // One-character names never reach the table: "h" becomes H, while "5" ends as NONE in
    // letterKey().
    if (name[0] != '\0' && name[1] == '\0')
        return name[0] == ' ' ? KeyCode::SPACE : letterKey(name[0]);
    static const struct {
        const char* name;
        KeyCode key;
    } kNamed[] = {
        {"Escape", KeyCode::BACK},      {"GoBack", KeyCode::BACK},
        {"BrowserBack", KeyCode::BACK}, {"ArrowUp", KeyCode::UP},
        {"ArrowDown", KeyCode::DOWN},   {"ArrowLeft", KeyCode::LEFT},
        {"ArrowRight", KeyCode::RIGHT}, {"Enter", KeyCode::ENTER},
        {"Spacebar", KeyCode::SPACE},   {"Tab", KeyCode::TAB},
    };
    // The match is exact and case-sensitive, so "enter" gives NONE.
    for (const auto& k : kNamed)
        if (std::strcmp(name, k.name) == 0) return k.key;
    return KeyCode::NONE;
}

bool KeyDispatcher::hasListener(const KeyListener* listener) const {
    for (const auto& e : _entries) {
        if (e->listener == listener && !e->dead) return true;
    }
    return false;
}

bool KeyDispatcher::dispatchKey(KeyCode key, bool shift) {
    if (key == KeyCode::NONE) return false;
    // For the back key, true means at least one listener was called, whether or not it reacted.
    if (key == KeyCode::BACK) return dispatchBackKey() > 0;
    const std::vector<std::shared_ptr<Entry>> snapshot(_entries.rbegin(), _entries.rend());
    bool taken = false;
    ++_dispatching;
    for (const auto& e : snapshot) {
        if (e->dead) continue;
        RefPtr<Ref> guard(dynamic_cast<Ref*>(e->listener));
        if (e->listener->onKeyPressed(key, shift)) {
            taken = true;
            // Leaves by break, not return, so that the counter still drops and the purge still
            // runs.
            break;
        }
    }
    --_dispatching;
    purgeDead();
    return taken;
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
    purgeDead();
    return delivered;
}

}  // namespace eng
