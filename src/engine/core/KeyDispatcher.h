#pragma once
// Back-key dispatch to the listeners that enabled the keypad, the one
// registered last first. Registration changes during a dispatch are safe:
// a listener removed mid-dispatch is not called; one added is called from
// the next key on.
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

// Receives the back key.
class KeyListener {
public:
    virtual ~KeyListener() = default;
    // The device's back key (Escape on the desktop) was pressed.
    virtual void onKeyBackClicked() {}
};

class KeyDispatcher {
public:
    // Registers listener (not owned); re-registering moves it to the front.
    void addListener(KeyListener* listener);
    // Unregisters listener.
    void removeListener(KeyListener* listener);
    // Unregisters everyone.
    void removeAllListeners();
    // True when listener is registered.
    bool hasListener(const KeyListener* listener) const;
    // Sends the back key to every listener, last registered first; returns how many got it.
    size_t dispatchBackKey();

private:
    struct Entry {
        KeyListener* listener;
        bool dead = false;
    };
    std::vector<std::shared_ptr<Entry>> _entries;  // registration order
    int _dispatching = 0;
};

}  // namespace eng
