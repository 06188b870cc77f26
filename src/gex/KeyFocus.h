#pragma once
// Keyboard play on top of touch: every key press that does something on a
// screen turns into the same tap a finger would make, so buttons click,
// sound and guard themselves exactly as they do under a finger.
//
// FocusFrame is the outline that shows where the keyboard is: around the
// focused button of a dialog, or around the board's cursor cell.
// KeyFocus walks the buttons of one screen in reading order (top to bottom,
// left to right) and presses the focused one.
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class LayerColor;
class Touch;
}  // namespace eng

namespace gex {

class ExNode;

// True for the touches tapAt makes.
bool isKeyboardTouch(const eng::Touch* touch);

// A finger goes down and up at once at worldPoint (design points), through
// the director's touch dispatch; true when a screen claimed it.
bool tapAt(const eng::Vec2& worldPoint);

// The rectangle node's box covers on the screen (world design points).
eng::Rect worldBox(const eng::Node* node);

// True when node is in the running scene and it and all its ancestors are visible.
bool isShownOnScreen(const eng::Node* node);

class FocusFrame : public eng::Node {
public:
    static constexpr float kThickness = 4.0f;

    // A new autoreleased, hidden outline.
    static FocusFrame* create();
    bool init() override;

    // Outlines rect (in the parent's coordinates) and shows the frame.
    void outline(const eng::Rect& rect);
    // Follows node: every frame the outline is redrawn around its box, so a
    // button that moves or scales in keeps its frame. Null stops following.
    void follow(eng::Node* node);
    eng::Node* followed() const { return _followed.get(); }
    // The rectangle outlined last, in the parent's coordinates.
    const eng::Rect& outlined() const { return _rect; }

    void visit(eng::Renderer* renderer, const eng::AffineTransform& parentTransform) override;

private:
    eng::LayerColor* _bars[4] = {};
    eng::RefPtr<eng::Node> _followed;
    eng::Rect _rect;
};

class KeyFocus {
public:
    // Z-order of the focus outline over the screen's content.
    static constexpr int kZFrame = 1000;

    // Focus over root's buttons; the outline is added to root when first needed.
    explicit KeyFocus(eng::Node* root) : _root(root) {}

    // The buttons a player can press on root now, in reading order: touchable,
    // shown and sized ExNodes, not counting those of another screen inside root.
    std::vector<ExNode*> buttons() const;
    // Moves the focus step buttons on (negative: back), wrapping around; the
    // first move from no focus lands on the first (or, going back, the last)
    // button. False when root has no button.
    bool move(int step);
    // Taps the focused button at its centre; with nothing focused, focuses
    // the first button instead. False when root has no button.
    bool press();
    // The focused button while it is still one of buttons(), else null.
    ExNode* focused() const;

private:
    FocusFrame* frame();

    eng::Node* _root;               // owns this object
    eng::Node* _focused = nullptr;  // compared with buttons(), never used unchecked
    FocusFrame* _frame = nullptr;   // child of root
};

}  // namespace gex
