#pragma once
// The base of every full-screen layer: a colour layer (transparent unless a
// screen colours it) that claims the touches reaching it and hands them to
// its touchable nodes through its own TouchMgr.
#include <memory>

#include "engine/scene/LayerColor.h"
#include "gex/TouchMgr.h"

namespace gex {

class Form : public eng::LayerColor {
public:
    // The size every Form and Box covers: the window's frame size, set by
    // the start-up code before the first screen is made.
    static eng::Size _baseSize;

    Form();
    ~Form() override;

    // A new autoreleased Form after init(), or null.
    static Form* create();
    // Transparent black over _baseSize, back key on, touches on (one at a
    // time, claiming and swallowing at priority 0). Always succeeds.
    bool init() override;

    // When true the layer claims a touch only when one of its nodes took it,
    // so touches on empty space reach the layers below.
    bool touchThrough = false;

    TouchMgr* getTouchMgr() const { return _touchMgr.get(); }

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

private:
    std::unique_ptr<TouchMgr> _touchMgr;
};

}  // namespace gex
