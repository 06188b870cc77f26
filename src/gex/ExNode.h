#pragma once
// A touchable node: turns the touch phases its screen's touch manager hands
// it into clicks, double clicks, long presses and drags, posted on the
// node's own event manager (ids EXNODE_* of gex/EventMgr.h, the node as the
// argument), with a pressed look and a click sound.
//
// Screens find a button by name in their layout, then subscribe:
//   widget.asExNode()->getEventMgr()->addEvent(EXNODE_CLICK, this, eventHandler(&Screen::onOk));
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "gex/EventMgr.h"
#include "gex/TouchDelegate.h"

namespace eng {
class SpriteFrame;
}

namespace gex {

class ExNode : public eng::Node, public TouchDelegate {
public:
    // How long a press is held before the first long-press event, and the
    // spacing of the following ones (milliseconds).
    static constexpr int kLongPressDelay = 2000;
    static constexpr int kLongPressRepeat = 500;
    // A click ending at most this long after the previous click is a double click.
    static constexpr int kDoubleClickWindow = 499;
    // How much the pressed look enlarges a node.
    static constexpr float kPressedScale = 1.2f;

    // Default click sound of every node without its own (empty: none).
    static std::string _clikAudio;

    ExNode();
    ~ExNode() override;

    // A new autoreleased node after init(), or null.
    static ExNode* createInst();
    // Colour and opacity pass on to children; touchAble and moveAble on.
    bool init() override;
    // init(), then a sprite showing frame as the back picture (null frame: an empty sprite).
    virtual bool init(eng::SpriteFrame* frame);
    // Grey mode of every sprite and nine-slice sprite below this node,
    // including children added later. Setting the current value does nothing.
    void setIsGray(bool on);
    virtual bool getIsGray() const { return _isGray; }
    // Sound played at a click (empty: the class default _clikAudio).
    virtual const std::string& getClickAudio() const { return _clickAudio; }
    virtual void setClickAudio(const std::string& file) { _clickAudio = file; }

    // The touch phases (called by TouchMgr).
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    bool onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    bool onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    // Pressed look on and off: a node with a back picture grows to 1.2× while pressed.
    virtual void onBegan();
    virtual void onEnded();

    // Adds node as the back picture: a child at z-order -1 whose size
    // becomes this node's, placed so that its box covers this node's box.
    void addBack(eng::Node* node);
    // Shows frame on the back picture when that is a sprite, then resizes
    // and re-places it as addBack does; otherwise nothing.
    void changeBack(eng::SpriteFrame* frame);
    eng::Node* getBack() const { return _back; }

    // The node's own event manager, created on first use.
    EventMgr* getEventMgr();

    // Every adding form ends here; the new subtree takes this node's grey mode.
    using eng::Node::addChild;
    void addChild(eng::Node* child, int z) override;
    void removeChild(eng::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Long-press timing while a touch is held.
    void update(float dt) override;

    // The drag threshold in design points (max(window size) / 80), fixed at
    // the first move of any node's touch.
    static float dragThreshold();

protected:
    void post(int id);
    void placeBack();

    bool _isGray = false;
    std::string _clickAudio;
    bool _withinThreshold = false;
    bool _clickArmed = false;
    bool _holdArmed = false;
    int _lastClickTime = 0;
    bool _hasClicked = false;
    int _beganTime = 0;
    int _lastHoldTime = 0;
    eng::Node* _back = nullptr;  // a child, held by the child list
    float _savedScaleX = 1, _savedScaleY = 1;
    std::unique_ptr<EventMgr> _eventMgr;
};

}  // namespace gex
