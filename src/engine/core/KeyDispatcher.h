#pragma once
// Key dispatch to the listeners that enabled the keypad, the one registered
// last (the screen shown last) first.
//
// The back key goes to every listener, as the phone's back key does. Any
// other key is offered in the same order until a listener takes it, so the
// dialog on top answers the keyboard and the screen under it does not.
// Registration changes during a dispatch are safe: a listener removed
// mid-dispatch is not called; one added is called from the next key on.
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

// The keys the game understands. Letters carry their upper-case character
// code, so a host maps a letter key with KeyCode(c - 'a' + 'A').
enum class KeyCode : int {
    NONE = 0,
    BACK,  // the device's back key (Escape on the desktop and the web)
    UP,
    DOWN,
    LEFT,
    RIGHT,
    ENTER,
    SPACE,
    TAB,
    A = 'A',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
};

// The letter key for c ('a'-'z' or 'A'-'Z'); NONE for anything else.
KeyCode letterKey(char c);
// True for the keys a host repeats while they are held (the arrows walk
// on); every other key acts once per press.
bool isRepeatingKey(KeyCode key);
// The key for a browser key name (KeyboardEvent.key: "ArrowUp", "Enter",
// " ", "Escape", "h", ...); NONE for keys the game ignores or a null name.
KeyCode keyFromWebName(const char* name);

// Receives keys.
class KeyListener {
public:
    virtual ~KeyListener() = default;
    // The device's back key (Escape on the desktop) was pressed.
    virtual void onKeyBackClicked() {}
    // Any other key was pressed (shift: with Shift held). Return true to take
    // it: the listeners under this one are not asked.
    virtual bool onKeyPressed(KeyCode, bool /*shift*/) { return false; }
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
    // Sends a key: BACK as dispatchBackKey(); any other key to the listeners,
    // last registered first, until one takes it. True when one did.
    bool dispatchKey(KeyCode key, bool shift = false);

private:
    struct Entry {
        KeyListener* listener;
        bool dead = false;
    };
    // Drops unregistered entries unless a dispatch is walking them.
    void purgeDead();
    std::vector<std::shared_ptr<Entry>> _entries;  // registration order
    int _dispatching = 0;
};

}  // namespace eng
