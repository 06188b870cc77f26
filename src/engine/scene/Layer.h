#pragma once
// A full-screen node that can take touches and the back key. While it is in
// the running scene and touch is enabled it is registered with the touch
// dispatcher (one touch at a time, claiming and swallowing at its priority);
// with the keypad enabled, with the key dispatcher. Leaving the scene
// unregisters it.
#include "engine/core/KeyDispatcher.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node, public TouchListener, public KeyListener {
public:
    // How touches reach the layer; only one touch at a time is supported.
    enum class TouchMode { ONE_BY_ONE };

    // A new autoreleased layer covering the design area.
    static Layer* create();
    // Second construction step (create() calls it); true on success.
    bool init() override;
    ~Layer() override;

    // Whether the layer takes touches (off by default).
    bool isTouchEnabled() const { return _touchEnabled; }
    // Turns touches on or off; registers or unregisters at once when running.
    void setTouchEnabled(bool on);
    // The touch mode (always one by one).
    TouchMode getTouchMode() const { return TouchMode::ONE_BY_ONE; }
    // Sets the touch mode (one by one is the only one).
    void setTouchMode(TouchMode) {}
    // Dispatch priority; lower is asked first (0 by default).
    int getTouchPriority() const { return _touchPriority; }
    // Changes the priority (takes effect for the next touch).
    void setTouchPriority(int priority);
    // Whether a claimed touch stops being offered to later listeners (true by default).
    bool isSwallowsTouches() const { return _swallowsTouches; }
    // Sets swallowing; re-registers when running.
    void setSwallowsTouches(bool on);
    // Whether the layer takes the back key (off by default).
    bool isKeypadEnabled() const { return _keypadEnabled; }
    // Turns the back key on or off; registers or unregisters at once when running.
    void setKeypadEnabled(bool on);

    // A finger went down on the screen; return true to claim it. False by default.
    bool onTouchBegan(Touch* touch, Event* event) override;
    // A claimed finger moved.
    void onTouchMoved(Touch* touch, Event* event) override;
    // A claimed finger went up.
    void onTouchEnded(Touch* touch, Event* event) override;
    // A claimed touch was taken away.
    void onTouchCancelled(Touch* touch, Event* event) override;
    // The back key; nothing by default.
    void onKeyBackClicked() override;

    // Registers with the dispatchers, then enters like any node.
    void onEnter() override;
    // Unregisters from the dispatchers, then exits like any node.
    void onExit() override;

private:
    void registerTouch();
    void unregisterTouch();
    void registerKeypad();
    void unregisterKeypad();

    bool _touchEnabled = false;
    bool _touchRegistered = false;
    int _touchPriority = 0;
    bool _swallowsTouches = true;
    bool _keypadEnabled = false;
    bool _keypadRegistered = false;
};

}  // namespace eng
